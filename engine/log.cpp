#include "engine/log.h"

#include "engine/engine.h"

namespace wrapple {

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Logger::Write(LogLevel level, const std::string& text) const {
  if (!enabled_) return;
  for (auto& sink : sinks_) sink(level, text);
}

namespace Debug {
namespace {
void Write(LogLevel level, const std::string& text) {
  if (Engine* e = Engine::CurrentOrNull()) e->logger().Write(level, text);
}
}  // namespace

void Log(const std::string& text) {
  Write(LogLevel::Info, text);
}
void LogWarning(const std::string& text) {
  Write(LogLevel::Warning, text);
}
void LogError(const std::string& text) {
  Write(LogLevel::Error, text);
}
}  // namespace Debug

}  // namespace wrapple
