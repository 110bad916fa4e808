#include "engine/store/key_value_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <filesystem>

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

// Result codes that say the file is not a store we can read, as opposed to one we may not
// write (permissions, a full disk, a lock held elsewhere).
bool MeansBroken(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
         primary == SQLITE_ERROR;
}

// "20260101T000000Z"
std::string UtcStamp(double seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// The files SQLite keeps beside a database.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

}  // namespace

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() {
  Close();
}

void KeyValueStore::Close() {
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void KeyValueStore::Report(const std::string& op, const std::string& error) {
  lastError_ = error;
  if (errorListener_) errorListener_(op, error);
}

bool KeyValueStore::Open(const std::string& path, Durability durability) {
  // Reopening switches files; staged writes stay and go to the new file on the next Save.
  Close();
  path_ = path;
  durability_ = durability;
  movedAside_.clear();
  saved_.clear();
  // SQLite would take an empty name as a throwaway temporary file, silently losing every save.
  if (path.empty()) {
    Report("open", "cannot open store: no file name given");
    return false;
  }
  if (OpenOrReplace()) return true;
  Report("open", lastError_);
  return false;
}

bool KeyValueStore::OpenOrReplace() {
  std::map<std::string, std::string> rows;
  OpenResult result = TryOpen(rows);
  if (result == OpenResult::Open) {
    saved_ = std::move(rows);
    lastError_.clear();
    return true;
  }
  const std::string why = lastError_;
  if (result == OpenResult::Unwritable) {
    // A store we may read but not write still shows the player's progress.
    for (auto& [key, value] : rows) saved_[key] = value;
    lastError_ = "cannot open store '" + path_ + "': " + why;
    return false;
  }
  if (!MoveAside()) {
    for (auto& [key, value] : rows) saved_[key] = value;
    lastError_ = "store '" + path_ + "' is not readable (" + why +
                 ") and cannot be moved aside: " + lastError_;
    return false;
  }
  // What could still be read goes into the new file with the next save; nothing readable is
  // lost. Keys staged since (newer values) win over the old file's.
  for (auto& [key, value] : rows) {
    saved_.erase(key);
    if (!HasKey(key)) staged_.push_back({key, value, false});
  }
  std::map<std::string, std::string> fresh;
  if (TryOpen(fresh) != OpenResult::Open) {
    lastError_ = "store '" + path_ + "' was not readable (" + why + "), moved aside to '" +
                 movedAside_ + "', and a new one cannot be made: " + lastError_;
    return false;
  }
  for (auto& [key, value] : fresh) saved_[key] = value;
  const std::string moved =
      "store '" + path_ + "' was not readable (" + why + "); moved aside to '" + movedAside_ +
      "' and a new store made, keeping " + std::to_string(rows.size()) + " keys that could be read";
  Report("open", moved);
  lastError_ = moved;
  return true;
}

KeyValueStore::OpenResult KeyValueStore::TryOpen(std::map<std::string, std::string>& rows) {
  Close();
  std::error_code ec;
  if (std::filesystem::is_directory(path_, ec)) {
    lastError_ = "a directory is in its place";
    return OpenResult::Broken;
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  db_ = db;
  if (rc != SQLITE_OK) {
    lastCode_ = rc;
    lastError_ = std::string("open failed (") + sqlite3_errstr(rc) + ")";
    Close();
    return OpenResult::Unwritable;
  }
  auto fail = [&](const std::string& what) {
    lastCode_ = sqlite3_extended_errcode(db_);
    lastError_ = what + " (" + sqlite3_errmsg(db_) + ")";
    // Back to memory only; the half-set-up connection must not be used for saves.
    Close();
    return MeansBroken(lastCode_) ? OpenResult::Broken : OpenResult::Unwritable;
  };
  auto broken = [&](const std::string& what) {
    lastCode_ = SQLITE_CORRUPT;
    lastError_ = what;
    Close();
    return OpenResult::Broken;
  };
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  // Reads first: a file that is not a database fails here, before any statement could write,
  // and a store we may not write is still read.
  if (!Exec("SELECT count(*) FROM sqlite_master")) return fail("not a readable database");
  std::string type;
  {
    Statement shape(db_, "SELECT type FROM sqlite_master WHERE name = 'kv'");
    if (!shape) return fail("not a readable database");
    rc = sqlite3_step(shape.get());
    if (rc == SQLITE_ROW) type = ColumnText(shape.get(), 0);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail("not a readable database");
  }
  if (!type.empty() && type != "table") return broken("'kv' is a " + type + ", not a table");
  if (type == "table") {
    // Our table is exactly (key TEXT PRIMARY KEY, value TEXT NOT NULL); any other shape would
    // fail the first save, long after the keys were read.
    Statement columns(db_, "PRAGMA table_info(kv)");
    if (!columns) return fail("not a readable database");
    std::vector<std::string> names;
    bool textKey = false;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
      names.push_back(ColumnText(columns.get(), 1));
      if (names.back() == "key")
        textKey =
            ColumnText(columns.get(), 2) == "TEXT" && sqlite3_column_int(columns.get(), 5) == 1;
    }
    if (rc != SQLITE_DONE) return fail("not a readable database");
    const bool ours = names == std::vector<std::string>{"key", "value"} && textKey;
    // The rows that read as keys and values are worth keeping, whatever the table's shape.
    Statement select(db_, "SELECT key, value FROM kv");
    if (select) {
      while ((rc = sqlite3_step(select.get())) == SQLITE_ROW)
        rows[ColumnText(select.get(), 0)] = ColumnText(select.get(), 1);
      if (ours && rc != SQLITE_DONE) return fail("reading keys failed");
    }
    if (!ours) return broken("its table has another shape");
  }
  {
    // Damage in pages the reads did not touch would surface only at a later save.
    Statement check(db_, "PRAGMA quick_check");
    if (!check) return fail("checking the file failed");
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return fail("checking the file failed");
    const std::string verdict = ColumnText(check.get(), 0);
    if (verdict != "ok") return broken("damaged: " + verdict);
  }
  // A throwaway store says so before its journal is chosen, which would flush otherwise. Its
  // journal stays in memory: a save then makes and removes no journal files, and there is
  // nothing to replay after a crash the store is not kept past anyway.
  const bool throwaway = durability_ == Durability::Throwaway;
  if ((throwaway && !Exec("PRAGMA synchronous=OFF")) ||
      !Exec(throwaway ? "PRAGMA journal_mode=MEMORY" : "PRAGMA journal_mode=WAL") ||
      (!throwaway && !Exec("PRAGMA synchronous=FULL")) ||
      !Exec("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)")) {
    return fail("setup failed");
  }
  return OpenResult::Open;
}

bool KeyValueStore::MoveAside() {
  Close();
  namespace fs = std::filesystem;
  const double now = clock_ ? clock_() : static_cast<double>(std::time(nullptr));
  const std::string base = path_ + ".broken-" + UtcStamp(now);
  std::string target = base;
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(target, ec)) && n < 1000; ++n)
    target = base + "-" + std::to_string(n);
  fs::rename(path_, target, ec);
  if (ec) {
    lastError_ = ec.message();
    return false;
  }
  // A journal left beside the old file would be replayed into the new one.
  for (const char* companion : kCompanions) {
    std::error_code ignored;
    if (fs::exists(fs::symlink_status(path_ + companion, ignored)))
      fs::rename(path_ + companion, target + companion, ignored);
    if (fs::exists(fs::symlink_status(path_ + companion, ignored)))
      fs::remove(path_ + companion, ignored);
  }
  movedAside_ = target;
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

  if (!path_.empty()) {
    auto failed = [&](const std::string& why) {
      Report("save", "save failed, " + std::to_string(staged_.size()) +
                         " keys kept for the next try: " + why);
      return false;
    };
    // A file that could not be opened is tried again: the disk may have room now.
    if (db_ == nullptr && !OpenOrReplace()) return failed(lastError_);
    if (!Commit()) {
      const std::string why = lastError_;
      const int primary = lastCode_ & 0xff;
      if (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB) return failed(why);
      // Damage found only now: move the file aside and write everything to a new one.
      for (auto& [key, value] : saved_)
        if (!HasKey(key)) staged_.push_back({key, value, false});
      if (!MoveAside()) return failed(why + "; " + lastError_);
      if (!OpenOrReplace() || !Commit()) return failed(why + "; " + lastError_);
      Report("save", "store '" + path_ + "' was damaged (" + why + "); moved aside to '" +
                         movedAside_ + "' and everything written to a new store");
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

bool KeyValueStore::Commit() {
  if (!Exec("BEGIN IMMEDIATE")) {
    lastCode_ = sqlite3_extended_errcode(db_);
    return false;
  }
  auto rollback = [&](const std::string& what) {
    // Read the reason before ROLLBACK replaces it.
    lastCode_ = sqlite3_extended_errcode(db_);
    lastError_ = what + ": " + sqlite3_errmsg(db_);
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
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
