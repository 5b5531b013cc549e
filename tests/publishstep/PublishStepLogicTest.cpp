/*
 * Checks the wording and decisions behind the publish and done steps without opening a window.
 * Mostly these are tables that pair inputs with the exact text, control states or refusal
 * expected. One test instead sends a real request to a small local server and feeds the stages it
 * reports into the status texts. The done-step tests go from a stored publication result to what
 * is shown, and then to whether it may be sent to friends.
 */
#include "ScopedEnv.h"
#include "TempDir.h"
#include "TestAlbum.h"
#include "TinyHttpServer.h"
#include "model/SDAData.h"
#include "publish/HttpPoster.h"
#include "publishstep/DoneStepLogic.h"
#include "publishstep/PublishStepState.h"
#include "publishstep/PublishStepTexts.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The unit is chosen from the byte count before rounding: 1048575 bytes stay in kilobytes and show
// as 1024.00 KB, while one byte more gives 1.00 MB. 1023 bytes round up to 1.00 KB. Megabytes are
// the largest unit, so a gigabyte reads 1024.00 MB.
TEST(PublishStepTexts, MovieSizeInKilobytesBelowAMegabyte) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0.00 KB"},       {1023, "1.00 KB"},    {1536, "1.50 KB"},          {1048575, "1024.00 KB"},
      {1048576, "1.00 MB"}, {5767168, "5.50 MB"}, {1073741824, "1024.00 MB"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MovieSizeText(c.bytes), c.text) << c.bytes;
}

TEST(PublishStepTexts, SummaryShowsTheAlbumAndItsSizeOnceMeasured) {
  CSDAData data;
  data.m_strAlbumName = "Trip";
  data.m_strAlbumTitle = "By the sea";
  data.m_nCanvasWidth = 640;
  data.m_nCanvasHeight = 480;
  data.m_nFrameRate = 12;
  const std::string summary = PublishSummary(data);
  // The summary is complete before the movie is measured, with a placeholder on the size line that
  // SummaryWithSize later replaces. The tabs and CR LF are part of the expected text.
  EXPECT_EQ(summary,
            "Name: \t\tTrip\r\nDescription: \tBy the sea\r\n\r\nFile Size: \t\tCalculating file size...\r\n"
            "Width: \t\t640\r\nHeight: \t\t480\r\nTotal Scenes: \t0\r\nFrame Rate: \t12 fps\r\n");
  EXPECT_EQ(SummaryWithSize(summary, "12.50 KB"),
            "Name: \t\tTrip\r\nDescription: \tBy the sea\r\n\r\nFile Size: \t\t12.50 KB\r\n"
            "Width: \t\t640\r\nHeight: \t\t480\r\nTotal Scenes: \t0\r\nFrame Rate: \t12 fps\r\n");
  // An album named like the placeholder keeps its name: only the size line is filled in.
  data.m_strAlbumName = "Calculating file size...";
  const std::string filled = SummaryWithSize(PublishSummary(data), "1.00 MB");
  // Calling rfind with position 0 tests for a prefix. Replacing the first match of the placeholder
  // would change the name line and fail here.
  EXPECT_EQ(filled.rfind("Name: \t\tCalculating file size...\r\n", 0), 0u);
  EXPECT_NE(filled.find("File Size: \t\t1.00 MB\r\n"), std::string::npos);
}

