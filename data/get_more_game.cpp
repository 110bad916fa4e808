/*
 * Turns a downloaded JSON body into a list of promoted games, and a list back into text. Reading
 * narrows in steps: the body is parsed under size and depth limits, the outer object and its array
 * are checked, then the elements are read one by one. A fault in the outer shape rejects the whole
 * body, while a fault in one element costs only that element. Reasons go back through string
 * parameters; nothing is logged here.
 */
#include "data/get_more_game.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/json_input.h"

namespace wrapple {

namespace {

// The list needs three levels of nesting; far deeper is an attack on the parser's callers.
constexpr int kMaxDepth = 16;

// A downloaded body as a generic value: nullopt, with `error`, when it is not JSON or is
// nested too deeply to be walked safely.
std::optional<nlohmann::json> ParseDownloaded(const std::string& body, std::string& error) {
  JsonInputLimits limits;
  limits.maxBytes = body.size();  // the download itself was held to its limit
  limits.maxDepth = kMaxDepth;
  auto parsed = ParseJsonInput(body, limits, error);
  // A parser message starting with "not JSON" is replaced whole; other reasons get "it is " in
  // front.
  if (!parsed) error = error.rfind("not JSON", 0) == 0 ? "it is not JSON" : "it is " + error;
  return parsed;
}

// Reads one member when present; false, with `error`, when it has another type.
bool ReadString(const nlohmann::json& entry, const char* name, std::string& out,
                std::string& error) {
  auto it = entry.find(name);
  // A missing member is accepted and leaves `out` at its default; only a wrong type fails.
  if (it == entry.end()) return true;
  if (!it->is_string()) {
    error = std::string(name) + ": expected string, found " + it->type_name();
    return false;
  }
  out = it->get<std::string>();
  return true;
}

bool ReadIndex(const nlohmann::json& entry, int& out, std::string& error) {
  auto it = entry.find("index");
  if (it == entry.end()) return true;
  // A whole number written as 3.0 is still 3.
  const bool whole = it->is_number_integer() ||
                     (it->is_number_float() && std::trunc(it->get<double>()) == it->get<double>());
  if (whole) {
    const double value = it->get<double>();
    // The range is checked while the value is still a double, because converting one that does not
    // fit in an int is undefined: 3.0 gives 3, 3000000000 fails.
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
      out = static_cast<int>(value);
      return true;
    }
  }
  error = std::string("index: expected integer, found ") +
          (it->is_number() ? "a number out of range" : it->type_name());
  return false;
}

std::shared_ptr<GetMoreGame::InfoMoreGame> ReadEntry(const nlohmann::json& entry,
                                                     std::string& error) {
  if (!entry.is_object()) {
    error = std::string("expected object, found ") + entry.type_name();
    return nullptr;
  }
  auto info = std::make_shared<GetMoreGame::InfoMoreGame>();
  // The chain stops at the first member that fails, so `error` names that one and the half-filled
  // entry is dropped.
  if (ReadIndex(entry, info->index, error) &&
      ReadString(entry, "nameGame", info->nameGame, error) &&
      ReadString(entry, "link", info->link, error) &&
      ReadString(entry, "linkIcon", info->linkIcon, error) &&
      ReadString(entry, "packageName", info->packageName, error))
    return info;
  return nullptr;
}

}  // namespace

std::optional<GetMoreGame> ReadMoreGameList(const std::string& body, std::string& error,
                                            std::string& leftOut) {
  leftOut.clear();
  auto parsed = ParseDownloaded(body, error);
  if (!parsed) return std::nullopt;
  if (!parsed->is_object()) {
    error = std::string("expected an object, found ") + parsed->type_name();
    return std::nullopt;
  }
  GetMoreGame list;
  auto games = parsed->find("infoMoreGame");
  // No such member means an empty list, not a failure.
  if (games == parsed->end()) return list;
  if (!games->is_array()) {
    error = std::string("infoMoreGame: expected an array, found ") + games->type_name();
    return std::nullopt;
  }
  std::size_t dropped = 0;
  std::string firstReason;
  for (std::size_t i = 0; i < games->size(); ++i) {
    std::string why;
    // The limit counts accepted entries, not positions. Once it is reached the rest are not read,
    // which leaves `why` empty and selects the message below: 70 good entries keep 64 and report
    // "6 entries left out (entry 64: more than 64 games)".
    auto entry =
        list.infoMoreGame.size() < kMaxPromotedGames ? ReadEntry((*games)[i], why) : nullptr;
    if (entry) {
      list.infoMoreGame.push_back(std::move(entry));
      continue;
    }
    if (why.empty()) why = "more than " + std::to_string(kMaxPromotedGames) + " games";
    if (dropped++ == 0) firstReason = "entry " + std::to_string(i) + ": " + why;
  }
  if (dropped > 0)
    leftOut = std::to_string(dropped) + (dropped == 1 ? " entry" : " entries") + " left out (" +
              firstReason + ")";
  return list;
}

std::string WriteMoreGameList(const GetMoreGame& list) {
  // The ordered type keeps members as inserted; plain nlohmann::json would sort them by name.
  nlohmann::ordered_json games = nlohmann::ordered_json::array();
  for (const auto& e : list.infoMoreGame)
    games.push_back({{"index", e->index},
                     {"nameGame", e->nameGame},
                     {"link", e->link},
                     {"linkIcon", e->linkIcon},
                     {"packageName", e->packageName}});
  return nlohmann::ordered_json{{"infoMoreGame", games}}.dump();
}

}  // namespace wrapple
