#include "publish/ServicePublisher.h"

#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestAlbum.h"
#include "TestJpeg.h"
#include "TinyHttpServer.h"
#include "model/FileBytes.h"
#include "model/SDAData.h"
#include "platform/ProgramPath.h"
#include "publish/HttpPoster.h"
#include "publish/ServiceTexts.h"
#include "publish/UploadEncoding.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

constexpr std::uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// A publish answer saying "published", with the address, tour id and HTML code as XML text.
std::string Published(const std::string& url, const std::string& tourId, const std::string& htmlCode) {
  return "<XML><KORVELFlash><Status statusCode=\"0\"/><Publication><PublishResult url=\"" + url +
         "\" tourId=\"" + tourId + "\"/><HtmlCode>" + htmlCode +
         "</HtmlCode></Publication></KORVELFlash></XML>";
}

// The HTML code as the service gives it.
const std::string kServiceSnippet = "<iframe src=\"http://127.0.0.1/t/ab12\" width=\"460\" height=\"345\" "
                                    "style=\"border:0\" title=\"Trip &lt;to&gt; the sea\"></iframe>";

const std::string kPublished = Published("http://127.0.0.1/t/ab12", "ab12", kServiceSnippet);

class ServicePublisherTest : public ::testing::Test {
protected:
  ServicePublisherTest()
      : m_config("SLIDEWRIGHT_CONFIG", m_dir.Path("settings.ini")), m_tmp("TMPDIR", m_dir.Path("tmp")) {
    std::filesystem::create_directories(m_dir.Path("tmp"));
    std::filesystem::create_directories(m_dir.Path("program"));
    std::filesystem::copy_file(ProgramDataFile("FlashPublication.xml"),
                               m_dir.Path("program/FlashPublication.xml"));
    WriteTestSettings(m_dir.Path("settings.ini"),
                      "ProgramPath=" + m_dir.Path("program") +
                          "\nUserName=ann\nUserFirstName=Ann\nUserEmail=ann@example.org\n");
    m_data.m_strAlbumName = "Trip";
    const std::string photo = m_dir.Path("p.jpg");
    EXPECT_TRUE(AddPicturePage(m_data, photo, 40, 30, kQuarters) != nullptr);
  }

  CServiceOutcome Publish() {
    CHttpPoster poster;
    return PublishToService(m_data, m_server.Url("/KorvelFlash/ProcessRequest.asp"),
                            CServiceAccount::FromSettings("pw & more"), poster);
  }

  CTempDir m_dir;
  CScopedEnv m_config;
  CScopedEnv m_tmp;
  CTinyHttpServer m_server;
  CSDAData m_data;
};

TEST_F(ServicePublisherTest, PublishesTheMovieAndKeepsTheAnswer) {
  m_server.Answer(200, kPublished);
  const CServiceOutcome outcome = Publish();
  ASSERT_TRUE(outcome.m_bDone) << outcome.m_strMessage;
  EXPECT_EQ(m_data.m_strPublishStatus, "0");
  EXPECT_EQ(m_data.m_strPresentationUrl, "http://127.0.0.1/t/ab12");
  EXPECT_EQ(m_data.m_strTourId, "ab12");
  EXPECT_EQ(m_data.m_strHtmlCode, "<iframe src=\"http://127.0.0.1/t/ab12\" width=\"460\" height=\"345\" "
                                  "style=\"border:0\" title=\"Trip &lt;to> the sea\"></iframe>");

  // What went: the account, the album, and the movie in the upload encoding.
  pugi::xml_document request;
  ASSERT_TRUE(request.load_string(m_server.LastRequest().m_strBody.c_str()));
  const pugi::xml_node user = request.select_node("/XML/KORVELFlash/Publish/User").node();
  EXPECT_STREQ(user.attribute("userId").value(), "ann");
  EXPECT_STREQ(user.attribute("password").value(), "pw & more");
  const pugi::xml_node data = request.select_node("/XML/KORVELFlash/Publish/Flash/FlashData").node();
  EXPECT_STREQ(data.attribute("width").value(), "460");
  std::string name, movie;
  ASSERT_TRUE(DecodeUpload(data.text().as_string(), name, movie));
  EXPECT_EQ(name, "Temp.sws");
  EXPECT_EQ(movie.substr(0, 3), "FWS");
  EXPECT_TRUE(std::filesystem::is_empty(m_dir.Path("tmp"))); // the temporary movie is gone
}

