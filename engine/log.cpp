/*
 * Passes each message to the sinks in the order they were added, and holds the process-wide
 * pointer through which the Debug functions find a logger.
 */
#include "engine/log.h"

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

namespace {
Logger* g_current = nullptr;
}  // namespace

void Logger::Write(LogLevel level, const std::string& text) const {
  if (!enabled_) return;
  WriteAlways(level, text);
}

void Logger::WriteAlways(LogLevel level, const std::string& text) const {
  for (auto& sink : sinks_) sink(level, text);
}

Logger* Logger::Current() {
  return g_current;
}

void Logger::SetCurrent(Logger* logger) {
  // Only the pointer is kept, so it must be replaced or set to null before that logger is
  // destroyed.
  g_current = logger;
}

namespace Debug {
namespace {
void Write(LogLevel level, const std::string& text) {
  // With no current logger the message is dropped.
  if (Logger* logger = Logger::Current()) logger->Write(level, text);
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
