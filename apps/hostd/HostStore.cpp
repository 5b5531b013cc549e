/*
 * Keeps accounts, publications and outgoing mail in one SQLite database, with the movie files
 * beside it, and puts each operation into a short SQL statement or transaction. Open has to
 * succeed first: it sets the folder the paths are built from and the connection the queries use.
 * The query methods take m_mutex, run CStatement objects on the shared connection and turn
 * SQLite's step codes into a bool, a count or an EResult. Outbox rows go in through QueueMessages,
 * come out through DueMessages and stay due until MarkDelivered or MarkAttemptFailed changes them.
 * At startup, TakeServiceLock belongs before RemoveLeftovers, which deletes files.
 */
#include "HostStore.h"

#include "UnixTime.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <regex>
#include <set>
#include <sqlite3.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace {

// Portable SQL: BIGINT for times and sizes, TEXT for names; the outbox's id column is the one
// place PostgreSQL needs its own spelling (BIGSERIAL or an identity column).
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (
  name TEXT PRIMARY KEY,
  password_hash TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS tours (
  viewer_id TEXT PRIMARY KEY,
  key_hash TEXT NOT NULL UNIQUE,
  owner TEXT NOT NULL REFERENCES users(name) ON DELETE CASCADE,
  title TEXT NOT NULL,
  width INTEGER NOT NULL,
  height INTEGER NOT NULL,
  movie_bytes BIGINT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS tours_owner ON tours(owner);
CREATE TABLE IF NOT EXISTS outbox (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  viewer_id TEXT NOT NULL,
  sender TEXT NOT NULL,
  recipient TEXT NOT NULL,
  message TEXT NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  next_attempt_at BIGINT NOT NULL,
  last_error TEXT,
  delivered_at BIGINT
);
CREATE INDEX IF NOT EXISTS outbox_due ON outbox(delivered_at, next_attempt_at);
)sql";

} // namespace

// A prepared statement, finalised when it goes out of scope.
class CHostStore::CStatement {
public:
  // A failed prepare is remembered as a null statement rather than reported here: Bind then does
  // nothing and Step answers SQLITE_ERROR, so a chain of calls needs one check at its end.
  CStatement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
      m_statement = nullptr;
  }
  ~CStatement() { sqlite3_finalize(m_statement); }
  // A copy would finalise the same statement twice.
  CStatement(const CStatement&) = delete;
  CStatement& operator=(const CStatement&) = delete;

  bool Ok() const { return m_statement != nullptr; }
  // Parameters count from 1, while the columns read by Text and Int count from 0. SQLITE_TRANSIENT
  // makes SQLite take its own copy, so text may go away before Step.
  CStatement& Bind(int index, const std::string& text) {
    if (m_statement)
      sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  CStatement& Bind(int index, std::int64_t value) {
    if (m_statement)
      sqlite3_bind_int64(m_statement, index, value);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE, or an error code.
  int Step() { return m_statement ? sqlite3_step(m_statement) : SQLITE_ERROR; }
  // For statements that return no rows: a broken constraint, a busy database and a failed prepare
  // all give false.
  bool Run() { return Step() == SQLITE_DONE; }
  // A NULL column reads as an empty string. The length comes from SQLite, not from a terminating
  // zero, so text with a zero byte inside is returned whole.
  std::string Text(int column) const {
    const auto* text = sqlite3_column_text(m_statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)))
                : std::string();
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(m_statement, column); }

private:
  sqlite3_stmt* m_statement = nullptr;
};

// The database is closed before the lock is let go, so a service that takes the lock next does not
// overlap with this connection.
CHostStore::~CHostStore() {
  sqlite3_close(m_db);
  if (m_nLockFd >= 0)
    ::close(m_nLockFd);
}

