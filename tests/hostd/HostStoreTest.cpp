/*
 * Tests the hosting service's SQLite-backed store, its user name rules and its check of movie
 * headers. The store tests open a new database in a temporary folder, then drive accounts,
 * publications and the mail outbox through the store's own calls and read the results back; one
 * also writes rows with plain SQL to imitate old accounts. The name and header checks need no
 * database.
 */
#include "HostStore.h"

#include "SwfCheck.h"
#include "TempDir.h"
#include "TestMovie.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The store is declared after the folder, so it is destroyed first and the database is no longer
// in use when the folder is removed.
class HostStoreTest : public ::testing::Test {
protected:
  HostStoreTest() {
    std::string error;
    // A fatal assertion cannot be used in a constructor, so a failed open is recorded and the test
    // body still runs.
    EXPECT_TRUE(m_store.Open(m_dir.Path("data"), error)) << error;
  }
  // The key hash is derived from the viewer id, so "v3" can be looked up as "key-v3". Every record
  // has a size of 1000, which the totals per user rely on.
  CTourRecord Tour(const std::string& viewerId, const std::string& owner) {
    return {viewerId, "key-" + viewerId, owner, "Title", 460, 345, 1000, 1};
  }
  CTempDir m_dir;
  CHostStore m_store;
};

TEST_F(HostStoreTest, AccountsAreAddedChangedAndRemovedWithTheirPublications) {
  EXPECT_EQ(m_store.AddUser("ann", "hash1"), CHostStore::EResult::kDone);
  EXPECT_EQ(m_store.AddUser("ann", "hash2"), CHostStore::EResult::kExists);
  EXPECT_EQ(m_store.SetPassword("bob", "hash"), CHostStore::EResult::kMissing);
  EXPECT_EQ(m_store.SetPassword("ann", "hash3"), CHostStore::EResult::kDone);
  std::string hash;
  ASSERT_TRUE(m_store.FindPasswordHash("ann", hash));
  EXPECT_EQ(hash, "hash3");

  EXPECT_EQ(m_store.AddUser("bob", "h"), CHostStore::EResult::kDone);
  EXPECT_TRUE(m_store.AddTour(Tour("v1", "ann")));
  EXPECT_TRUE(m_store.AddTour(Tour("v2", "ann")));
  EXPECT_TRUE(m_store.AddTour(Tour("v3", "bob")));
  EXPECT_FALSE(m_store.AddTour(Tour("v4", "nobody"))) << "a publication needs its owner";

  std::vector<CUserSummary> users;
  ASSERT_TRUE(m_store.ListUsers(users));
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0].m_strName, "ann");
  EXPECT_EQ(users[0].m_nTours, 2);
  // Two publications of 1000 each; bob's is not counted here.
  EXPECT_EQ(users[0].m_nMovieBytes, 2000);

  std::vector<std::string> removed;
  EXPECT_EQ(m_store.DeleteUser("ann", removed), CHostStore::EResult::kDone);
  // Deleting an account reports the viewer ids of the publications that went with it, while bob's
  // v3 must survive.
  EXPECT_EQ(removed, (std::vector<std::string>{"v1", "v2"}));
  CTourRecord tour;
  EXPECT_FALSE(m_store.FindTourByViewerId("v1", tour));
  EXPECT_TRUE(m_store.FindTourByKeyHash("key-v3", tour));
  EXPECT_EQ(tour.m_strOwner, "bob");
  EXPECT_EQ(m_store.DeleteUser("ann", removed), CHostStore::EResult::kMissing);
}

TEST_F(HostStoreTest, ANameIsTakenInAnyLetterCaseButOldAccountsKeepWorking) {
  EXPECT_EQ(m_store.AddUser("Ann", "h1"), CHostStore::EResult::kDone);
  // Adding compares names without regard to case, whereas lookup is exact: "ann" is taken, yet
  // finds no hash.
  EXPECT_EQ(m_store.AddUser("ann", "h2"), CHostStore::EResult::kExists);
  EXPECT_EQ(m_store.AddUser("ANN", "h2"), CHostStore::EResult::kExists);
  std::string hash;
  EXPECT_FALSE(m_store.FindPasswordHash("ann", hash)) << "logins still take the name as it is";

  // Accounts made before these rules: two names apart only in case, and one starting with "-".
  sqlite3* db = nullptr;
  // A second connection to the same file bypasses the checks in AddUser. The insert can succeed
  // only while the table itself does not forbid names that differ in case alone.
  ASSERT_EQ(sqlite3_open(m_dir.Path("data/service.db").c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db,
                         "INSERT INTO users (name, password_hash, created_at) VALUES ('ANN', 'h3', 0), "
                         "('-old', 'h4', 0)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ASSERT_TRUE(m_store.FindPasswordHash("ANN", hash));
  // "Ann" with h1 is still there, so h3 shows that the exact spelling decides.
  EXPECT_EQ(hash, "h3");
  EXPECT_EQ(m_store.SetPassword("-old", "h5"), CHostStore::EResult::kDone);
  EXPECT_TRUE(IsValidUserName("-old")) << "it may still log in";
  std::vector<std::string> removed;
  EXPECT_EQ(m_store.DeleteUser("-old", removed), CHostStore::EResult::kDone);
}

TEST_F(HostStoreTest, TheOutboxHandsOutDueMessagesUntilDelivered) {
  ASSERT_TRUE(m_store.QueueMessages(
      {{0, "v1", "from@x.org", "a@x.org", "text a", 0}, {0, "v1", "from@x.org", "b@x.org", "text b", 0}}));
  std::vector<COutboxMessage> due;
  // With the largest possible time as the present, everything queued is due, whatever time the
  // store gave it.
  ASSERT_TRUE(m_store.DueMessages(std::numeric_limits<std::int64_t>::max(), 10, due));
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[0].m_strRecipient, "a@x.org");
  EXPECT_EQ(due[1].m_strText, "text b");

  // Half the maximum is far in the future but leaves room to ask just before and exactly at that
  // time.
  const std::int64_t later = std::numeric_limits<std::int64_t>::max() / 2;
  EXPECT_TRUE(m_store.MarkDelivered(due[0].m_nId, 100));
  EXPECT_TRUE(m_store.MarkAttemptFailed(due[1].m_nId, later, "relay down"));
  // A failed message still counts as pending; only the delivered one drops out.
  EXPECT_EQ(m_store.PendingMessageCount(), 1);
  ASSERT_TRUE(m_store.DueMessages(later - 1, 10, due));
  EXPECT_TRUE(due.empty()) << "a failed message waits for its next attempt";
  // The limit is inclusive: nothing is due at later - 1, the message is due at later itself.
  ASSERT_TRUE(m_store.DueMessages(later, 10, due));
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].m_nAttempts, 1);
}

