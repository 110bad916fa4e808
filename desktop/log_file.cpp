#include "desktop/log_file.h"

#include <chrono>
#include <ctime>
#include <filesystem>

namespace wrapple {

namespace {

std::string LocalTime() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(text, n);
}

}  // namespace

LogFile::LogFile(std::string path, std::uintmax_t maxBytes)
    : path_(std::move(path)), maxBytes_(maxBytes > 0 ? maxBytes : 1) {
  Open();
}

void LogFile::Open() {
  std::error_code ec;
  auto existing = std::filesystem::file_size(path_, ec);
  size_ = ec ? 0 : existing;
  out_.open(path_, std::ios::binary | std::ios::app);
}

void LogFile::Rotate() {
  out_.close();
  std::error_code ec;
  std::filesystem::rename(path_, path_ + ".1", ec);
  if (ec) std::filesystem::remove(path_, ec);  // never grow past the bound
  out_.clear();
  Open();
}

void LogFile::Write(LogLevel level, const std::string& text) {
  if (!out_.is_open()) return;
  std::string line = LocalTime() + " [" + LogLevelName(level) + "] " + text + "\n";
  // A single line longer than the bound is cut rather than kept whole.
  if (line.size() > maxBytes_) line = line.substr(0, maxBytes_ - 1) + "\n";
  if (size_ > 0 && size_ + line.size() > maxBytes_) Rotate();
  out_ << line;
  out_.flush();  // a crash right after must not lose the line that explains it
  size_ += line.size();
}

}  // namespace wrapple