// Takes no lock itself: apart from Open, its callers already hold m_mutex, and locking that again
// from the same thread would hang or worse, as std::mutex is not recursive.
bool CHostStore::Execute(const char* sql) {
  return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool CHostStore::Open(const std::string& dataFolder, std::string& error) {
  std::error_code ec;
  // The absolute form keeps later paths right even if the working directory changes. Started in
  // /srv, "x/../data/" becomes "/srv/data/", and the trailing slash goes next because the other
  // paths add their own.
  m_strFolder = std::filesystem::absolute(dataFolder, ec).lexically_normal().string();
  if (!m_strFolder.empty() && m_strFolder.back() == '/')
    m_strFolder.pop_back();
  // Has to be asked before the loop below creates the folder; afterwards the answer would be that
  // it exists.
  const bool made = !std::filesystem::exists(m_strFolder, ec);
  for (const std::string& folder : {m_strFolder, m_strFolder + "/tours", MailFolder()}) {
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      error = "cannot create the folder " + folder + ": " + ec.message();
      return false;
    }
  }
  // A data folder made here holds password hashes and everything users uploaded: the service's
  // own. One that existed keeps the mode its owner gave it.
  if (made)
    std::filesystem::permissions(m_strFolder, std::filesystem::perms::owner_all, ec);
  const std::string path = m_strFolder + "/service.db";
  if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails, and that one holds the
    // reason; it is null only when there was no memory for it. The destructor closes it either
    // way.
    error = "cannot open the database " + path + ": " + (m_db ? sqlite3_errmsg(m_db) : "out of memory");
    return false;
  }
  // Another process may be writing to the same file; a statement then retries for up to 5 seconds
  // before it fails as busy.
  sqlite3_busy_timeout(m_db, 5000);
  if (!Execute("PRAGMA journal_mode=WAL") || !Execute("PRAGMA foreign_keys=ON") ||
      !Execute("PRAGMA synchronous=NORMAL") || !Execute(kSchema)) {
    error = "cannot prepare the database " + path + ": " + sqlite3_errmsg(m_db);
    return false;
  }
  return true;
}

std::string CHostStore::MoviePath(const std::string& viewerId) const {
  return m_strFolder + "/tours/" + viewerId + ".swf";
}

std::string CHostStore::MailFolder() const {
  return m_strFolder + "/mail";
}

std::string CHostStore::LastError() {
  std::lock_guard lock(m_mutex);
  return m_db ? sqlite3_errmsg(m_db) : "the database is not open";
}

CHostStore::EResult CHostStore::AddUser(const std::string& name, const std::string& passwordHash) {
  std::lock_guard lock(m_mutex);
  // "Ann" and "ann" would be two accounts a person cannot tell apart: a name is taken in any
  // letter case. The look and the insert are one transaction, so two commands at once cannot
  // both pass the look. (Names are ASCII: lower() does the same here as in PostgreSQL.)
  if (!Execute("BEGIN IMMEDIATE"))
    return EResult::kFailed;
  CStatement taken(m_db, "SELECT 1 FROM users WHERE lower(name) = lower(?)");
  const int looked = taken.Bind(1, name).Step();
  // SQLITE_DONE means no row matched, so the name is free. A row means it is taken, and anything
  // else is a database error.
  if (looked != SQLITE_DONE) {
    Execute("ROLLBACK");
    return looked == SQLITE_ROW ? EResult::kExists : EResult::kFailed;
  }
  CStatement insert(m_db, "INSERT INTO users (name, password_hash, created_at) VALUES (?, ?, ?)");
  if (!insert.Bind(1, name).Bind(2, passwordHash).Bind(3, UnixNow()).Run() || !Execute("COMMIT")) {
    // A COMMIT that fails as busy leaves the transaction open, and the next BEGIN on this
    // connection would then fail. When nothing is open, the extra ROLLBACK just returns an error
    // that is ignored.
    Execute("ROLLBACK");
    return EResult::kFailed;
  }
  return EResult::kDone;
}

CHostStore::EResult CHostStore::SetPassword(const std::string& name, const std::string& passwordHash) {
  std::lock_guard lock(m_mutex);
  CStatement update(m_db, "UPDATE users SET password_hash = ? WHERE name = ?");
  if (!update.Bind(1, passwordHash).Bind(2, name).Run())
    return EResult::kFailed;
  // The count is of rows matched, so setting the same hash again still gives kDone. The name has
  // to match in letter case, unlike the check in AddUser.
  return sqlite3_changes(m_db) == 1 ? EResult::kDone : EResult::kMissing;
}

