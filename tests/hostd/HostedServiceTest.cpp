// The client against the real service: slidewright-hostd started on a free loopback port.

#include "HostdProcess.h"
#include "Process.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestAlbum.h"
#include "TestJpeg.h"
#include "TestMovie.h"
#include "TinySmtpServer.h"
#include "model/FileBytes.h"
#include "model/SDAData.h"
#include "platform/ProgramPath.h"
#include "publish/HttpPoster.h"
#include "publish/ServiceDocuments.h"
#include "publish/ServicePublisher.h"
#include "publish/UploadEncoding.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <httplib.h>
#include <set>
#include <sstream>
#include <thread>

namespace {

// The ampersand is reserved in XML, so a login succeeds only if the password is escaped and read
// back correctly.
constexpr const char* kPassword = "albums & more";

std::string Path(const std::string& url) {
  return url.substr(url.find('/', url.find("://") + 3));
}

// Gives each test its own settings, temporary folder and data folder with the account ann. The
// service is left to the tests, since they start it with different options, and one of them starts
// it twice.
class HostedServiceTest : public ::testing::Test {
protected:
  HostedServiceTest()
      : m_config("SLIDEWRIGHT_CONFIG", m_dir.Path("settings.ini")), m_tmp("TMPDIR", m_dir.Path("tmp")) {
    std::filesystem::create_directories(m_dir.Path("tmp"));
    std::filesystem::create_directories(m_dir.Path("program"));
    std::filesystem::copy_file(ProgramDataFile("FlashPublication.xml"),
                               m_dir.Path("program/FlashPublication.xml"));
    WriteTestSettings(m_dir.Path("settings.ini"),
                      "ProgramPath=" + m_dir.Path("program") + "\nUserName=ann\n");
    // A constructor cannot use ASSERT, which returns from the function, so a failure here is
    // recorded and the test goes on.
    EXPECT_TRUE(AddHostdAccount(Data(), "ann", kPassword));
  }

  std::string Data() const { return m_dir.Path("data"); }

  // An album of one page with a picture.
  void MakeAlbum(CSDAData& data) {
    static constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    data.m_strAlbumName = "Trip & Co";
    const std::string photo = m_dir.Path("p.jpg");
    EXPECT_TRUE(AddPicturePage(data, photo, 40, 30, kQuarters) != nullptr);
  }

  // Posts a publish request for movie; the service's answer.
  static CPublishResponse PublishMovie(const CHostdProcess& host, const std::string& movie,
                                       std::uint32_t* status = nullptr) {
    const std::string request = MakePublishRequest("ann", kPassword, UploadOf(movie), "Sizes");
    EXPECT_FALSE(request.empty());
    std::string response;
    CHttpPoster poster;
    // Post is expected to succeed even when the service refuses the movie with 400 or 413: it
    // reports that an answer came. The HTTP status is therefore handed out separately from the
    // status code inside the document.
    EXPECT_TRUE(poster.Post(host.RequestUrl(), request, response));
    if (status)
      *status = poster.GetResultCode();
    return ReadPublishResponse(response);
  }

  // Gives an empty string for a failed connection and for any status but 200, and then leaves type
  // as it was.
  static std::string Fetch(const CHostdProcess& host, const std::string& path, std::string* type = nullptr) {
    httplib::Client client(host.BaseUrl());
    const httplib::Result result = client.Get(path.c_str());
    if (!result || result->status != 200)
      return {};
    if (type)
      *type = result->get_header_value("Content-Type");
    return result->body;
  }

