#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

// One publication.
struct CTourRecord {
  std::string m_strViewerId; // in the viewer page's address
  std::string m_strKeyHash;  // HashTourId of the tour id the owner holds
  std::string m_strOwner;
  std::string m_strTitle;
  int m_nWidth = 0, m_nHeight = 0;
  std::int64_t m_nMovieBytes = 0;
  std::int64_t m_nCreated = 0; // seconds since 1970
};

struct CUserSummary {
  std::string m_strName;
  std::int64_t m_nCreated = 0;
  int m_nTours = 0;
  std::int64_t m_nMovieBytes = 0;
};

// A message waiting in the outbox (or delivered).
struct COutboxMessage {
  std::int64_t m_nId = 0;
  std::string m_strViewerId;
  std::string m_strSender;    // envelope sender
  std::string m_strRecipient; // one address
  std::string m_strText;      // the whole message, ready to send
  int m_nAttempts = 0;
};

// What the service keeps in its data folder:
//   service.db     accounts, publications and the mail outbox (SQLite, write-ahead log);
//   tours/ID.swf   each publication's movie, under its viewer id;
//   mail/          delivered messages as .eml files when no mail relay is configured.
// The SQL sticks to what PostgreSQL also speaks (no SQLite-only types or upserts), so another
// database can take its place behind this class. Every member is safe to call from any thread.
class CHostStore {
public:
  CHostStore() = default;
  ~CHostStore();
  CHostStore(const CHostStore&) = delete;
  CHostStore& operator=(const CHostStore&) = delete;

  // Creates the folders and tables that are missing. False with the reason when the folder or
  // database cannot be opened.
  bool Open(const std::string& dataFolder, std::string& error);
  const std::string& DataFolder() const { return m_strFolder; }
  std::string MoviePath(const std::string& viewerId) const;
  std::string MailFolder() const;

  // Makes sure this is the one service serving the data folder (a lock held while the store is
  // open). False with the reason when another holds it.
  bool TakeServiceLock(std::string& error);
  // What an interrupted run may have left: movies without a record and temporary files of
  // unfinished writes (in tours/ and mail/). For the service at its start, when nothing of its
  // own is being written. How many files went.
  int RemoveLeftovers();

  enum class EResult { kDone, kExists, kMissing, kFailed };
  // kExists also when the name differs from an existing one only in letter case.
  EResult AddUser(const std::string& name, const std::string& passwordHash);
  EResult SetPassword(const std::string& name, const std::string& passwordHash);
  // Removes the account and its publications; viewerIds are those publications (their movie
  // files are the caller's to delete).
  EResult DeleteUser(const std::string& name, std::vector<std::string>& viewerIds);
  bool ListUsers(std::vector<CUserSummary>& users);
  // The account's password hash; false when there is no such account.
  bool FindPasswordHash(const std::string& name, std::string& hash);

  bool AddTour(const CTourRecord& tour);
  bool FindTourByViewerId(const std::string& viewerId, CTourRecord& tour);
  bool FindTourByKeyHash(const std::string& keyHash, CTourRecord& tour);
  bool AllViewerIds(std::vector<std::string>& viewerIds);

  // All the messages, or none (one transaction).
  bool QueueMessages(const std::vector<COutboxMessage>& messages);
  // Messages not yet delivered whose next attempt is due at now, oldest first.
  bool DueMessages(std::int64_t now, int limit, std::vector<COutboxMessage>& messages);
  bool MarkDelivered(std::int64_t id, std::int64_t now);
  bool MarkAttemptFailed(std::int64_t id, std::int64_t nextAttempt, const std::string& error);
  int PendingMessageCount();
  // Makes every waiting message due now (at start: the relay may have been mended).
  bool RetryPendingNow();

  // The last SQLite error, for logs.
  std::string LastError();

private:
  class CStatement;
  bool Execute(const char* sql);
  // The tour whose column (one of ours, never outside text) holds value.
  bool FindTour(const char* column, const std::string& value, CTourRecord& tour);

  std::mutex m_mutex;
  sqlite3* m_db = nullptr;
  std::string m_strFolder;
  int m_nLockFd = -1;
};

// Whether name will do as an account name: 1 to 64 letters, digits and . _ @ -.
bool IsValidUserName(const std::string& name);
// Whether name will do for a new account: as above, and not starting with "-" (accounts made
// before that rule keep working).
bool IsValidNewUserName(const std::string& name);
