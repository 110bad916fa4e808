#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace wrapple {

// The game's persistent key-value store, kept in one SQLite file.
// Writes are staged in memory and reach the file only through Save(), which commits every staged
// key in one durable transaction: a crash never leaves a mix of old and new values.
//
// Every failure is told to the error listener. A file that is not a readable store (not a
// database, damaged, a table of another shape, a directory) is moved aside as
// "<file>.broken-<UTC time>" and a new store is made in its place, holding whatever could still
// be read from the old one; a file that cannot be written (read-only, disk full) is left alone
// and each save says it failed, keeping its writes staged for the next try.
class KeyValueStore {
 public:
  // Called once per key that a successful Save() wrote, in the order the keys were staged.
  using WriteListener = std::function<void(const std::string& key, const std::string& value)>;
  // Called for each failure; `op` is "open" or "save".
  using ErrorListener = std::function<void(const std::string& op, const std::string& error)>;

  KeyValueStore();  // works in memory only until Open() is called
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Opens (creating if needed) the store file and reads its keys. False when there is no
  // usable file: the store then keeps working in memory, LastError() says why, and each Save()
  // tries the file again. True also when a broken file was moved aside for a new one.
  bool Open(const std::string& path);
  bool IsOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }
  // Where the last broken file went; empty when none was moved aside.
  const std::string& movedAsideTo() const { return movedAside_; }

  // Reads see staged values before saved ones.
  bool HasKey(const std::string& key) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;

  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);

  // Commits all staged writes in staging order in one transaction that is on disk when this
  // returns. False (staged writes kept for the next try) when the file could not be written.
  // A store that was never given a file keeps everything in memory and always succeeds.
  bool Save();

  // Copies the saved state (staged writes not included) into a new database file at `path`,
  // whole and consistent; false with LastError() when the store is not open or the copy
  // failed.
  bool BackupTo(const std::string& path);

  void SetWriteListener(WriteListener listener) { listener_ = std::move(listener); }
  void SetErrorListener(ErrorListener listener) { errorListener_ = std::move(listener); }
  // The clock that names moved-aside files, in seconds since 1970 (the system clock unless set).
  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

  // Every key with its current value, sorted by key.
  std::vector<std::pair<std::string, std::string>> All() const;

  const std::string& LastError() const { return lastError_; }

 private:
  struct Staged {
    std::string key;
    std::string value;
    bool erase = false;
  };

  // How an attempt to open the file ended.
  enum class OpenResult { Open, Unwritable, Broken };
  // Opens path_ into db_ and reads its keys into `rows` (as many as could be read).
  OpenResult TryOpen(std::map<std::string, std::string>& rows);
  // Opens the file, moving a broken one aside (and saying so); the keys read from it are staged
  // for the new file. False with LastError() set when no file can be used.
  bool OpenOrReplace();
  // Renames the store file and its companions; false when the name could not be moved.
  bool MoveAside();
  bool Commit();
  void Report(const std::string& op, const std::string& error);
  void Close();
  bool Exec(const char* sql);

  sqlite3* db_ = nullptr;
  std::string path_;
  std::string movedAside_;
  std::map<std::string, std::string> saved_;
  std::vector<Staged> staged_;
  WriteListener listener_;
  ErrorListener errorListener_;
  std::function<double()> clock_;
  std::string lastError_;
  int lastCode_ = 0;  // SQLite's result code of the last failure
};

}  // namespace wrapple
