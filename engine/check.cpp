/*
 * Turns failed checks into output: a broken assertion prints and aborts, while bad data goes to
 * standard error and the current logger and lets the caller carry on.
 */
#include "engine/check.h"

#include <cstdio>
#include <cstdlib>

#include "engine/log.h"

namespace wrapple::detail {

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, message, condition);
  std::fflush(stderr);
  std::abort();
}

void ReportBadData(LogLevel level, const std::string& text, const char* file, int line) {
  // With no logger at all, the line still reaches standard error.
  Logger* logger = Logger::Current();
  // A logger switched off says nothing, not even where.
  if (logger && !logger->enabled()) return;
  std::fprintf(stderr, "%s:%d: %s\n", file, line, text.c_str());
  if (logger) logger->Write(level, text);
}

}  // namespace wrapple::detail
