// Where a request ends, against the real service over a socket: a Transfer-Encoding that does
// not end in chunked, or one beside a Content-Length, is refused and the connection closed, so
// nothing sent after it is ever taken as a request of its own.

#include "HostdProcess.h"
#include "RawClient.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The statuses of the answers in what the service sent, in order.
std::vector<int> AnswerStatuses(const std::string& received) {
  std::vector<int> statuses;
  for (std::size_t at = received.find("HTTP/1."); at != std::string::npos;
       at = received.find("HTTP/1.", at + 1)) {
    if (at == 0 || received[at - 1] == '\n')
      statuses.push_back(std::stoi(received.substr(at + 9, 3)));
  }
  return statuses;
}

TEST(HttpFraming, ARequestWhoseEndCannotBeToldIsRefusedAndNothingAfterItIsServed) {
  // Sent after each request: a second one, answered 404 only when it is taken as a request.
  const std::string second = "GET /nothing HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  const std::string service = "POST /KorvelFlash/ProcessRequest.asp HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  const std::string get = "GET /nothing HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  const struct {
    const char* name;
    std::string head; // the request line and its header fields
    std::string body;
    std::vector<int> statuses;
  } cases[] = {
      {"a list ending in another coding", service + "Transfer-Encoding: chunked, identity\r\n", "", {400}},
      {"a coding that is not chunked", service + "Transfer-Encoding: xchunked\r\n", "", {400}},
      {"identity with a length",
       service + "Transfer-Encoding: identity\r\nContent-Length: 5\r\n",
       "hello",
       {400}},
      {"a length, then identity",
       service + "Content-Length: 5\r\nTransfer-Encoding: identity\r\n",
       "hello",
       {400}},
      {"chunked with a length",
       service + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n",
       "0\r\n\r\n",
       {400}},
      {"chunked twice", service + "Transfer-Encoding: chunked, chunked\r\n", "0\r\n\r\n", {400}},
      {"chunked with a parameter", service + "Transfer-Encoding: chunked;x=1\r\n", "0\r\n\r\n", {400}},
      {"an empty coding", get + "Transfer-Encoding: \r\n", "", {400}},
      {"identity on a GET", get + "Transfer-Encoding: identity\r\n", "", {400}},
      {"chunked in HTTP/1.0", "GET /nothing HTTP/1.0\r\nTransfer-Encoding: chunked\r\n", "0\r\n\r\n", {400}},
      {"a coding not understood", service + "Transfer-Encoding: gzip, chunked\r\n", "0\r\n\r\n", {501}},
      {"a coding not understood, in fields of its own",
       service + "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n",
       "0\r\n\r\n",
       {501}},
      // Sound framing: the connection goes on to the second request.
      {"chunked", get + "Transfer-Encoding: Chunked\r\n", "3\r\nabc\r\n0\r\n\r\n", {404, 404}},
      {"a list with empty elements", get + "Transfer-Encoding: , chunked ,\r\n", "0\r\n\r\n", {404, 404}},
      {"a length", get + "Content-Length: 3\r\n", "abc", {404, 404}},
  };
  CTempDir dir;
  CHostdProcess host(dir.Path("data"));
  ASSERT_TRUE(host.Started()) << host.Log();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRawClient client(host.Port());
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(client.Send(c.head + "\r\n" + c.body + second));
    bool closed = false;
    const std::string received = client.ReadUntilClosed(closed);
    EXPECT_TRUE(closed) << received;
    EXPECT_EQ(AnswerStatuses(received), c.statuses) << received;
  }
}

} // namespace
