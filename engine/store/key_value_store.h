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
class KeyValueStore {
 public:
  // Called once per key that a successful Save() wrote, in the order the keys were staged.
  using WriteListener = std::function<void(const std::string& key, const std::string& value)>;

  KeyValueStore();  // works in memory only until Open() succeeds
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Opens (creating if needed) the store file and reads its keys. On failure the store keeps
  // working in memory, LastError() says why, and the result is false.
  bool Open(const std::string& path);
  bool IsOpen() const { return db_ != nullptr; }

  // Reads see staged values before saved ones.
  bool HasKey(const std::string& key) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;

  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);

  // Commits all staged writes in staging order in one transaction that is on disk when this
  // returns. False (staged writes kept for the next try) when the file could not be written.
  bool Save();

  // Copies the saved state (staged writes not included) into a new database file at `path`,
  // whole and consistent; false with LastError() when the store is not open or the copy
  // failed.
  bool BackupTo(const std::string& path);

  void SetWriteListener(WriteListener listener) { listener_ = std::move(listener); }

  // Every key with its current value, sorted by key.
  std::vector<std::pair<std::string, std::string>> All() const;

  const std::string& LastError() const { return lastError_; }

 private:
  struct Staged {
    std::string key;
    std::string value;
    bool erase = false;
  };

  bool Exec(const char* sql);

  sqlite3* db_ = nullptr;
  std::map<std::string, std::string> saved_;
  std::vector<Staged> staged_;
  WriteListener listener_;
  std::string lastError_;
};

}  // namespace wrapple
