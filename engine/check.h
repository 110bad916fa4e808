#pragma once

// Two kinds of failure, each with one helper.
//
// WRAPPLE_ASSERT is for promises our own code makes to itself: a null engine, a stale handle
// read through, a child index past the end. It is on in debug builds, names the file and line
// and stops the program. Nothing a stored record, a download, a map file or a scenario can
// cause may ever reach one.
//
// WRAPPLE_BAD_DATA_IF is for input that is wrong: it writes its line to the game's log
// (letter for letter what the caller gives, since traces and tests read those lines), the file
// and line to standard error, and returns from the calling function with the value given.

#include <string>

#include "engine/log.h"

namespace wrapple::detail {

[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file,
                               int line);
void ReportBadData(LogLevel level, const std::string& text, const char* file, int line);

}  // namespace wrapple::detail

#ifdef NDEBUG
#define WRAPPLE_ASSERT(cond, message) ((void)0)
#else
#define WRAPPLE_ASSERT(cond, message) \
  ((cond) ? (void)0 : ::wrapple::detail::AssertFailed(#cond, message, __FILE__, __LINE__))
#endif

// Logs `text` at `level` and returns (with the value that follows, if any) when `cond` holds.
#define WRAPPLE_BAD_DATA_IF(cond, level, text, ...)                                           \
  do {                                                                                        \
    if (cond) {                                                                               \
      ::wrapple::detail::ReportBadData(::wrapple::LogLevel::level, text, __FILE__, __LINE__); \
      return __VA_ARGS__;                                                                     \
    }                                                                                         \
  } while (false)