TEST_F(HostStoreTest, ReopeningKeepsEverything) {
  EXPECT_EQ(m_store.AddUser("ann", "h"), CHostStore::EResult::kDone);
  // The first store is still open, so this also shows that two can use one folder and that opening
  // does not reset existing tables.
  CHostStore again;
  std::string error, hash;
  ASSERT_TRUE(again.Open(m_dir.Path("data"), error)) << error;
  EXPECT_TRUE(again.FindPasswordHash("ann", hash));
}

TEST(HostStoreFolders, ANewDataFolderIsPrivateAndAnExistingOneKeepsItsMode) {
  using std::filesystem::perms;
  CTempDir dir;
  CHostStore made;
  std::string error;
  ASSERT_TRUE(made.Open(dir.Path("new"), error)) << error;
  // The mask drops set-id and sticky bits, leaving the nine permission bits; a new folder must
  // come out as 0700.
  EXPECT_EQ(std::filesystem::status(dir.Path("new")).permissions() & perms::all, perms::owner_all);

  std::filesystem::create_directories(dir.Path("shared"));
  // Mode 0750 differs from what a new folder gets, so any tightening on opening would show.
  std::filesystem::permissions(dir.Path("shared"), perms::owner_all | perms::group_read | perms::group_exec);
  CHostStore existing;
  ASSERT_TRUE(existing.Open(dir.Path("shared"), error)) << error;
  EXPECT_EQ(std::filesystem::status(dir.Path("shared")).permissions() & perms::all,
            perms::owner_all | perms::group_read | perms::group_exec);
}

TEST(UserNames, OnlyPlainNamesWillDo) {
  for (const char* good : {"ann", "ann.smith@example.org", "a_b-c"}) {
    EXPECT_TRUE(IsValidUserName(good)) << good;
    EXPECT_TRUE(IsValidNewUserName(good)) << good;
  }
  // The leading dash is refused for new names only; logins still accept it, as the old-account
  // test relies on.
  EXPECT_FALSE(IsValidNewUserName("-ann")) << "it reads like an option";
  EXPECT_FALSE(IsValidNewUserName(""));
  // These fail even the looser login rule: empty, 65 characters long, or holding a space, line
  // break, quote or non-ASCII letter.
  for (const std::string& bad :
       {std::string(), std::string(65, 'a'), std::string("ann smith"), std::string("a\nb"),
        std::string("a'; drop table users; --"), std::string("ä")})
    EXPECT_FALSE(IsValidUserName(bad)) << bad;
}

TEST(SwfCheck, SaneHeadersPassAndOthersSayWhy) {
  CSwfHeader header;
  std::string error;
  ASSERT_TRUE(CheckSwf(MakeTestMovie(100), header, error)) << error;
  EXPECT_EQ(header.m_nVersion, 5);
  EXPECT_EQ(header.m_nWidth, 460);
  EXPECT_EQ(header.m_nHeight, 345);
  EXPECT_EQ(header.m_nFrameCount, 1);

  const std::string good = MakeTestMovie(100);
  // One extra byte makes the real size disagree with the length stored in the header.
  std::string version0 = good, longer = good + "x", zeroStage = good;
  version0[3] = 0;
  // Byte 8 follows the 3-byte signature, the version and the 4-byte length. Its top five bits give
  // the width of the four stage coordinates, so 0 makes them all zero.
  zeroStage[8] = 0; // field width 0: an empty stage
  const std::pair<const char*, std::string> bad[] = {
      {"empty", ""},
      {"four bytes", "FWS\x05"},
      {"compressed", "CWS" + good.substr(3)},
      {"other bytes", std::string(100, 'x')},
      {"version 0", version0},
      {"length differs", longer},
      {"header only", good.substr(0, 10)},
      {"empty stage", zeroStage},
  };
  for (const auto& [name, bytes] : bad) {
    EXPECT_FALSE(CheckSwf(bytes, header, error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
}

} // namespace
