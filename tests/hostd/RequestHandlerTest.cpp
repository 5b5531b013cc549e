/*
 * Sends complete publish and e-mail requests to a CRequestHandler over a real store in a temporary
 * folder, then checks three things: the XML answer, the HTTP status and what the store holds
 * afterwards. The helpers build a request around a small generated movie, and PublishOne runs a
 * whole publication for the tests that need an existing tour. The refusal tests run their cases
 * against one store and count its contents only at the end, so a single stray file, record or
 * message fails them.
 */
#include "RequestHandler.h"

#include "HostConfig.h"
#include "HostStore.h"
#include "PasswordHash.h"
#include "TempDir.h"
#include "TestMovie.h"
#include "publish/ServiceDocuments.h"
#include "publish/UploadEncoding.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <regex>

namespace {

constexpr const char* kPassword = "correct horse";

// Members are built in the order they stand, so the handler gets the store before it is opened and
// the configuration before the constructor body fills it. The tests therefore depend on the
// handler seeing values set later: the public address and the limits are expected in its answers.
// Keep m_handler last, after all that it is given.
class RequestHandlerTest : public ::testing::Test {
protected:
  // EXPECT rather than ASSERT, because ASSERT returns from the function, which a constructor does
  // not allow. A store that fails to open is reported here and the test still runs on.
  RequestHandlerTest() {
    std::string error;
    EXPECT_TRUE(m_store.Open(m_dir.Path("data"), error)) << error;
    EXPECT_EQ(m_store.AddUser("ann", HashPassword(kPassword)), CHostStore::EResult::kDone);
    EXPECT_EQ(m_store.AddUser("bob", HashPassword("bobs password")), CHostStore::EResult::kDone);
    m_config.m_strDataFolder = m_dir.Path("data");
    m_config.m_strPublicUrl = "https://albums.example.org";
    // 65536 bytes; the refusal test sends a movie of 65537 to land one byte over.
    m_config.m_nMaxMovieBytes = 64 * 1024;
    m_config.m_nMaxRecipients = 3;
  }

  static std::string PublishRequest(const std::string& user, const std::string& password,
                                    const std::string& upload) {
    // The album title holds < and > so that each publication exercises the escaping on the way
    // into the XML and again in the answer's HTML. MakePublishRequest gives "" when the template
    // is refused, which is caught here before it could pass for an answer of the handler's.
    const std::string request = MakePublishRequest(user, password, upload, "Trip <to> the sea");
    EXPECT_FALSE(request.empty());
    return request;
  }
  static std::string MovieRequest(const std::string& movie, const std::string& password = kPassword) {
    return PublishRequest("ann", password, UploadOf(movie));
  }

  // A publication of ann's: its tour id.
  std::string PublishOne() {
    const CServiceAnswer answer = m_handler.Handle(MovieRequest(MakeTestMovie(500)));
    const CPublishResponse response = ReadPublishResponse(answer.m_strBody);
    // A failed publication shows up here with the answer's text, not later as a puzzling refusal
    // of an empty tour id.
    EXPECT_EQ(response.m_strStatusCode, "0") << answer.m_strBody;
    return response.m_strTourId;
  }

  int StoredMovies() {
    int count = 0;
    // Counts every entry in the folder, so a half-written file left by a refused upload counts as
    // well. The iterator throws if the folder is absent, so it has to exist even before the first
    // publication.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir.Path("data/tours")))
      ++count;
    return count;
  }
  int StoredTours() {
    std::vector<std::string> ids;
    EXPECT_TRUE(m_store.AllViewerIds(ids));
    return static_cast<int>(ids.size());
  }