// One division by a fixed rate cannot reproduce this table: 140000 bytes take 15 seconds on DSL,
// while 13999, a tenth of that less one byte, show none. Hours neither wrap at a day nor stop at
// two digits, as 103:00:33 shows.
TEST(PublishStepTexts, UploadEstimatesAsHoursMinutesSeconds) {
  const struct {
    std::size_t bytes;
    const char* text;
  } cases[] = {
      {0, "Sending data...    Est Time: 00:00:00 (DSL)      00:00:00 (56k)"},
      {140000, "Sending data...    Est Time: 00:00:15 (DSL)      00:00:51 (56k)"},
      {13999, "Sending data...    Est Time: 00:00:00 (DSL)      00:00:04 (56k)"},
      {32u * 1024 * 1024, "Sending data...    Est Time: 01:00:54 (DSL)      03:27:22 (56k)"},
      {1000000000, "Sending data...    Est Time: 30:15:28 (DSL)      103:00:33 (56k)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UploadEstimateText(c.bytes), c.text) << c.bytes;
  // 3661 is 3600 + 60 + 1, so each field gets a one and its leading zero.
  EXPECT_EQ(DurationText(3661), "01:01:01");
}

// Every stage the poster tells during a real request has a text of its own, so the status line
// moves on at each one; codes it never tells have none, so the status line keeps its text.
TEST(PublishStepTexts, EachStageOfARealRequestHasATextOfItsOwn) {
  CTempDir dir;
  WriteTestSettings(dir.Path("settings.ini"), "");
  // The settings file is written and named in the environment before the poster is created, so
  // settings looked up from here on come from this test.
  const CScopedEnv config("SLIDEWRIGHT_CONFIG", dir.Path("settings.ini"));
  CTinyHttpServer server;
  // The answer is set up first because Post returns only with the response in hand.
  server.Answer(200, "<XML/>");
  CHttpPoster poster;
  std::vector<int> stages;
  poster.SetNotify([&stages](int stage) { stages.push_back(stage); });
  std::string response;
  ASSERT_TRUE(poster.Post(server.Url("/KorvelFlash/ProcessRequest.asp"), "<XML>body</XML>", response));
  // Stops here on an empty list, since front and back below need at least one stage.
  ASSERT_FALSE(stages.empty());

  // The set keeps views past each call, so the texts must outlive it, as string literals do.
  std::set<std::string_view> texts;
  for (int stage : stages) {
    const std::string_view text = TransportStageText(stage);
    EXPECT_FALSE(text.empty()) << stage;
    // The insertion reports false when the same text is already there, which means two stages
    // share it, or one stage was reported twice.
    EXPECT_TRUE(texts.insert(text).second) << "shown twice: " << text;
  }
  EXPECT_EQ(TransportStageText(stages.front()), "Resolving name...");
  EXPECT_EQ(TransportStageText(stages.back()), "Request completed!");
  for (int unknown : {-1, 0, 12, 42, 99, 101})
    EXPECT_EQ(TransportStageText(unknown), "") << unknown;
}

TEST(PublishStepTexts, TheServiceSteps) {
  EXPECT_EQ(ServiceStepText(EServiceStep::kBeginning, 0), "Beginning Publication Process...");
  EXPECT_EQ(ServiceStepText(EServiceStep::kPreparing, 0), "Preparing publication data...");
  // Sending is the one step here given a real byte count, and its text must be the upload estimate
  // itself.
  EXPECT_EQ(ServiceStepText(EServiceStep::kSending, 140000), UploadEstimateText(140000));
  EXPECT_EQ(ServiceStepText(EServiceStep::kReading, 0), "Reading response from server...");
}

TEST(PublishStepState, ControlsOfEachState) {
  // Wizard buttons 0 locks Back and Next, 3 frees both. In each row exactly one of the two Cancel
  // buttons works: the page's own while publishing, the sheet's otherwise. Without a movie the
  // step differs from ready only in that Publish is off, so the person can still go back or on.
  const struct {
    EPublishStepState state;
    bool publish, cancel, sheetCancel;
    int wizardButtons;
    bool mayLeave, fileCommands;
  } cases[] = {
      {EPublishStepState::kMeasuring, false, false, true, 0, false, false},
      {EPublishStepState::kReady, true, false, true, 3, true, true},
      {EPublishStepState::kNoMovie, false, false, true, 3, true, true},
      {EPublishStepState::kPublishing, false, true, false, 0, false, false},
  };
  for (const auto& c : cases) {
    const CPublishStepControls controls = PublishStepControls(c.state);
    SCOPED_TRACE(static_cast<int>(c.state));
    EXPECT_EQ(controls.m_bPublish, c.publish);
    EXPECT_EQ(controls.m_bCancel, c.cancel);
    EXPECT_EQ(controls.m_bSheetCancel, c.sheetCancel);
    EXPECT_EQ(controls.m_nWizardButtons, c.wizardButtons);
    EXPECT_EQ(controls.m_bMayLeave, c.mayLeave);
    EXPECT_EQ(controls.m_bFileCommands, c.fileCommands);
  }
}

TEST(DoneStepLogic, ResultTextOfTheLastPublication) {
  const std::string snippet = "<iframe src=\"http://h/tours/1/\"></iframe>";
  // Only the status "0" gives success and shows the address. The refused row carries an old
  // address that must not appear, so a failure can't pass for the earlier publication. Any other
  // status is put into the message as it stands, even an empty one, as long as something else was
  // kept; with all three values empty there is no text.
  const struct {
    const char* what;
    std::string url, status, html;
    std::string shownUrl, result;
  } cases[] = {
      {"never published", "", "", "", "", ""},
      {"published to the service", "http://h/tours/1/", "0", snippet, "http://h/tours/1/",
       "Publication completed with the following status:\r\n\r\nSuccessful.\r\n\r\nPlease copy and paste the "
       "code below to your HTML page to display your presentation.\r\n\r\n\t" +
           snippet + "\r\n\r\n."},
      {"refused with code 17", "http://h/tours/old/", "17", "", "",
       "Publication completed with the following status:\r\n\r\nPublication Failed!, Error Code is 17."},
      {"an HTTP error kept as status", "", "404 Error: Publication Page Could Not Be Found", "", "",
       "Publication completed with the following status:\r\n\r\nPublication Failed!, Error Code is 404 "
       "Error: "
       "Publication Page Could Not Be Found."},
      {"a code only kept", "http://h/tours/1/", "", snippet, "",
       "Publication completed with the following status:\r\n\r\nPublication Failed!, Error Code is ."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CDoneView view = DoneViewOf(c.url, c.status, c.html);
    EXPECT_EQ(view.m_strUrl, c.shownUrl);
    EXPECT_EQ(view.m_strResult, c.result);
  }
}

// The first failing check decides. The first row fails on address, box and recipients alike and
// must report that nothing was published.
TEST(DoneStepLogic, SendChecksInOrder) {
  const std::string service = "http://127.0.0.1:8080/KorvelFlash/ProcessRequest.asp";
  const std::string published = "http://127.0.0.1:8080/tours/ab/";
  // The service address must match from the start, including the port: port 80 is not 8080, and an
  // address that merely contains the service's does not count. Capitals in the scheme make no
  // difference. The paths differ even in the accepted rows, so they take no part in the
  // comparison.
  const struct {
    const char* what;
    std::string shown, box, recipients;
    ESendCheck check;
    const char* caption;
  } cases[] = {
      {"nothing published, nothing else either", "", "", "", ESendCheck::kNothingPublished,
       "Send Presentation"},
      {"box emptied", published, "", "a@x.org", ESendCheck::kUrlEmpty, "Slidewright - "},
      {"a page on the disk", "/home/ann/site/Trip/Trip.htm", "/home/ann/site/Trip/Trip.htm", "a@x.org",
       ESendCheck::kNotOnService, "Slidewright - "},
      {"another port of the same host", "http://127.0.0.1:80/tours/ab/", "http://127.0.0.1:80/tours/ab/",
       "a@x.org", ESendCheck::kNotOnService, "Slidewright - "},
      {"the service's address inside another", "http://evil.example/?http://127.0.0.1:8080/",
       "http://evil.example/?http://127.0.0.1:8080/", "a@x.org", ESendCheck::kNotOnService, "Slidewright - "},
      {"no recipients", published, published, "", ESendCheck::kNoRecipients, "Slidewright - "},
      {"ready", published, published, "a@x.org;b@y.org", ESendCheck::kOk, ""},
      {"host in capitals", published, "HTTP://127.0.0.1:8080/tours/ab/", "a@x.org", ESendCheck::kOk, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CSendRefusal refusal = CheckSend(c.shown, c.box, c.recipients, service);
    EXPECT_EQ(refusal.m_eCheck, c.check);
    EXPECT_EQ(refusal.m_strCaption, c.caption);
  }
  EXPECT_EQ(CheckSend(published, published, "", service).m_strText,
            "Recipients field is empty, please enter one or more email addresses to send presentation to.");
  // The recipients are filled in here, so the refusal comes from the page on disk. The line break
  // inside the sentence belongs to the expected text.
  EXPECT_EQ(CheckSend("/a.htm", "/a.htm", "x@y", service).m_strText,
            "You need to publish to Korvel in \norder to email your project to friends.");
  // Without a service address nothing counts as published there.
  EXPECT_EQ(CheckSend(published, published, "a@x.org", "").m_eCheck, ESendCheck::kNotOnService);
}

// The address is the scheme, host and port, cut at the first slash or question mark after them.
// Another scheme or a missing host gives an empty string, which CheckSend above is expected to
// treat as matching nothing.
TEST(DoneStepLogic, ServiceWebAddress) {
  const struct {
    const char* url;
    const char* address;
  } cases[] = {
      {"http://127.0.0.1:8080/KorvelFlash/ProcessRequest.asp", "http://127.0.0.1:8080"},
      {"https://albums.example.org/KorvelFlash/ProcessRequest.asp", "https://albums.example.org"},
      {"https://albums.example.org", "https://albums.example.org"},
      {"https://albums.example.org?x", "https://albums.example.org"},
      {"ftp://albums.example.org/x", ""},
      {"http://", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ServiceWebAddress(c.url), c.address) << c.url;
}

} // namespace