TEST_F(ServicePublisherTest, FailuresSayWhatWentWrong) {
  const struct {
    int status;
    std::string body;
    const char* caption;
    const char* message;
    const char* publishStatus;
    EServiceResult result; // a refusal goes on to the last step, an unreadable answer stays
  } cases[] = {
      {200, "<XML><KORVELFlash><Status statusCode=\"00\" description=\"Not now\"/></KORVELFlash></XML>",
       "Publication Error", "Error Publishing.\n\nStatus Code: 00\nDescription: Not now\n", "00",
       EServiceResult::kRefused},
      {404, "<html><body>gone</body></html>", "Publication HTTP Error",
       "404 Error: Publication Page Could Not Be Found", "404 Error: Publication Page Could Not Be Found",
       EServiceResult::kUnreadable},
      {500, "Internal error", "Publication HTTP Error", "500 Error: Server Error", "500 Error: Server Error",
       EServiceResult::kUnreadable},
      {200, Published("javascript:alert(document.cookie)", "ab12", ""), "Publication Error",
       "The hosting service answered with an address that is not a web address.", "-1",
       EServiceResult::kUnreadable},
  };
  for (const auto& c : cases) {
    m_server.Answer(c.status, c.body);
    const CServiceOutcome outcome = Publish();
    EXPECT_FALSE(outcome.m_bDone) << c.body;
    EXPECT_EQ(outcome.m_strCaption, c.caption);
    EXPECT_EQ(outcome.m_strMessage, c.message);
    EXPECT_EQ(m_data.m_strPublishStatus, c.publishStatus);
    EXPECT_EQ(m_data.m_strTourId, "");
    EXPECT_EQ(outcome.m_eResult, c.result);
    EXPECT_EQ(outcome.GoesOn(), c.result == EServiceResult::kRefused);
  }
  m_server.Answer(200, "<XML><KORVELFlash><Status statusCode=\"17\"/></KORVELFlash></XML>");
  EXPECT_EQ(Publish().m_strStatusCode, "17");
  m_server.Answer(200, "not xml");
  const CServiceOutcome unreadable = Publish();
  EXPECT_EQ(unreadable.m_strCaption, "Error Loading Response XML");
  EXPECT_FALSE(unreadable.m_strMessage.empty());
  EXPECT_EQ(unreadable.m_eResult, EServiceResult::kUnreadable);

  m_server.CloseUnanswered();
  const CServiceOutcome unanswered = Publish();
  EXPECT_EQ(unanswered.m_strCaption, "Slidewright - Publication Error");
  EXPECT_EQ(unanswered.m_strMessage, ConnectionErrorText(12030));
  EXPECT_EQ(unanswered.m_eResult, EServiceResult::kNotSent);
  EXPECT_FALSE(unanswered.GoesOn());

  std::filesystem::remove(m_dir.Path("program/FlashPublication.xml"));
  const CServiceOutcome noTemplate = Publish();
  EXPECT_EQ(noTemplate.m_strCaption, "Error Loading XML");
  EXPECT_EQ(noTemplate.m_strMessage.rfind("Error loading: " + m_dir.Path("program/FlashPublication.xml"), 0),
            0u);
  EXPECT_EQ(noTemplate.m_eResult, EServiceResult::kNoRequest);
}