  CTempDir m_dir;
  CHostStore m_store;
  CHostConfig m_config;
  // Raised by the handler's callback. It counts calls, not messages: one request with two
  // recipients raises it once.
  int m_nQueued = 0;
  CRequestHandler m_handler{m_store, m_config, [this] { ++m_nQueued; }};
};

TEST_F(RequestHandlerTest, APublicationIsStoredAndAnsweredWithItsViewerPage) {
  const std::string movie = MakeTestMovie(9000);
  const CServiceAnswer answer = m_handler.Handle(MovieRequest(movie));
  EXPECT_EQ(answer.m_nHttpStatus, 200);
  const CPublishResponse response = ReadPublishResponse(answer.m_strBody);
  ASSERT_TRUE(response.m_bXml) << answer.m_strBody;
  EXPECT_EQ(response.m_strStatusCode, "0");

  std::smatch match;
  // The viewer id is cut out of the address, as 32 lower-case hex digits, and is then the key to
  // the stored record and the movie's path.
  ASSERT_TRUE(std::regex_match(response.m_strUrl, match,
                               std::regex("https://albums\\.example\\.org/tours/([0-9a-f]{32})/")))
      << response.m_strUrl;
  const std::string viewerId = match[1];
  EXPECT_TRUE(std::regex_match(response.m_strTourId, std::regex("[0-9a-f]{32}")));
  EXPECT_NE(response.m_strTourId, viewerId) << "the tour id must not be readable from the public address";
  // Inside the title attribute < becomes &lt; while > stays as it is.
  EXPECT_EQ(response.m_strHtmlCode, "<iframe src=\"" + response.m_strUrl +
                                        "\" width=\"460\" height=\"345\" style=\"border:0\" "
                                        "title=\"Trip &lt;to> the sea\"></iframe>");

  CTourRecord tour;
  ASSERT_TRUE(m_store.FindTourByViewerId(viewerId, tour));
  EXPECT_EQ(tour.m_strOwner, "ann");
  EXPECT_EQ(tour.m_strTitle, "Trip <to> the sea");
  EXPECT_EQ(tour.m_nMovieBytes, 9000);
  // The file must match the upload byte for byte, which proves the decoding as well as the
  // storing.
  std::ifstream in(m_store.MoviePath(viewerId), std::ios::binary);
  const std::string stored((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(stored, movie);
  EXPECT_EQ(answer.m_strLog.find(kPassword), std::string::npos);
  EXPECT_EQ(answer.m_strLog.find(response.m_strTourId), std::string::npos) << answer.m_strLog;
}

TEST_F(RequestHandlerTest, RefusedRequestsStoreNothing) {
  const std::string movie = MakeTestMovie(600);
  std::string brokenCount = UploadOf(movie);
  // The upload states its byte count before a '#'. Only the count changes, from 600 to 601, while
  // the data after it stays whole.
  brokenCount.replace(brokenCount.find("600#"), 4, "601#");
  std::string outOfRange = UploadOf(movie);
  outOfRange[outOfRange.find('#') + 5] = 'a';
  std::string cutShort = UploadOf(movie);
  cutShort.resize(cutShort.size() - 5);
  std::string wrongLength = movie;
  // Byte 4 is the lowest of the four length bytes after "FWS" and the version. 600 is 0x0258, so
  // 0x58 becomes 0x59 and the header states 601 bytes for a movie of 600.
  wrongLength[4] = static_cast<char>(wrongLength[4] + 1);
  std::string compressed = movie;
  // "CWS" is the signature of a zlib-compressed movie; the rest of the bytes are unchanged.
  compressed[0] = 'C';

  std::string usesEntity = MovieRequest(movie);
  // The title now refers to an entity that the document type put in front below defines. It would
  // expand to 8 x 10 x 10 = 800 characters; the expected code 100 means that the document is
  // refused as a whole.
  usesEntity.replace(usesEntity.find("Trip"), 4, "&c;");
  const std::string bomb =
      "<?xml version=\"1.0\"?><!DOCTYPE XML [<!ENTITY a \"aaaaaaaaaa\">"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>" +
      usesEntity;
  const std::string external = "<!DOCTYPE XML SYSTEM \"file:///etc/passwd\">" + MovieRequest(movie);

  const struct {
    const char* name;
    std::string request;
    // The code inside the XML answer, not the HTTP status: 100 for the document, 200 for the
    // login, 300 for the encoding, 301 for the movie, 302 for its size. A wrong password and an
    // unknown user share one code.
    int status;
  } cases[] = {
      {"wrong password", MovieRequest(movie, "wrong"), 200},
      {"unknown user", PublishRequest("carol", kPassword, UploadOf(movie)), 200},
      {"user name with control characters", PublishRequest("ann\n", kPassword, UploadOf(movie)), 200},
      {"not XML", "<XML><KORVELFlash><Publish>", 100},
      {"entity expansion", bomb, 100},
      {"external entity", external, 100},
      {"neither request", "<XML><KORVELFlash><Other/></KORVELFlash></XML>", 100},
      {"count that disagrees with the line", PublishRequest("ann", kPassword, brokenCount), 300},
      {"character out of range", PublishRequest("ann", kPassword, outOfRange), 300},
      {"cut short", PublishRequest("ann", kPassword, cutShort), 300},
      {"not a movie", PublishRequest("ann", kPassword, UploadOf(std::string(600, 'x'))), 301},
      {"four bytes", PublishRequest("ann", kPassword, UploadOf("FWS\x05")), 301},
      {"compressed movie", MovieRequest(compressed), 301},
      {"stated length differs", MovieRequest(wrongLength), 301},
      {"larger than the limit", MovieRequest(MakeTestMovie(64 * 1024 + 1)), 302},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CServiceAnswer answer = m_handler.Handle(c.request);
    // This 200 is HTTP's and means success, so a refused login carries code 200 in its body under
    // some other HTTP status.
    EXPECT_NE(answer.m_nHttpStatus, 200);
    const CPublishResponse response = ReadPublishResponse(answer.m_strBody);
    ASSERT_TRUE(response.m_bXml) << answer.m_strBody;
    EXPECT_EQ(response.m_strStatusCode, std::to_string(c.status)) << response.m_strDescription;
    EXPECT_FALSE(response.m_strDescription.empty());
    EXPECT_TRUE(response.m_strUrl.empty());
    EXPECT_EQ(answer.m_strLog.find(kPassword), std::string::npos) << answer.m_strLog;
  }
  EXPECT_EQ(StoredMovies(), 0);
  EXPECT_EQ(StoredTours(), 0);
}

TEST_F(RequestHandlerTest, EmailFriendQueuesOneMessagePerRecipientOfTheOwnersTour) {
  const std::string tourId = PublishOne();
  const CServiceAnswer answer =
      m_handler.Handle(BuildEmailFriendRequest("ann", tourId, "eve@example.org; b&c@example.net"));
  EXPECT_EQ(answer.m_nHttpStatus, 200) << answer.m_strBody;
  EXPECT_EQ(ReadPublishResponse(answer.m_strBody).m_strStatusCode, "0");
  EXPECT_EQ(m_nQueued, 1);

  std::vector<COutboxMessage> due;
  // With the latest possible time every message is due, whatever delay it was queued with; the
  // limit of 10 leaves room to notice more than the two expected.
  ASSERT_TRUE(m_store.DueMessages(std::numeric_limits<std::int64_t>::max(), 10, due));
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[0].m_strRecipient, "eve@example.org");
  EXPECT_EQ(due[1].m_strRecipient, "b&c@example.net");
  EXPECT_NE(due[1].m_strText.find("To: b&c@example.net\r\n"), std::string::npos) << due[1].m_strText;
  EXPECT_NE(due[0].m_strText.find("https://albums.example.org/tours/" + due[0].m_strViewerId + "/"),
            std::string::npos);
  EXPECT_EQ(due[0].m_strText.find(tourId), std::string::npos) << "the tour id is the owner's secret";
}

TEST_F(RequestHandlerTest, EmailFriendRefusalsQueueNothing) {
  const std::string tourId = PublishOne();
  const struct {
    const char* name;
    std::string user, tour, recipients;
    // 400 concerns the tour, 401 the recipients. Another user's tour gets the same code as one
    // that does not exist.
    int status;
  } cases[] = {
      {"another user's tour", "bob", tourId, "eve@example.org", 400},
      {"unknown tour", "ann", std::string(32, 'a'), "eve@example.org", 400},
      {"tour id of another form", "ann", "../../etc", "eve@example.org", 400},
      {"no recipient", "ann", tourId, " ; ", 401},
      {"too many recipients", "ann", tourId, "a@x.org;b@x.org;c@x.org;d@x.org", 401},
      {"a malformed address", "ann", tourId, "eve@example.org;not an address", 401},
      {"a header smuggled in", "ann", tourId, "eve@example.org\r\nBcc: all@example.org", 401},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CServiceAnswer answer = m_handler.Handle(BuildEmailFriendRequest(c.user, c.tour, c.recipients));
    EXPECT_NE(answer.m_nHttpStatus, 200);
    EXPECT_EQ(ReadPublishResponse(answer.m_strBody).m_strStatusCode, std::to_string(c.status));
  }
  // Two of the lists begin with a good address, so this also shows that one bad recipient refuses
  // the whole list instead of queuing the good part.
  EXPECT_EQ(m_store.PendingMessageCount(), 0);
  EXPECT_EQ(m_nQueued, 0);
}

} // namespace
