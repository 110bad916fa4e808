#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace wrapple {

// The file the analytics and attribution stand-ins append to, one JSON object a line, so a
// designer can read what a real service would have received. It rotates at a size limit,
// keeping one older file; the game never reads it back. A file that cannot be written is
// reported once and play goes on.
class EventsLog {
 public:
  static constexpr std::uintmax_t kRotateBytes = 4u << 20;

  // `path` empty: nothing is written (a run without a save folder).
  explicit EventsLog(std::filesystem::path path, std::uintmax_t rotateBytes = kRotateBytes);

  void Append(const nlohmann::ordered_json& record);
  const std::filesystem::path& path() const { return path_; }

  // "events.jsonl" beside the store file; empty without one.
  static std::filesystem::path BesideStore(const std::string& storePath);

 private:
  void Rotate();

  std::filesystem::path path_;
  std::uintmax_t rotateBytes_;
  bool reported_ = false;
};

}  // namespace wrapple