// The publish step follows the steps and may cancel at each: before the request is made, after
// it is made, and while it is being sent (the poster stops before the body's first byte).
TEST_F(ServicePublisherTest, StepsAreToldAndACancelKeepsNothing) {
  m_server.Answer(200, kPublished);
  const struct {
    const char* what;
    int cancelAtStep;  // the step told last before the cancel request (-1: never)
    int cancelAtStage; // or the transport stage
    std::vector<EServiceStep> steps;
  } cases[] = {
      {"no cancel",
       -1,
       -1,
       {EServiceStep::kBeginning, EServiceStep::kPreparing, EServiceStep::kSending, EServiceStep::kReading}},
      {"cancel at the beginning", static_cast<int>(EServiceStep::kBeginning), -1, {EServiceStep::kBeginning}},
      {"cancel when the request is made",
       static_cast<int>(EServiceStep::kSending),
       -1,
       {EServiceStep::kBeginning, EServiceStep::kPreparing, EServiceStep::kSending}},
      {"cancel while sending",
       -1,
       30,
       {EServiceStep::kBeginning, EServiceStep::kPreparing, EServiceStep::kSending}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CSDAData data;
    data.m_strAlbumName = "Trip";
    ASSERT_TRUE(AddPicturePage(data, m_dir.Path("p.jpg"), 40, 30, kQuarters) != nullptr);
    std::vector<EServiceStep> steps;
    std::size_t requestBytes = 0;
    bool cancel = false;
    CServicePublishHooks hooks;
    hooks.m_step = [&](EServiceStep step, std::size_t bytes) {
      steps.push_back(step);
      if (step == EServiceStep::kSending)
        requestBytes = bytes;
      if (static_cast<int>(step) == c.cancelAtStep)
        cancel = true;
    };
    hooks.m_cancelled = [&] { return cancel; };
    CHttpPoster poster;
    poster.SetNotify([&](int stage) { cancel = cancel || stage == c.cancelAtStage; });
    const CServiceOutcome outcome = PublishToService(data, m_server.Url("/KorvelFlash/ProcessRequest.asp"),
                                                     CServiceAccount::FromSettings("pw"), poster, hooks);
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(requestBytes > 0, steps.size() >= 3);
    if (c.cancelAtStep < 0 && c.cancelAtStage < 0) {
      EXPECT_EQ(outcome.m_eResult, EServiceResult::kDone);
      EXPECT_EQ(data.m_strTourId, "ab12");
      continue;
    }
    EXPECT_EQ(outcome.m_eResult, EServiceResult::kCancelled);
    EXPECT_FALSE(outcome.m_bDone);
    EXPECT_EQ(data.m_strPublishStatus, "");
    EXPECT_EQ(data.m_strTourId, "");
  }
}

TEST_F(ServicePublisherTest, OnlyAnAddressTourIdAndHtmlCodeOfTheServicesKindAreKept) {
  const std::string url = "http://127.0.0.1/t/ab12";
  const struct {
    const char* what;
    std::string url, tourId, htmlCode;
    bool done;
    std::string kept; // the HTML code kept when done
  } cases[] = {
      {"the service's answer", url, "ab12", kServiceSnippet, true,
       "<iframe src=\"http://127.0.0.1/t/ab12\" width=\"460\" height=\"345\" style=\"border:0\" "
       "title=\"Trip &lt;to> the sea\"></iframe>"},
      {"a script address", "javascript:alert(1)", "ab12", "", false, ""},
      {"a file address", "file:///etc/passwd", "ab12", "", false, ""},
      {"an address that leaves its attribute", "http://h/t/&quot;&gt;&lt;script&gt;", "ab12", "", false, ""},
      {"an address with a space", "http://h/t/1 x", "ab12", "", false, ""},
      {"a tour id that climbs folders", url, "../../x", "", false, ""},
      {"no tour id", url, "", "", false, ""},
      {"a tour id too long", url, std::string(65, 'a'), "", false, ""},
      {"a tour id with markup", url, "a&lt;b", "", false, ""},
      {"a script for HTML code", url, "ab12", "<script>alert(1)</script>", true, ""},
      {"a frame of another address", url, "ab12", "<iframe src=\"http://evil.example/\"></iframe>", true, ""},
      {"a frame with a handler", url, "ab12", "<iframe src=\"" + url + "\" onload=\"alert(1)\"></iframe>",
       true, ""},
      {"a frame with content", url, "ab12", "<iframe src=\"" + url + "\"><script>alert(1)</script></iframe>",
       true, ""},
      {"a frame and a script", url, "ab12", "<iframe src=\"" + url + "\"></iframe><script>alert(1)</script>",
       true, ""},
      {"a frame of any size", url, "ab12", "<iframe src=\"" + url + "\" width=\"100%\"></iframe>", true, ""},
      {"a frame over the page", url, "ab12",
       "<iframe src=\"" + url + "\" style=\"position:fixed;top:0;left:0\"></iframe>", true, ""},
      {"no HTML code", url, "ab12", "", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CSDAData data;
    const CServiceOutcome outcome =
        InterpretPublishResponse(data, 200, Published(c.url, c.tourId, c.htmlCode));
    EXPECT_EQ(outcome.m_bDone, c.done) << outcome.m_strMessage;
    EXPECT_EQ(data.m_strPublishStatus, c.done ? "0" : "-1");
    EXPECT_EQ(data.m_strPresentationUrl, c.done ? url : "");
    EXPECT_EQ(data.m_strTourId, c.done ? "ab12" : "");
    EXPECT_EQ(data.m_strHtmlCode, c.kept);
  }
}

TEST_F(ServicePublisherTest, EmailFriendsSendsTheRecipientsAsTheyAre) {
  m_data.m_strTourId = "ab12";
  m_server.Answer(200, "anything");
  CHttpPoster poster;
  const CServiceOutcome sent = EmailFriends(m_data, m_server.Url("/r"), "ann", "a@x.org;b&c@y.org", poster);
  ASSERT_TRUE(sent.m_bDone);
  EXPECT_EQ(sent.m_strMessage, "Your presentation has been successfully sent to a@x.org;b&c@y.org.");
  EXPECT_EQ(
      m_server.LastRequest().m_strBody,
      "<XML><KORVELFlash><EmailFriend><Product>SLIDEWRIGHT</Product><UserName>ann</UserName><TourID>ab12"
      "</TourID><Recipients>a@x.org;b&amp;c@y.org</Recipients></EmailFriend></KORVELFlash></XML>");
  EXPECT_EQ(m_data.m_strRecipients, "a@x.org;b&c@y.org");

  // The service's own refusal is no success.
  m_server.Answer(
      400,
      "<XML><KORVELFlash><Status statusCode=\"401\" description=\"No recipient.\"/></KORVELFlash></XML>");
  const CServiceOutcome refused = EmailFriends(m_data, m_server.Url("/r"), "ann", "y@x.org", poster);
  EXPECT_FALSE(refused.m_bDone);
  EXPECT_EQ(refused.m_strMessage, "The service did not send your tour to y@x.org.\n\nNo recipient.");
  EXPECT_EQ(m_data.m_strRecipients, "a@x.org;b&c@y.org");

  m_server.CloseUnanswered();
  const CServiceOutcome failed = EmailFriends(m_data, m_server.Url("/r"), "ann", "z@x.org", poster);
  EXPECT_FALSE(failed.m_bDone);
  EXPECT_EQ(failed.m_strCaption, "Slidewright - - Send Presentation");
  EXPECT_NE(failed.m_strMessage.find("sending your tour to z@x.org"), std::string::npos);
  EXPECT_EQ(m_data.m_strRecipients, "a@x.org;b&c@y.org");
}

} // namespace
