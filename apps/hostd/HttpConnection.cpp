#include "HttpConnection.h"

#include "ConnectionRegistry.h"
#include "HostConfig.h"
#include "HostRoutes.h"
#include "HttpAnswer.h"
#include "RequestBudget.h"
#include "RequestHandler.h"

#include <algorithm>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
#include <iostream>
#include <limits>
#include <malloc.h>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kHeaderLimit = 16 * 1024;
// Bodies of anything but a request document (nothing the service answers wants one).
constexpr std::uint64_t kOtherBodyLimit = 64 * 1024;
// What a body of unknown length (chunked) reserves at first; past that it waits for the most a
// request may have.
constexpr std::size_t kUnknownLengthStart = 1024 * 1024;
constexpr int kMaxRequestsPerConnection = 100;
// How long a request waits for memory for its body before it is told to come back later.
constexpr auto kMemoryWait = std::chrono::seconds(60);
// After refusing a body that was not read: how long the rest is read and dropped, so the
// client sees the answer rather than a reset connection.
constexpr auto kLinger = std::chrono::seconds(2);
// The longest an answer may take to go out once the service stops.
constexpr auto kStoppingWrite = std::chrono::seconds(2);
// After a body at least this large, the memory it took is handed back to the system.
constexpr std::size_t kTrimAfter = 1024 * 1024;

// Text safe for one log line.
std::string Printable(std::string_view text) {
  std::string line(text.substr(0, 200));
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 32 || c == 127)
      c = '?';
  return line;
}

// A request that does not follow HTTP (rather than one cut short or timed out).
bool IsMalformed(const boost::system::error_code& ec) {
  return ec.category() == http::make_error_code(http::error::bad_method).category() &&
         ec != http::error::end_of_stream && ec != http::error::partial_message;
}

// How a request's body is framed, checked before any of it is read. A Transfer-Encoding must end
// in chunked (without it the body's end is unknown); chunked comes once, and no other coding is
// understood. The parser itself refuses a Content-Length beside a Transfer-Encoding and counts
// the body as chunked only when chunked is the last coding and the only one of its field.
// Refused framing leaves where the next request starts unknown, so the connection closes after
// the answer. 0 when the framing is sound, else the status to refuse it with.
int FramingFault(const http::request_parser<http::string_body>& parser) {
  const auto& request = parser.get();
  const auto fields = request.equal_range(http::field::transfer_encoding);
  if (fields.first == fields.second)
    return 0;
  if (request.version() < 11 || !parser.chunked())
    return 400;
  std::ptrdiff_t codings = 0;
  for (auto field = fields.first; field != fields.second; ++field) {
    const http::token_list list{field->value()};
    codings += std::distance(list.begin(), list.end());
  }
  return codings > 1 ? 501 : 0;
}

CHttpAnswer ServiceAnswer(const CServiceAnswer& service) {
  CHttpAnswer answer;
  answer.m_nStatus = service.m_nHttpStatus;
  answer.m_strContentType = "text/xml; charset=utf-8";
  answer.m_strBody = service.m_strBody;
  answer.m_vecHeaders.emplace_back("Cache-Control", "no-store");
  if (service.m_nRetryAfterSeconds > 0)
    answer.m_vecHeaders.emplace_back("Retry-After", std::to_string(service.m_nRetryAfterSeconds));
  return answer;
}