CHostStore::EResult CHostStore::DeleteUser(const std::string& name, std::vector<std::string>& viewerIds) {
  viewerIds.clear();
  std::lock_guard lock(m_mutex);
  if (!Execute("BEGIN IMMEDIATE"))
    return EResult::kFailed;
  // The ids are read before the delete, since the cascade removes the rows that hold them. The
  // write lock taken by BEGIN IMMEDIATE keeps another process from adding a tour in between that
  // would be missing from the list.
  CStatement tours(m_db, "SELECT viewer_id FROM tours WHERE owner = ?");
  tours.Bind(1, name);
  int step = 0;
  while ((step = tours.Step()) == SQLITE_ROW)
    viewerIds.push_back(tours.Text(0));
  CStatement remove(m_db, "DELETE FROM users WHERE name = ?");
  // An id list cut short by an error cancels the delete; otherwise the caller would not learn of
  // some movie files it has to remove.
  if (step != SQLITE_DONE || !remove.Bind(1, name).Run()) {
    Execute("ROLLBACK");
    viewerIds.clear();
    return EResult::kFailed;
  }
  // Rows removed by the cascade are not counted: an account with five tours still gives 1 here.
  const bool removed = sqlite3_changes(m_db) == 1;
  if (!Execute("COMMIT")) {
    Execute("ROLLBACK");
    // The account still exists, so the caller must not be given movies to delete.
    viewerIds.clear();
    return EResult::kFailed;
  }
  return removed ? EResult::kDone : EResult::kMissing;
}

bool CHostStore::ListUsers(std::vector<CUserSummary>& users) {
  users.clear();
  std::lock_guard lock(m_mutex);
  // The left join keeps accounts without tours. Two movies of 300 and 500 bytes give a count of 2
  // and a sum of 800; an account with none gives one row of NULLs, which COUNT skips and COALESCE
  // turns into 0.
  CStatement select(m_db, "SELECT u.name, u.created_at, COUNT(t.viewer_id), COALESCE(SUM(t.movie_bytes), 0) "
                          "FROM users u LEFT JOIN tours t ON t.owner = u.name "
                          "GROUP BY u.name, u.created_at ORDER BY u.name");
  int step = 0;
  while ((step = select.Step()) == SQLITE_ROW)
    users.push_back({select.Text(0), select.Int(1), static_cast<int>(select.Int(2)), select.Int(3)});
  return step == SQLITE_DONE;
}

// Leaves hash untouched when it returns false, which a database error causes as well as an unknown
// name.
bool CHostStore::FindPasswordHash(const std::string& name, std::string& hash) {
  std::lock_guard lock(m_mutex);
  CStatement select(m_db, "SELECT password_hash FROM users WHERE name = ?");
  if (select.Bind(1, name).Step() != SQLITE_ROW)
    return false;
  hash = select.Text(0);
  return true;
}

