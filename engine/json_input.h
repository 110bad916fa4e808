#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace wrapple {

// Reading JSON that comes from outside the program: stored records, downloaded bodies, content
// and configuration files, scenarios. Copying, writing or destroying a parsed value walks it
// recursively, so a deeply nested document is refused before anything is built from it; a
// document larger than its kind can sensibly be is refused before it is parsed, so it cannot
// cost many times its size in memory.

// No document of ours nests deeper than a handful of levels (a level map needs 5).
constexpr int kMaxJsonDepth = 64;

struct JsonInputLimits {
  std::size_t maxBytes = 16u * 1024u * 1024u;
  int maxDepth = kMaxJsonDepth;
};

// The parsed document, or nullopt with `error` saying why it was refused ("not JSON (at byte
// 12)", "nested deeper than 64 levels", "larger than 4194304 bytes").
std::optional<nlohmann::json> ParseJsonInput(std::string_view text, const JsonInputLimits& limits,
                                             std::string& error);

// How deep `text` nests, stopping as soon as it passes `limit`; -1 when it is not JSON.
int JsonDepth(std::string_view text, int limit);

// The text as it would be logged or traced: bytes that are not UTF-8 become "\xNN", control
// characters "\u00NN", and text past `maxBytes` is cut with "...".
std::string PrintableText(std::string_view text, std::size_t maxBytes = 200);

}  // namespace wrapple