  // Must stay the first member: the two environment settings are built from its paths, and being
  // destroyed in reverse order they end before the folder goes.
  CTempDir m_dir;
  CScopedEnv m_config;
  CScopedEnv m_tmp;
};

TEST_F(HostedServiceTest, AnAlbumIsPublishedSharedAndShownOnItsViewerPage) {
  CHostdProcess host(Data());
  ASSERT_TRUE(host.Started()) << host.Log();
  CSDAData data;
  MakeAlbum(data);
  CHttpPoster poster;
  // The outcome goes into data as well: the status, the address and the HTML code. The fetches and
  // the mail below work from these, so publishing has to come first.
  const CServiceOutcome published =
      PublishToService(data, host.RequestUrl(), CServiceAccount::FromSettings(kPassword), poster);
  ASSERT_TRUE(published.m_bDone) << published.m_strMessage << "\n" << host.Log();
  EXPECT_EQ(data.m_strPublishStatus, "0");
  ASSERT_TRUE(data.m_strPresentationUrl.starts_with(host.BaseUrl() + "/tours/")) << data.m_strPresentationUrl;
  EXPECT_NE(data.m_strHtmlCode.find("<iframe src=\"" + data.m_strPresentationUrl + "\""), std::string::npos);

  const std::string page = Fetch(host, Path(data.m_strPresentationUrl));
  // The album is called "Trip & Co", so the page must show the ampersand escaped.
  EXPECT_NE(page.find("<title>Trip &amp; Co</title>"), std::string::npos) << page;
  EXPECT_NE(page.find("/ruffle/ruffle.js"), std::string::npos);
  std::string type;
  // The viewer page's address ends in a slash, so the file name can be appended directly.
  const std::string movie = Fetch(host, Path(data.m_strPresentationUrl) + "movie.swf", &type);
  EXPECT_EQ(type, "application/x-shockwave-flash");
  // "FWS" is the signature of an uncompressed Flash movie.
  EXPECT_TRUE(movie.starts_with("FWS")) << movie.size();
  EXPECT_FALSE(Fetch(host, "/ruffle/ruffle.js").empty()) << "the viewer page's player files";

  const CServiceOutcome mailed =
      EmailFriends(data, host.RequestUrl(), "ann", "eve@example.org;b&c@example.net", poster);
  ASSERT_TRUE(mailed.m_bDone) << mailed.m_strMessage;
  const std::vector<std::string> mails = WaitForMailFiles(Data() + "/mail", 2);
  ASSERT_EQ(mails.size(), 2u) << host.Log();
  // A directory is listed in no fixed order, so the recipients are looked for in both messages
  // together.
  const std::string all = mails[0] + mails[1];
  EXPECT_NE(all.find("To: b&c@example.net\r\n"), std::string::npos) << all;
  EXPECT_NE(all.find("To: eve@example.org\r\n"), std::string::npos) << all;
  EXPECT_NE(mails[0].find(data.m_strPresentationUrl), std::string::npos) << mails[0];

  // Checked only after publishing and mailing, when the log has had its chance to take in either
  // secret.
  EXPECT_EQ(host.Log().find(kPassword), std::string::npos);
  EXPECT_EQ(host.Log().find(data.m_strTourId), std::string::npos) << "the tour id is the owner's secret";
  EXPECT_EQ(host.Stop(), 0) << "a signal ends the service in order";
}

// The sizes lie just below and at 4096 bytes, and at 8190, twice 4095. Comparing the whole fetched
// movie shows a lost or added byte at the end of a block.
TEST_F(HostedServiceTest, MoviesOfBlockBoundarySizesArriveWhole) {
  CHostdProcess host(Data());
  ASSERT_TRUE(host.Started()) << host.Log();
  for (const std::size_t size :
       {std::size_t{4094}, std::size_t{4095}, std::size_t{4096}, std::size_t{8190}}) {
    SCOPED_TRACE(size);
    const std::string movie = MakeTestMovie(size, static_cast<unsigned>(size));
    const CPublishResponse response = PublishMovie(host, movie);
    ASSERT_EQ(response.m_strStatusCode, "0") << response.m_strDescription;
    EXPECT_EQ(Fetch(host, Path(response.m_strUrl) + "movie.swf"), movie);
  }
  std::uint32_t status = 0;
  // Has the right signature and a version byte, but a Flash header takes eight bytes.
  const CPublishResponse four = PublishMovie(host, "FWS\x05", &status);
  EXPECT_EQ(four.m_strStatusCode, "301") << "four bytes are no movie";
  EXPECT_EQ(status, 400u);
}

TEST_F(HostedServiceTest, AnswersTheClientShowsAsErrors) {
  // The limit matters only to the 3 MB movie further down; the small album stays below it.
  CHostdProcess host(Data(), {"--max-movie-mb", "1"});
  ASSERT_TRUE(host.Started()) << host.Log();
  CSDAData data;
  MakeAlbum(data);
  CHttpPoster poster;

  // Another address on the service: its 404 page is no document of the service.
  const CServiceOutcome lost = PublishToService(data, host.BaseUrl() + "/Other/ProcessRequest.asp",
                                                CServiceAccount::FromSettings(kPassword), poster);
  EXPECT_FALSE(lost.m_bDone);
  EXPECT_EQ(lost.m_strMessage, "404 Error: Publication Page Could Not Be Found");

  const CServiceOutcome refused =
      PublishToService(data, host.RequestUrl(), CServiceAccount::FromSettings("wrong password"), poster);
  EXPECT_FALSE(refused.m_bDone);
  // This 200 is the service's own code for a refused login, not the HTTP status of the same
  // number. Success is "0".
  EXPECT_EQ(data.m_strPublishStatus, "200");
  EXPECT_NE(refused.m_strMessage.find("The user id or password is not correct."), std::string::npos)
      << refused.m_strMessage;
  // Neither attempt so far has succeeded, so no address may have been stored in the album.
  EXPECT_TRUE(data.m_strPresentationUrl.empty());

  // A body far beyond the limit is refused before it is read, still in the service's terms.
  std::uint32_t status = 0;
  // The refusal comes on two levels: 413 is the HTTP status, 302 the code in the document that the
  // client reads.
  const CPublishResponse huge = PublishMovie(host, MakeTestMovie(3 * 1024 * 1024), &status);
  EXPECT_EQ(status, 413u);
  EXPECT_EQ(huge.m_strStatusCode, "302");

  // This album was not published, so it has no tour that the service could know.
  const CServiceOutcome unknownTour = EmailFriends(data, host.RequestUrl(), "ann", "eve@example.org", poster);
  EXPECT_FALSE(unknownTour.m_bDone) << "the service said no: that is no success";
  // None of the refused requests may leave a file behind. is_empty throws if the folder is
  // missing, so it must exist by now.
  EXPECT_TRUE(std::filesystem::is_empty(Data() + "/tours"));
  // A count of 0 is met in the first round, so this looks once without waiting.
  EXPECT_TRUE(WaitForMailFiles(Data() + "/mail", 0).empty());
}

TEST_F(HostedServiceTest, TwentyConcurrentPublicationsAreAllStored) {
  CHostdProcess host(Data());
  ASSERT_TRUE(host.Started()) << host.Log();
  // Declared after host: if an assertion ends the test early, the futures' destructors wait for
  // their threads while the service still runs.
  std::vector<std::future<std::pair<std::string, std::string>>> sent;
  for (unsigned i = 0; i < 20; ++i)
    sent.push_back(std::async(std::launch::async, [&host, i] {
      // Sizes run from 20000 to 21843 bytes, each different, so a movie stored under another's
      // address fails the comparison. i is captured by value because the loop goes on changing it.
      const std::string movie = MakeTestMovie(20000 + i * 97, i);
      return std::make_pair(movie, PublishMovie(host, movie).m_strUrl);
    }));
  std::set<std::string> urls;
  for (auto& one : sent) {
    const auto [movie, url] = one.get();
    ASSERT_FALSE(url.empty()) << host.Log();
    urls.insert(url);
    EXPECT_EQ(Fetch(host, Path(url) + "movie.swf"), movie);
  }
  // A set drops duplicates, so 20 entries mean that no two publications share an address.
  EXPECT_EQ(urls.size(), 20u);
}

TEST_F(HostedServiceTest, QueuedMailSurvivesARestartAndGoesOutByTheRelay) {
  CSDAData data;
  MakeAlbum(data);
  CHttpPoster poster;
  {
    // A relay that is not there: the message waits in the outbox.
    CHostdProcess host(Data(), {"--smtp", "smtp://127.0.0.1:9", "--mail-from", "albums@example.org"});
    // This service lives in an inner block, since a data folder admits one service at a time and
    // the second start below uses the same one.
    ASSERT_TRUE(host.Started()) << host.Log();
    ASSERT_TRUE(
        PublishToService(data, host.RequestUrl(), CServiceAccount::FromSettings(kPassword), poster).m_bDone);
    ASSERT_TRUE(EmailFriends(data, host.RequestUrl(), "ann", "eve@example.org", poster).m_bDone);
    // Delivery is tried apart from the client's request, so the log is polled for up to ten
    // seconds.
    for (int round = 0; round < 200 && host.Log().find("not delivered") == std::string::npos; ++round)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(host.Log().find("not delivered (attempt 1)"), std::string::npos) << host.Log();
    EXPECT_EQ(host.Stop(), 0);
  }
  // Declared before the second service, so that it outlives it.
  CTinySmtpServer relay;
  // Started again, the service tries the waiting message at once.
  CHostdProcess host(Data(), {"--smtp", relay.Url()});
  ASSERT_TRUE(host.Started()) << host.Log();
  ASSERT_TRUE(relay.WaitForMails(1, std::chrono::seconds(20))) << host.Log();
  const CTinySmtpServer::CMail mail = relay.Mails()[0];
  // The second start names no --mail-from, yet the sender expected is the one given to the first.
  EXPECT_EQ(mail.m_strFrom, "albums@example.org");
  EXPECT_EQ(mail.m_vecTo, std::vector<std::string>{"eve@example.org"});
  EXPECT_NE(mail.m_strData.find(data.m_strPresentationUrl), std::string::npos);
}

TEST_F(HostedServiceTest, ServesHttpsWithItsCertificate) {
  // Makes a self-signed certificate. The client connects to a numeric address, which is checked
  // against the IP entry in subjectAltName, and -nodes leaves the key without a passphrase. Needs
  // the openssl program.
  const CProcessResult made =
      RunProcess({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", m_dir.Path("key.pem"),
                  "-out", m_dir.Path("cert.pem")});
  ASSERT_EQ(made.m_nExit, 0) << made.m_strErr;
  CHostdProcess host(Data(), {"--tls-cert", m_dir.Path("cert.pem"), "--tls-key", m_dir.Path("key.pem")});
  ASSERT_TRUE(host.Started()) << host.Log();
  ASSERT_TRUE(host.BaseUrl().starts_with("https://127.0.0.1:")) << host.BaseUrl();

  // The program's client checks certificates against the system's authorities: a certificate
  // of no authority is refused.
  std::string response;
  CHttpPoster poster;
  // The body does not matter: the connection has to fail at the certificate, before a request is
  // sent.
  EXPECT_FALSE(poster.Post(host.RequestUrl(), "<XML/>", response));

  // A client that trusts this certificate publishes over TLS, and the links handed out are https.
  const std::string request = MakePublishRequest("ann", kPassword, UploadOf(MakeTestMovie(5000)), "Secure");
  ASSERT_FALSE(request.empty());
  // The client takes host and port apart; the port is what follows the last colon of the base URL.
  httplib::SSLClient client("127.0.0.1", std::stoi(host.BaseUrl().substr(host.BaseUrl().rfind(':') + 1)));
  // A self-signed certificate is its own issuer, so the file can serve as the authority too.
  client.set_ca_cert_path(m_dir.Path("cert.pem").c_str());
  client.enable_server_certificate_verification(true);
  const httplib::Result result = client.Post("/KorvelFlash/ProcessRequest.asp", request, "text/xml");
  ASSERT_TRUE(result) << httplib::to_string(result.error());
  const CPublishResponse published = ReadPublishResponse(result->body);
  EXPECT_EQ(published.m_strStatusCode, "0") << result->body;
  EXPECT_TRUE(published.m_strUrl.starts_with(host.BaseUrl() + "/tours/")) << published.m_strUrl;
}

// Works on the account ann from the fixture, and the order counts: the password is changed before
// the service starts, and the account is removed only after a publication exists.
TEST_F(HostedServiceTest, AccountCommands) {
  EXPECT_NE(RunHostd({"adduser", "--data", Data(), "ann"}, "another password\n").m_nExit, 0) << "ann exists";
  // The name is acceptable here, so only the password can be the reason. With "bob smith" and
  // "-bob" it is the other way round.
  EXPECT_NE(RunHostd({"adduser", "--data", Data(), "bob"}, "short\n").m_nExit, 0);
  EXPECT_NE(RunHostd({"adduser", "--data", Data(), "bob smith"}, "long enough\n").m_nExit, 0);
  const CProcessResult again = RunHostd({"adduser", "--data", Data(), "Ann"}, "long enough\n");
  EXPECT_NE(again.m_nExit, 0) << "ann exists in another letter case";
  EXPECT_NE(again.m_strErr.find("exists already"), std::string::npos) << again.m_strErr;
  EXPECT_NE(RunHostd({"adduser", "--data", Data(), "-bob"}, "long enough\n").m_nExit, 0);
  EXPECT_NE(RunHostd({"passwd", "--data", Data(), "carol"}, "long enough\n").m_nExit, 0);
  // A missing name is a usage error with exit status 2, told apart here from a plain failure.
  EXPECT_EQ(RunHostd({"adduser", "--data", Data()}).m_nExit, 2);
  EXPECT_EQ(RunHostd({"passwd", "--data", Data(), "ann"}, "the new password\n").m_nExit, 0);

  {
    CHostdProcess host(Data());
    ASSERT_TRUE(host.Started()) << host.Log();
    CSDAData data;
    MakeAlbum(data);
    CHttpPoster poster;
    // The old password must fail and the new one work, which shows that passwd replaced it rather
    // than adding a second.
    EXPECT_FALSE(
        PublishToService(data, host.RequestUrl(), CServiceAccount::FromSettings(kPassword), poster).m_bDone);
    EXPECT_TRUE(
        PublishToService(data, host.RequestUrl(), CServiceAccount::FromSettings("the new password"), poster)
            .m_bDone);
  }
  const CProcessResult list = RunHostd({"list", "--data", Data()});
  EXPECT_EQ(list.m_nExit, 0);
  EXPECT_NE(list.m_strOut.find("ann\t"), std::string::npos) << list.m_strOut;
  // Exactly one: the attempt with the old password must not count.
  EXPECT_NE(list.m_strOut.find("1 publication\t"), std::string::npos) << list.m_strOut;

  const CProcessResult removed = RunHostd({"deluser", "--data", Data(), "ann"});
  EXPECT_EQ(removed.m_nExit, 0) << removed.m_strErr;
  EXPECT_TRUE(std::filesystem::is_empty(Data() + "/tours")) << "the publications go with the account";
  // Only ann was deleted, so an empty list also shows that none of the refused adduser calls left
  // an account.
  EXPECT_EQ(RunHostd({"list", "--data", Data()}).m_strOut, "");
  EXPECT_EQ(RunHostd({"--help"}).m_nExit, 0);
}

} // namespace
