#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wrapple {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

// The engine's logger. When switched off it writes nothing at all, except the few failures
// that must never go unseen (progress that cannot be kept).
class Logger {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool enabled() const { return enabled_; }
  void AddSink(Sink sink) { sinks_.push_back(std::move(sink)); }
  void Write(LogLevel level, const std::string& text) const;
  // Written whether or not the logger is switched on.
  void WriteAlways(LogLevel level, const std::string& text) const;

  // The running engine's logger (the one Debug:: writes to); null when none runs.
  static Logger* Current();
  static void SetCurrent(Logger* logger);

 private:
  bool enabled_ = true;
  std::vector<Sink> sinks_;
};

// Game code logs through these; they reach the running engine's logger.
namespace Debug {
void Log(const std::string& text);
void LogWarning(const std::string& text);
void LogError(const std::string& text);
}  // namespace Debug

}  // namespace wrapple
