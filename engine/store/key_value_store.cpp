#include "engine/store/key_value_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>

namespace wrapple {

namespace {

// Finalizes on every exit path, so an early return never leaks a statement (an unfinalized
// statement also keeps sqlite3_close from releasing the file).
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Explicit lengths: the text is bound as-is, never scanned for a terminator.
bool BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  if (text.size() > static_cast<size_t>(INT_MAX)) return false;
  return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                           SQLITE_STATIC) == SQLITE_OK;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

constexpr int kBusyTimeoutMs = 2000;

}  // namespace

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() {
  sqlite3_close_v2(db_);
}

bool KeyValueStore::Open(const std::string& path) {
  // Reopening switches files; staged writes stay and go to the new file on the next Save.
  sqlite3_close_v2(db_);
  db_ = nullptr;

  // SQLite would take an empty name as a throwaway temporary file, silently losing every save.
  if (path.empty()) {
    lastError_ = "cannot open store: no file name given";
    return false;
  }

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](const std::string& what) {
    lastError_ = "cannot open store '" + path + "': " + what;
    if (db != nullptr) lastError_ += std::string(" (") + sqlite3_errmsg(db) + ")";
    // Back to memory only; the half-set-up connection must not be used for saves.
    sqlite3_close_v2(db);
    db_ = nullptr;
    return false;
  };
  if (rc != SQLITE_OK) return fail("open failed");
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  // A read first: a file that is not a database fails here, before any statement could write.
  db_ = db;
  if (!Exec("SELECT count(*) FROM sqlite_master")) return fail("not a readable database");
  if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL") ||
      !Exec("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)")) {
    return fail("setup failed");
  }

  std::map<std::string, std::string> loaded;
  Statement select(db, "SELECT key, value FROM kv");
  if (!select) return fail("reading keys failed");
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    loaded[ColumnText(select.get(), 0)] = ColumnText(select.get(), 1);
  }
  if (rc != SQLITE_DONE) return fail("reading keys failed");

  saved_ = std::move(loaded);
  lastError_.clear();
  return true;
}

bool KeyValueStore::HasKey(const std::string& key) const {
  auto staged =
      std::find_if(staged_.begin(), staged_.end(), [&](const Staged& s) { return s.key == key; });
  if (staged != staged_.end()) return !staged->erase;
  return saved_.count(key) != 0;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) const {
  auto staged =
      std::find_if(staged_.begin(), staged_.end(), [&](const Staged& s) { return s.key == key; });
  if (staged != staged_.end()) return staged->erase ? fallback : staged->value;
  auto found = saved_.find(key);
  return found != saved_.end() ? found->second : fallback;
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
  // A key staged twice keeps its first position, so it is written once with its latest value.
  auto staged =
      std::find_if(staged_.begin(), staged_.end(), [&](const Staged& s) { return s.key == key; });
  if (staged != staged_.end()) {
    staged->value = value;
    staged->erase = false;
    return;
  }
  staged_.push_back({key, value, false});
}

void KeyValueStore::DeleteKey(const std::string& key) {
  auto staged =
      std::find_if(staged_.begin(), staged_.end(), [&](const Staged& s) { return s.key == key; });
  if (staged != staged_.end()) {
    staged->value.clear();
    staged->erase = true;
    return;
  }
  if (saved_.count(key) != 0) staged_.push_back({key, "", true});
}

bool KeyValueStore::Save() {
  if (staged_.empty()) return true;

  if (db_ != nullptr) {
    if (!Exec("BEGIN IMMEDIATE")) {
      lastError_ = "save failed: " + lastError_;
      return false;
    }
    auto rollback = [&](const std::string& what) {
      // Read the reason before ROLLBACK replaces it.
      lastError_ = "save failed: " + what + ": " + sqlite3_errmsg(db_);
      if (sqlite3_get_autocommit(db_) == 0)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    };
    Statement upsert(db_,
                     "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    if (!upsert) return rollback("preparing write");
    Statement erase(db_, "DELETE FROM kv WHERE key = ?1");
    if (!erase) return rollback("preparing delete");

    for (const Staged& s : staged_) {
      sqlite3_stmt* stmt = s.erase ? erase.get() : upsert.get();
      sqlite3_reset(stmt);
      if (!BindText(stmt, 1, s.key) || (!s.erase && !BindText(stmt, 2, s.value))) {
        return rollback("binding key '" + s.key + "'");
      }
      if (sqlite3_step(stmt) != SQLITE_DONE) return rollback("writing key '" + s.key + "'");
    }
    // Statements must be done before COMMIT, or it would wait on them.
    sqlite3_reset(upsert.get());
    sqlite3_reset(erase.get());
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      return rollback("commit");
    }
    lastError_.clear();
  }

  // Taken out first: a listener that stages new writes adds them for the next Save.
  std::vector<Staged> written = std::move(staged_);
  staged_.clear();
  for (Staged& s : written) {
    if (s.erase) {
      saved_.erase(s.key);
    } else {
      saved_[s.key] = s.value;
    }
  }
  // A copy, so a listener that replaces itself is not destroyed while it runs.
  WriteListener listener = listener_;
  if (listener) {
    for (const Staged& s : written) {
      if (!s.erase) listener(s.key, s.value);
    }
  }
  return true;
}

bool KeyValueStore::BackupTo(const std::string& path) {
  if (db_ == nullptr) {
    lastError_ = "backup failed: the store is not open";
    return false;
  }
  sqlite3* copy = nullptr;
  if (sqlite3_open_v2(path.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    lastError_ = "backup failed: cannot create '" + path + "': " + sqlite3_errmsg(copy);
    sqlite3_close_v2(copy);
    return false;
  }
  sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main");
  int rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
  if (backup) sqlite3_backup_finish(backup);
  bool ok = rc == SQLITE_DONE;
  if (!ok) lastError_ = "backup to '" + path + "' failed: " + sqlite3_errmsg(copy);
  sqlite3_close_v2(copy);
  return ok;
}

std::vector<std::pair<std::string, std::string>> KeyValueStore::All() const {
  std::map<std::string, std::string> merged = saved_;
  for (const Staged& s : staged_) {
    if (s.erase) {
      merged.erase(s.key);
    } else {
      merged[s.key] = s.value;
    }
  }
  return {merged.begin(), merged.end()};
}

bool KeyValueStore::Exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  lastError_ = message != nullptr ? message : sqlite3_errmsg(db_);
  sqlite3_free(message);
  return false;
}

}  // namespace wrapple