template <class Stream>
class CHttpConnection final : public IConnection,
                              public std::enable_shared_from_this<CHttpConnection<Stream>> {
public:
  static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

  template <class... Args>
  CHttpConnection(CServerContext& context, std::string address, Args&&... args)
      : m_stream(std::forward<Args>(args)...), m_context(context), m_strAddress(std::move(address)),
        m_timer(m_stream.get_executor()) {}

  ~CHttpConnection() override {
    if (m_nReserved > 0)
      m_context.m_budget.Release(m_nReserved);
    m_context.m_registry.Leave(this, m_strAddress);
  }

  void Start() {
    m_context.m_registry.Enter(this, this->weak_from_this());
    net::dispatch(m_stream.get_executor(), [self = this->shared_from_this()] { self->Open(); });
  }

  void Stop(bool hard) override {
    net::post(m_stream.get_executor(), [self = this->shared_from_this(), hard] { self->OnStop(hard); });
  }

private:
  enum class EState { kOpening, kHeaders, kWaitingForMemory, kBody, kProcessing, kWriting, kClosing };

  beast::tcp_stream& Tcp() { return beast::get_lowest_layer(m_stream); }
  std::chrono::seconds HeaderTime() const {
    return std::chrono::seconds(m_context.m_config.m_nHeaderSeconds);
  }
  // The deadline for a body that started at start and has moved bytes so far: the header time
  // as grace, then the minimum rate.
  Clock::time_point RateDeadline(Clock::time_point start, std::uint64_t bytes) const {
    const auto rate = static_cast<std::uint64_t>(m_context.m_config.m_nMinRateBytes);
    return start + HeaderTime() + std::chrono::milliseconds(bytes / rate * 1000 + bytes % rate * 1000 / rate);
  }
  void Log(const std::string& line) const { std::clog << (m_strAddress + " " + line + "\n"); }
  void LogRequest(int status) const {
    Log(m_strMethod + " " + Printable(m_strPath) + " " + std::to_string(status));
  }

  void Open() {
    m_requestStart = Clock::now();
    if (m_context.m_bStopping) {
      Close();
      return;
    }
    if constexpr (kTls) {
      m_state = EState::kOpening;
      Tcp().expires_at(m_requestStart + HeaderTime());
      m_stream.async_handshake(ssl::stream_base::server,
                               [self = this->shared_from_this()](beast::error_code ec) {
                                 if (self->m_bClosed)
                                   return;
                                 if (ec)
                                   return self->Close();
                                 self->ReadHeader();
                               });
    } else {
      ReadHeader();
    }
  }

  void ReadHeader() {
    m_state = EState::kHeaders;
    m_parser.emplace();
    m_parser->header_limit(kHeaderLimit);
    // The limit is set once the headers tell what the request is (a declared length is weighed
    // then, and refused in the service's own terms where that applies).
    m_parser->body_limit(std::numeric_limits<std::uint64_t>::max());
    m_bBodyStarted = false;
    m_bFramingRefused = false;
    m_bService = false;
    m_nBodyRead = 0;
    Tcp().expires_at(m_requestStart + HeaderTime());
    http::async_read_header(m_stream, m_buffer, *m_parser,
                            beast::bind_front_handler(&CHttpConnection::OnHeader, this->shared_from_this()));
  }

  void OnHeader(beast::error_code ec, std::size_t) {
    if (m_bClosed)
      return;
    if (ec) {
      if (ec == beast::error::timeout && m_buffer.size() > 0)
        Log("closed: the request's headers did not arrive within " + std::to_string(HeaderTime().count()) +
            " s");
      if (ec == http::error::header_limit) {
        m_strMethod = "?";
        return Respond(Plain(431, "The request's headers are too large.\n"), true);
      }
      if (IsMalformed(ec)) {
        m_strMethod = "?";
        return Respond(Plain(400, "The request cannot be read.\n"), true);
      }
      return Close();
    }
    const auto& request = m_parser->get();
    const std::string_view target(request.target().data(), request.target().size());
    m_strMethod.assign(request.method_string().data(), request.method_string().size());
    m_bHead = request.method() == http::verb::head;
    m_bKeepAlive = request.keep_alive();
    if (!DecodeRequestPath(target, m_strPath)) {
      m_strPath = target;
      return Respond(Plain(400, "The request's address cannot be read.\n"), true);
    }
    if (const int fault = FramingFault(*m_parser); fault != 0) {
      m_bFramingRefused = true;
      return Respond(Plain(fault, fault == 501 ? "The request's transfer coding is not understood.\n"
                                               : "The request's length cannot be told.\n"),
                     true);
    }
    const auto length = m_parser->content_length();
    m_bService = request.method() == http::verb::post && m_strPath == kRequestPath;
    if (!m_bService) {
      m_parser->body_limit(kOtherBodyLimit);
      if (length && *length > kOtherBodyLimit)
        return Respond(Plain(413, "Nothing here takes a body of that size.\n"), true);
      return m_parser->is_done() ? Dispatch() : ReadBody();
    }
    const std::uint64_t limit =
        MaxRequestBytes(static_cast<std::size_t>(m_context.m_config.m_nMaxMovieBytes));
    m_parser->body_limit(limit);
    if (length && *length > limit)
      return RespondService(m_context.m_handler.TooLarge(), true);
    m_bExpectContinue = beast::iequals(request[http::field::expect], "100-continue");
    WaitForMemory(length ? static_cast<std::size_t>(*length)
                         : std::min(static_cast<std::size_t>(limit), kUnknownLengthStart));
  }

  void WaitForMemory(std::size_t bytes) {
    m_state = EState::kWaitingForMemory;
    m_nWanted = bytes;
    m_waitStart = Clock::now();
    auto self = this->shared_from_this();
    m_nTicket = m_context.m_budget.Acquire(
        bytes, [self] { net::post(self->m_stream.get_executor(), [self] { self->OnMemory(); }); });
    m_timer.expires_after(kMemoryWait);
    m_timer.async_wait([self](beast::error_code ec) {
      if (ec || self->m_bClosed || self->m_state != EState::kWaitingForMemory || self->m_nTicket == 0)
        return;
      if (self->m_context.m_budget.Cancel(self->m_nTicket)) {
        self->m_nTicket = 0;
        self->RespondService(self->m_context.m_handler.Busy("no memory for its body came free in time"),
                             true);
      }
    });
  }

  void OnMemory() {
    m_nTicket = 0;
    m_nReserved += m_nWanted;
    m_timer.cancel();
    if (m_bClosed || m_state != EState::kWaitingForMemory)
      return;
    if (m_bBodyStarted) {
      // The wait is the service's, not the client's: its deadline moves on by as much.
      m_bodyStart += Clock::now() - m_waitStart;
      return ReadBody();
    }
    if (m_parser->is_done())
      return Dispatch();
    if (!m_bExpectContinue)
      return ReadBody();
    auto proceed = std::make_shared<http::response<http::empty_body>>(http::status::continue_,
                                                                      m_parser->get().version());
    Tcp().expires_after(HeaderTime());
    http::async_write(m_stream, *proceed,
                      [self = this->shared_from_this(), proceed](beast::error_code ec, std::size_t) {
                        if (self->m_bClosed)
                          return;
                        if (ec)
                          return self->Close();
                        self->ReadBody();
                      });
  }

  void ReadBody() {
    m_state = EState::kBody;
    if (!m_bBodyStarted) {
      m_bBodyStarted = true;
      m_bodyStart = Clock::now();
    }
    Tcp().expires_at(RateDeadline(m_bodyStart, m_nBodyRead));
    http::async_read_some(m_stream, m_buffer, *m_parser,
                          beast::bind_front_handler(&CHttpConnection::OnBody, this->shared_from_this()));
  }

  void OnBody(beast::error_code ec, std::size_t bytes) {
    if (m_bClosed)
      return;
    m_nBodyRead += bytes;
    if (ec == http::error::body_limit)
      return m_bService ? RespondService(m_context.m_handler.TooLarge(), true)
                        : Respond(Plain(413, "Nothing here takes a body of that size.\n"), true);
    if (ec) {
      if (ec == beast::error::timeout)
        Log(m_strMethod + " " + Printable(m_strPath) + " closed: the body came slower than " +
            std::to_string(m_context.m_config.m_nMinRateBytes / 1024) + " KB/s");
      else if (IsMalformed(ec))
        return Respond(Plain(400, "The request's body cannot be read.\n"), true);
      return Close();
    }
    if (m_parser->is_done())
      return Dispatch();
    if (m_bService && !m_parser->content_length() && m_parser->get().body().size() > m_nReserved) {
      // A body of unknown length outgrew what it holds: it gives that back and waits for room
      // for the most a request may have (holding on while waiting could leave two such bodies
      // each waiting for the other's share).
      m_context.m_budget.Release(m_nReserved);
      m_nReserved = 0;
      const auto most = MaxRequestBytes(static_cast<std::size_t>(m_context.m_config.m_nMaxMovieBytes));
      // One block for all it may become (its pages are taken only as they are written), rather
      // than growing by doubling, a copy at each step.
      m_parser->get().body().reserve(most);
      return WaitForMemory(most);
    }
    ReadBody();
  }

  void Dispatch() {
    if (!m_bService)
      return Respond(m_context.m_routes.Answer(m_strMethod, m_strPath), false);
    m_state = EState::kProcessing;
    const std::size_t reserved = m_nReserved;
    m_nReserved = 0;
    net::post(m_context.m_workers,
              [self = this->shared_from_this(), body = std::move(m_parser->get().body()), reserved,
               guard = net::make_work_guard(m_stream.get_executor())]() mutable {
                const bool large = body.size() >= kTrimAfter;
                CServiceAnswer answer = self->m_context.m_handler.Handle(std::move(body), self->m_strAddress);
                self->m_context.m_budget.Release(reserved);
                if (large)
                  ::malloc_trim(0);
                net::post(self->m_stream.get_executor(),
                          [self, answer = std::move(answer)] { self->RespondService(answer, false); });
              });
  }

  static CHttpAnswer Plain(int status, std::string text) {
    CHttpAnswer answer;
    answer.m_nStatus = status;
    answer.m_strBody = std::move(text);
    return answer;
  }

  void RespondService(const CServiceAnswer& service, bool close) {
    Log(service.m_strLog);
    Send(ServiceAnswer(service), close);
  }

  void Respond(const CHttpAnswer& answer, bool close) {
    LogRequest(answer.m_nStatus);
    Send(answer, close);
  }

  // Puts answer on the wire; close: the connection ends after it (also when the request's body
  // was not read whole).
  void Send(const CHttpAnswer& answer, bool close) {
    if (m_bClosed)
      return;
    m_state = EState::kWriting;
    m_timer.cancel();
    // A request whose framing was refused may have sent more that is not its own.
    m_bUnread = !m_parser || !m_parser->is_done() || m_bFramingRefused;
    const bool keepAlive = !close && !m_bUnread && m_bKeepAlive && !m_context.m_bStopping &&
                           ++m_nRequests < kMaxRequestsPerConnection;
    const unsigned version = m_parser ? m_parser->get().version() : 11;
    const auto status = static_cast<http::status>(answer.m_nStatus);
    if (!answer.m_strFile.empty()) {
      http::file_body::value_type file;
      beast::error_code ec;
      file.open(answer.m_strFile.c_str(), beast::file_mode::scan, ec);
      if (!ec) {
        auto message = std::make_shared<http::response<http::file_body>>();
        message->result(status);
        message->version(version);
        message->body() = std::move(file);
        return Write(Prepare(std::move(message), answer, keepAlive), keepAlive);
      }
      CHttpAnswer missing = Plain(404, "Not found.\n");
      return Write(Prepare(std::make_shared<http::response<http::string_body>>(
                               http::status::not_found, version, std::move(missing.m_strBody)),
                           missing, keepAlive),
                   keepAlive);
    }
    return Write(
        Prepare(std::make_shared<http::response<http::string_body>>(status, version, answer.m_strBody),
                answer, keepAlive),
        keepAlive);
  }

  template <class Body>
  std::shared_ptr<http::response<Body>> Prepare(std::shared_ptr<http::response<Body>> message,
                                                const CHttpAnswer& answer, bool keepAlive) {
    message->set(http::field::content_type, answer.m_strContentType);
    message->set("X-Content-Type-Options", "nosniff");
    for (const auto& [name, value] : answer.m_vecHeaders)
      message->set(name, value);
    message->keep_alive(keepAlive);
    message->prepare_payload();
    return message;
  }

  template <class Body> void Write(std::shared_ptr<http::response<Body>> message, bool keepAlive) {
    if (m_bHead) {
      // The same header, no body.
      auto head = std::make_shared<http::response<http::empty_body>>(message->base());
      return WritePart(head, std::make_shared<http::response_serializer<http::empty_body>>(*head), keepAlive);
    }
    auto serializer = std::make_shared<http::response_serializer<Body>>(*message);
    m_writeStart = Clock::now();
    m_nWritten = 0;
    WritePart(message, serializer, keepAlive);
  }

  template <class Message, class Serializer>
  void WritePart(std::shared_ptr<Message> message, std::shared_ptr<Serializer> serializer, bool keepAlive) {
    if (m_nWritten == 0)
      m_writeStart = Clock::now();
    Clock::time_point deadline = RateDeadline(m_writeStart, m_nWritten);
    if (m_bHardStopped)
      deadline = std::min(deadline, m_stopDeadline);
    Tcp().expires_at(deadline);
    http::async_write_some(m_stream, *serializer,
                           [self = this->shared_from_this(), message, serializer,
                            keepAlive](beast::error_code ec, std::size_t bytes) {
                             if (self->m_bClosed)
                               return;
                             if (ec)
                               return self->Close();
                             self->m_nWritten += bytes;
                             if (!serializer->is_done())
                               return self->WritePart(message, serializer, keepAlive);
                             self->m_nWritten = 0;
                             self->Finished(keepAlive);
                           });
  }

  // Frees the body of a request that was refused, and gives a large one's memory back.
  void DropBody() {
    if (!m_parser)
      return;
    const bool large = m_parser->get().body().capacity() >= kTrimAfter;
    m_parser.reset();
    if (large)
      ::malloc_trim(0);
  }

  void Finished(bool keepAlive) {
    if (keepAlive && !m_context.m_bStopping) {
      m_requestStart = Clock::now();
      return ReadHeader();
    }
    DropBody();
    if (!m_bUnread)
      return Close();
    // The rest of the request is read and dropped for a moment, so the client, still sending,
    // gets to read the answer instead of a reset.
    m_state = EState::kClosing;
    beast::error_code ignored;
    Tcp().socket().shutdown(tcp::socket::shutdown_send, ignored);
    Tcp().expires_after(kLinger);
    Drain();
  }

  void Drain() {
    m_scratch.resize(64 * 1024);
    Tcp().async_read_some(net::buffer(m_scratch),
                          [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                            if (self->m_bClosed)
                              return;
                            if (ec)
                              return self->Close();
                            self->Drain();
                          });
  }

  void OnStop(bool hard) {
    if (m_bClosed)
      return;
    switch (m_state) {
    case EState::kOpening:
    case EState::kHeaders:
      return Close();
    case EState::kWaitingForMemory:
      if (m_nTicket != 0 && m_context.m_budget.Cancel(m_nTicket)) {
        m_nTicket = 0;
        return RespondService(m_context.m_handler.Busy("the service is stopping"), true);
      }
      return; // the memory was given just now: the body is read as usual
    case EState::kProcessing:
      // Its answer goes out, but not for long.
      m_bHardStopped = hard;
      m_stopDeadline = Clock::now() + kStoppingWrite;
      return;
    case EState::kBody:
    case EState::kWriting:
    case EState::kClosing:
      if (hard)
        Close();
      return;
    }
  }

  void Close() {
    if (m_bClosed)
      return;
    m_bClosed = true;
    m_state = EState::kClosing;
    m_timer.cancel();
    if (m_nTicket != 0 && m_context.m_budget.Cancel(m_nTicket))
      m_nTicket = 0;
    beast::error_code ignored;
    Tcp().socket().shutdown(tcp::socket::shutdown_both, ignored);
    Tcp().close();
    DropBody();
  }

  Stream m_stream;
  CServerContext& m_context;
  const std::string m_strAddress;
  net::steady_timer m_timer; // the wait for memory
  beast::flat_buffer m_buffer;
  std::optional<http::request_parser<http::string_body>> m_parser;
  std::vector<char> m_scratch;

  EState m_state = EState::kOpening;
  bool m_bClosed = false;
  bool m_bService = false;   // the request is a posted document
  bool m_bHead = false;      // HEAD: the answer goes without its body
  bool m_bKeepAlive = false; // the client wants the connection kept
  bool m_bExpectContinue = false;
  bool m_bBodyStarted = false;
  bool m_bFramingRefused = false; // where the request ends cannot be told
  bool m_bUnread = false;         // the answer goes before the body was read whole
  bool m_bHardStopped = false;
  std::string m_strMethod, m_strPath;
  int m_nRequests = 0;

  Clock::time_point m_requestStart; // the start of the wait for this request's headers
  Clock::time_point m_bodyStart, m_waitStart, m_writeStart, m_stopDeadline;
  std::uint64_t m_nBodyRead = 0, m_nWritten = 0;
  std::size_t m_nReserved = 0, m_nWanted = 0; // memory held, and wanted while waiting
  std::uint64_t m_nTicket = 0;                // the wait for memory, while it lasts
};

} // namespace

void StartHttpConnection(tcp::socket socket, const std::string& address, CServerContext& context,
                         ssl::context* tls) {
  if (tls) {
    std::make_shared<CHttpConnection<beast::ssl_stream<beast::tcp_stream>>>(context, address,
                                                                            std::move(socket), *tls)
        ->Start();
  } else {
    std::make_shared<CHttpConnection<beast::tcp_stream>>(context, address, std::move(socket))->Start();
  }
}
