/*
 * Moves the player's progress between the key-value store and one JSON document. Export copies
 * each progress key the store has into the document and puts it in place through WriteWhole.
 * Import goes the other way in a fixed order: size check, reading, ReadDocument, opening the
 * store, backup, and only then the first change to a key. Both return an exit code and report on
 * the streams they are given. Datacontroller's key list decides what counts as progress and in
 * which order it is handled.
 */
#include "app/progress_transfer.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "data/datacontroller.h"
#include "engine/config.h"
#include "engine/store/key_value_store.h"

namespace wrapple::progress {

namespace fs = std::filesystem;

namespace {

// Writes to a neighbour file first and renames it over the target, so a failed write leaves the
// previous file as it was.
bool WriteWhole(const std::string& file, const std::string& text, std::string& error) {
  const std::string aside = file + ".new";
  {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    out << text;
    // A file that could not be opened is caught here too, because the stream stays failed through
    // the insertion and the flush.
    if (!out.flush()) {
      error = "cannot write " + aside;
      return false;
    }
  }
  std::error_code ec;
  fs::rename(aside, file, ec);
  if (ec) {
    // The message is built before the clean-up, which reuses ec and would overwrite the reason.
    error = "cannot replace " + file + ": " + ec.message();
    fs::remove(aside, ec);
    return false;
  }
  return true;
}

// "store.sqlite3" -> "store.sqlite3.before-import-20260131-180405": never replaces an older one.
std::string BackupPath(const std::string& storePath) {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = storePath + ".before-import-" + stamp;
  std::string path = base;
  std::error_code ec;
  // The first name taken gets "-2", the next "-3": "...-180405", "...-180405-2", "...-180405-3".
  for (int n = 2; fs::exists(path, ec); ++n) path = base + "-" + std::to_string(n);
  return path;
}

std::size_t ShopSize(const std::vector<std::string>& contentRoots) {
  Config config;
  config.Load(contentRoots);
  std::string ignored;  // an unreadable catalogue is the game's default one, as at play
  return Datacontroller::ReadShopCatalogue(config.Get("ShopData"), ignored).shopInfo.size();
}

}  // namespace

bool ReadDocument(const std::string& text, std::size_t shopSize,
                  std::vector<std::pair<std::string, std::string>>& records, std::string& error) {
  // Records are added only after every check has passed, so a refused document leaves this list
  // empty.
  records.clear();
  if (text.size() > kMaxDocumentBytes) {
    error = "it is larger than " + std::to_string(kMaxDocumentBytes) + " bytes";
    return false;
  }
  // With exceptions turned off, broken text gives a discarded value instead of a throw.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "it is not JSON (cut short or damaged?)";
    return false;
  }
  // The object test must come first, since value() throws on other JSON types. A missing "format"
  // becomes null, which simply compares unequal.
  if (!doc.is_object() || doc.value("format", nlohmann::json()) != kFormat) {
    error = std::string("it is not a Wrapple progress file (no \"format\": \"") + kFormat + "\")";
    return false;
  }
  auto version = doc.find("version");
  // Version 0, "1" as text and 1.0 all stop here; 2 gets past and is refused below as newer.
  if (version == doc.end() || !version->is_number_integer() || version->get<long long>() < 1) {
    error = "its \"version\" is not a format version";
    return false;
  }
  if (version->get<long long>() > kVersion) {
    error = "it was written by a newer Wrapple (format version " + version->dump() +
            "; this one reads up to " + std::to_string(kVersion) + ")";
    return false;
  }
  auto stored = doc.find("records");
  if (stored == doc.end() || !stored->is_object()) {
    error = "it has no \"records\" object";
    return false;
  }
  const auto& keys = Datacontroller::ProgressKeys();
  // One bad entry refuses the whole document. A progress key that is absent is no error.
  for (auto& [key, value] : stored->items()) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
      error = "it holds \"" + key + "\", which is not part of the progress";
      return false;
    }
    if (!value.is_string()) {
      error = "its \"" + key + "\" is not the stored text";
      return false;
    }
    std::string reason;
    if (!Datacontroller::CheckStoredRecord(key, value.get<std::string>(), shopSize, reason)) {
      error = "its \"" + key + "\" cannot be read (" + reason + ")";
      return false;
    }
  }
  // In the game's order, whatever the file's.
  for (const std::string& key : keys)
    if (auto it = stored->find(key); it != stored->end())
      records.emplace_back(key, it->get<std::string>());
  return true;
}

int Export(const std::string& storePath, const std::string& file, std::ostream& out,
           std::ostream& err) {
  // The ordered kind keeps insertion order, so records appear in the order of ProgressKeys.
  nlohmann::ordered_json records = nlohmann::ordered_json::object();
  std::error_code ec;
  // A save folder with no store yet has no progress: that exports too, and creates nothing.
  if (fs::exists(storePath, ec)) {
    KeyValueStore store;
    if (!store.Open(storePath)) {
      err << "wrapple: cannot export the progress: " << store.LastError() << '\n';
      return 1;
    }
    for (const std::string& key : Datacontroller::ProgressKeys())
      if (store.HasKey(key)) records[key] = store.GetString(key);
  }
  nlohmann::ordered_json doc = {{"format", kFormat}, {"version", kVersion}, {"records", records}};
  std::string error;
  if (!WriteWhole(file, doc.dump(2) + "\n", error)) {
    err << "wrapple: cannot export the progress: " << error << '\n';
    return 1;
  }
  out << "wrapple: wrote " << records.size() << " records of " << storePath << " to " << file
      << '\n';
  return 0;
}

int Import(const std::string& storePath, const std::vector<std::string>& contentRoots,
           const std::string& file, std::ostream& out, std::ostream& err) {
  auto refuse = [&](const std::string& why) {
    err << "wrapple: " << file << " was not imported, nothing changed: " << why << '\n';
    return 1;
  };
  std::error_code ec;
  auto size = fs::file_size(file, ec);
  if (ec) return refuse("it cannot be read (" + ec.message() + ")");
  // Checked before the content is read; exactly 1048576 bytes still pass.
  if (size > kMaxDocumentBytes)
    return refuse("it is larger than " + std::to_string(kMaxDocumentBytes) + " bytes");
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Catches a file that would not open. An empty file passes as empty text, which ReadDocument
  // then refuses as not JSON.
  if (!in && !in.eof()) return refuse("it cannot be read");

  std::vector<std::pair<std::string, std::string>> records;
  std::string error;
  if (!ReadDocument(text.str(), ShopSize(contentRoots), records, error)) return refuse(error);

  // Asked before Open, so that a file made by opening the store is not taken for an earlier save.
  const bool hadStore = fs::exists(storePath, ec);
  KeyValueStore store;
  if (!store.Open(storePath)) return refuse(store.LastError());
  std::string backup;
  if (hadStore) {
    backup = BackupPath(storePath);
    if (!store.BackupTo(backup))
      return refuse("the current save could not be backed up: " + store.LastError());
  }
  // Walks all progress keys rather than the records, so that keys the document lacks are deleted
  // and old and new progress never mix.
  for (const std::string& key : Datacontroller::ProgressKeys()) {
    auto it =
        std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.first == key; });
    if (it != records.end())
      store.SetString(key, it->second);
    else
      store.DeleteKey(key);
  }
  if (!store.Save()) return refuse(store.LastError());
  out << "wrapple: imported " << records.size() << " records from " << file << " into "
      << storePath;
  if (!backup.empty()) out << "; the previous save is kept in " << backup;
  out << '\n';
  return 0;
}

}  // namespace wrapple::progress