// Fails when the viewer id or key hash is already recorded, or when the owner is not an existing
// account, through the table's constraints.
bool CHostStore::AddTour(const CTourRecord& tour) {
  std::lock_guard lock(m_mutex);
  CStatement insert(m_db, "INSERT INTO tours (viewer_id, key_hash, owner, title, width, height, movie_bytes, "
                          "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  return insert.Bind(1, tour.m_strViewerId)
      .Bind(2, tour.m_strKeyHash)
      .Bind(3, tour.m_strOwner)
      .Bind(4, tour.m_strTitle)
      .Bind(5, std::int64_t{tour.m_nWidth})
      .Bind(6, std::int64_t{tour.m_nHeight})
      .Bind(7, tour.m_nMovieBytes)
      .Bind(8, tour.m_nCreated)
      .Run();
}

bool CHostStore::FindTour(const char* column, const std::string& value, CTourRecord& tour) {
  std::lock_guard lock(m_mutex);
  // A column name cannot be a bound parameter, so it is joined into the SQL; the value is still
  // bound. Both columns used are unique, so one step finds the only match.
  const std::string sql = std::string("SELECT viewer_id, key_hash, owner, title, width, height, movie_bytes, "
                                      "created_at FROM tours WHERE ") +
                          column + " = ?";
  CStatement select(m_db, sql.c_str());
  if (select.Bind(1, value).Step() != SQLITE_ROW)
    return false;
  // Filled by position: the SELECT list, these reads and the field order of CTourRecord have to
  // change together.
  tour = {select.Text(0),
          select.Text(1),
          select.Text(2),
          select.Text(3),
          static_cast<int>(select.Int(4)),
          static_cast<int>(select.Int(5)),
          select.Int(6),
          select.Int(7)};
  return true;
}

bool CHostStore::FindTourByViewerId(const std::string& viewerId, CTourRecord& tour) {
  return FindTour("viewer_id", viewerId, tour);
}

bool CHostStore::FindTourByKeyHash(const std::string& keyHash, CTourRecord& tour) {
  return FindTour("key_hash", keyHash, tour);
}

// On false the list may be incomplete, so it must not be used to decide what to delete.
bool CHostStore::AllViewerIds(std::vector<std::string>& viewerIds) {
  viewerIds.clear();
  std::lock_guard lock(m_mutex);
  CStatement select(m_db, "SELECT viewer_id FROM tours");
  int step = 0;
  while ((step = select.Step()) == SQLITE_ROW)
    viewerIds.push_back(select.Text(0));
  return step == SQLITE_DONE;
}

bool CHostStore::QueueMessages(const std::vector<COutboxMessage>& messages) {
  std::lock_guard lock(m_mutex);
  if (!Execute("BEGIN IMMEDIATE"))
    return false;
  // One time for the whole batch, which makes its messages due at once. The id, the attempt count
  // and the delivery time come from the table, not from the structs passed in.
  const std::int64_t now = UnixNow();
  for (const COutboxMessage& message : messages) {
    CStatement insert(m_db, "INSERT INTO outbox (viewer_id, sender, recipient, message, next_attempt_at) "
                            "VALUES (?, ?, ?, ?, ?)");
    if (!insert.Bind(1, message.m_strViewerId)
             .Bind(2, message.m_strSender)
             .Bind(3, message.m_strRecipient)
             .Bind(4, message.m_strText)
             .Bind(5, now)
             .Run()) {
      Execute("ROLLBACK");
      return false;
    }
  }
  if (Execute("COMMIT"))
    return true;
  Execute("ROLLBACK");
  return false;
}

// Reading does not claim a message: until its outcome is recorded, the next call returns it again.
bool CHostStore::DueMessages(std::int64_t now, int limit, std::vector<COutboxMessage>& messages) {
  messages.clear();
  std::lock_guard lock(m_mutex);
  CStatement select(m_db, "SELECT id, viewer_id, sender, recipient, message, attempts FROM outbox "
                          "WHERE delivered_at IS NULL AND next_attempt_at <= ? ORDER BY id LIMIT ?");
  select.Bind(1, now).Bind(2, std::int64_t{limit});
  int step = 0;
  while ((step = select.Step()) == SQLITE_ROW)
    messages.push_back({select.Int(0), select.Text(1), select.Text(2), select.Text(3), select.Text(4),
                        static_cast<int>(select.Int(5))});
  return step == SQLITE_DONE;
}

// The successful try counts too: two failures and then a delivery leave attempts at 3. An id that
// matches no row still gives true.
bool CHostStore::MarkDelivered(std::int64_t id, std::int64_t now) {
  std::lock_guard lock(m_mutex);
  CStatement update(m_db, "UPDATE outbox SET delivered_at = ?, attempts = attempts + 1, last_error = NULL "
                          "WHERE id = ?");
  return update.Bind(1, now).Bind(2, id).Run();
}

bool CHostStore::MarkAttemptFailed(std::int64_t id, std::int64_t nextAttempt, const std::string& error) {
  std::lock_guard lock(m_mutex);
  CStatement update(m_db, "UPDATE outbox SET attempts = attempts + 1, next_attempt_at = ?, last_error = ? "
                          "WHERE id = ?");
  return update.Bind(1, nextAttempt).Bind(2, error).Bind(3, id).Run();
}

// Gives -1 when the count cannot be read, so 0 does mean an empty queue.
int CHostStore::PendingMessageCount() {
  std::lock_guard lock(m_mutex);
  CStatement select(m_db, "SELECT COUNT(*) FROM outbox WHERE delivered_at IS NULL");
  return select.Step() == SQLITE_ROW ? static_cast<int>(select.Int(0)) : -1;
}

// Zero lies before any current time, so DueMessages picks these up on its next call; their attempt
// counts and last errors stay.
bool CHostStore::RetryPendingNow() {
  std::lock_guard lock(m_mutex);
  return Execute("UPDATE outbox SET next_attempt_at = 0 WHERE delivered_at IS NULL");
}

bool IsValidUserName(const std::string& name) {
  if (name.empty() || name.size() > 64)
    return false;
  // Explicit ranges rather than isalnum, so the locale has no say and the bytes of non-ASCII
  // letters are refused. The case-blind lookup in AddUser relies on names being ASCII.
  for (const char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
          c == '_' || c == '@' || c == '-'))
      return false;
  return true;
}

