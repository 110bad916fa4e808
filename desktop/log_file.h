#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/log.h"

namespace wrapple {

// The game's log lines in a file of the save folder, so that a player can send them with a
// bug report. The file stays below `maxBytes`: once a line would take it past that, it moves
// aside to NAME.1 (replacing the older one) and a new file begins, so at most twice the limit
// is ever kept. Lines carry the local time: "2026-01-31 18:04:05 [warning] text".
class LogFile {
 public:
  static constexpr std::uintmax_t kDefaultMaxBytes = 512 * 1024;

  explicit LogFile(std::string path, std::uintmax_t maxBytes = kDefaultMaxBytes);

  // False (and lines go nowhere) when the file cannot be written.
  bool ok() const { return out_.is_open() && out_.good(); }
  const std::string& path() const { return path_; }

  void Write(LogLevel level, const std::string& text);

 private:
  void Open();
  void Rotate();

  std::string path_;
  std::uintmax_t maxBytes_;
  std::uintmax_t size_ = 0;
  std::ofstream out_;
};

}  // namespace wrapple
