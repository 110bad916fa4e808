/*
 * Keeps one JSON file per level with the solver's result, so that a search need not be repeated
 * while the map's bytes stay the same. Answer hashes the map and looks for a matching file;
 * failing that, it runs the search and stores the outcome. DifficultySteps turns a result, fresh
 * or stored, into a single number.
 */
#include "app/tool/solver_answers.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace wrapple {

namespace {

// A file that cannot be opened reads as an empty string, which StoredAnswer then rejects as JSON.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

double Tenths(double v) {
  return std::round(v * 10) / 10;
}

double Hundredths(double v) {
  return std::round(v * 100) / 100;
}

}  // namespace

// 64-bit FNV-1a: the product wraps modulo 2^64. Bytes are taken as unsigned, since a sign-extended
// one would change the high bits too.
std::string MapHash(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  char text[32];
  std::snprintf(text, sizeof text, "fnv1a64:%016llx", static_cast<unsigned long long>(h));
  return text;
}

std::string AnswerPath(const std::string& dir, int level) {
  return (std::filesystem::path(dir) / ("level" + std::to_string(level) + "_solver.json")).string();
}

nlohmann::ordered_json AnswerJson(const SolverResult& r, const std::string& mapHash) {
  nlohmann::ordered_json solver;
  solver["map"] = r.map;
  solver["map_hash"] = mapHash;
  solver["solved"] = r.solved;
  if (r.solved) {
    solver["bends"] = r.bends;
    solver["length"] = Tenths(r.length);
    // A negative window is left out and reads back as 0.
    if (r.window >= 0) solver["window"] = Hundredths(r.window);
    solver["hazards_met"] = r.hazardsMet;
    solver["timed_passages"] = r.timedPassages;
  } else {
    solver["cause"] = r.cause;
  }
  solver["replays"] = r.runs;
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  // The scenario's keys stay at the top level, beside "solver", so StoredAnswer recovers the drag
  // by erasing that one key.
  if (r.solved)
    for (auto& [key, value] : r.scenario.items()) out[key] = value;
  out["solver"] = solver;
  return out;
}

std::string AnswerText(const nlohmann::ordered_json& answer) {
  std::string out = "{\n";
  std::size_t i = 0;
  for (auto& [key, value] : answer.items()) {
    out += "  " + nlohmann::ordered_json(key).dump() + ": ";
    // One line per step, so a changed step shows as one changed line.
    if (key == "steps" && value.is_array()) {
      out += "[\n";
      for (std::size_t s = 0; s < value.size(); ++s)
        out += "    " + value[s].dump() + (s + 1 < value.size() ? ",\n" : "\n");
      out += "  ]";
    } else {
      out += value.dump();
    }
    out += ++i < answer.size() ? ",\n" : "\n";
  }
  return out + "}\n";
}

std::optional<SolverResult> StoredAnswer(const std::string& dir, int level, const std::string& map,
                                         const std::string& mapHash) {
  std::string text = ReadBytes(AnswerPath(dir, level));
  // With exceptions off, broken JSON comes back as discarded and counts as no answer.
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object() || !json.contains("solver")) return std::nullopt;
  const nlohmann::json& s = json["solver"];
  if (!s.is_object() || s.value("map", "") != map || s.value("map_hash", "") != mapHash)
    return std::nullopt;
  SolverResult r;
  r.level = level;
  r.map = map;
  r.solved = s.value("solved", false);
  r.cause = s.value("cause", "");
  r.bends = s.value("bends", 0);
  r.length = s.value("length", 0.0f);
  r.window = s.value("window", 0.0);
  r.hazardsMet = s.value("hazards_met", 0);
  r.timedPassages = s.value("timed_passages", 0);
  r.runs = s.value("replays", 0);
  if (r.solved) {
    // This ends the life of what `s` refers to, so the figures are read before it.
    json.erase("solver");
    r.scenario = json;
    if (!json.contains("steps")) return std::nullopt;  // a drag that went missing
  }
  return r;
}

SolverResult Answer(int level, const std::string& map, const SolverOptions& options,
                    const std::string& dir, bool* solvedNow) {
  std::string hash = MapHash(ReadBytes(std::filesystem::path(options.contentDir) / map));
  if (!dir.empty())
    if (auto stored = StoredAnswer(dir, level, map, hash)) {
      if (solvedNow) *solvedNow = false;
      return *stored;
    }
  if (solvedNow) *solvedNow = true;
  SolverResult r = SolveLevel(level, options);
  // The hash was taken from `map`; a result for another map must not be stored under it.
  if (!dir.empty() && r.map == map) {
    std::ofstream out(AnswerPath(dir, level));
    out << AnswerText(AnswerJson(r, hash));
  }
  return r;
}

// Timed passages are hazards too, so each counts twice. Par 2, 3 hazards, 1 of them timed, and a
// window of 0.2 give 2 + 3 + 1 + 1 + 1 = 8.
int DifficultySteps(const SolverResult& a, int starsPar) {
  return std::max(0, starsPar) + a.hazardsMet + a.timedPassages + (a.window < 0.5 ? 1 : 0) +
         (a.window < 0.25 ? 1 : 0);
}

}  // namespace wrapple