// The general check runs first and refuses an empty name, which front() could not be called on.
bool IsValidNewUserName(const std::string& name) {
  // A name that starts with "-" reads like an option on a command line.
  return IsValidUserName(name) && name.front() != '-';
}

bool CHostStore::TakeServiceLock(std::string& error) {
  const std::string path = m_strFolder + "/serve.lock";
  // The lock belongs to the open file, not to its existence: the system drops it when the process
  // ends, even in a crash, so a leftover serve.lock blocks nobody. O_CLOEXEC keeps a program
  // started from here from inheriting the descriptor and holding the lock on.
  m_nLockFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (m_nLockFd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  // LOCK_NB makes a second service fail at once with EWOULDBLOCK instead of waiting for the first
  // to end.
  if (::flock(m_nLockFd, LOCK_EX | LOCK_NB) != 0) {
    error = errno == EWOULDBLOCK ? "another slidewright-hostd serves " + m_strFolder
                                 : "cannot lock " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

int CHostStore::RemoveLeftovers() {
  int removed = 0;
  std::vector<std::string> ids;
  // Without the full list, recorded movies would look like leftovers, so nothing is removed.
  if (!AllViewerIds(ids))
    return 0;
  const std::set<std::string> known(ids.begin(), ids.end());
  std::error_code ec;
  // In tours/, only the movies of recorded publications: a movie whose record never came (the
  // service stopped in between) and the temporary files of interrupted writes go.
  for (const auto& entry : std::filesystem::directory_iterator(m_strFolder + "/tours", ec)) {
    const std::string name = entry.path().filename().string();
    // The last four characters are the extension: "abc.swf" is looked up as "abc", while
    // "abc.swf.tmp" fails the ending test and goes.
    if (!(name.ends_with(".swf") && known.count(name.substr(0, name.size() - 4)))) {
      std::error_code ignored;
      // A file that cannot be removed is not counted and stays for the next start to try.
      removed += std::filesystem::remove(entry.path(), ignored) ? 1 : 0;
    }
  }
  // In mail/, the temporary files of messages being written (N.eml.XXXXXX); the messages
  // themselves stay.
  static const std::regex temporary("[0-9]+\\.eml\\.[A-Za-z0-9]{6}");
  for (const auto& entry : std::filesystem::directory_iterator(MailFolder(), ec)) {
    // The whole name has to match: "12.eml.a1B2c3" goes, "12.eml" stays.
    if (std::regex_match(entry.path().filename().string(), temporary)) {
      std::error_code ignored;
      removed += std::filesystem::remove(entry.path(), ignored) ? 1 : 0;
    }
  }
  return removed;
}
