/*
 * Turns a log of analytics events, one JSON object a line, into counts per level, and prints them
 * as a table and, on request, as a bar chart. ReadFunnel does the counting and returns a map
 * ordered by level, which FunnelCommand prints and DrawChart draws, so both show the same rows in
 * the same order. Only levels named by at least one recognised event have a row.
 */
#include "app/tool/funnel.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string_view>

#include "app/tool/sheet.h"

namespace wrapple {

namespace {

// "play_level_007" -> 7 for the stem "play_level_"; 0 when the value is not of that form.
int LevelOf(const nlohmann::json& params, const char* key, std::string_view stem) {
  auto it = params.find(key);
  if (it == params.end() || !it->is_string()) return 0;
  const std::string& value = it->get_ref<const std::string&>();
  // With position 0, rfind tests the start of the string only and does not search further.
  if (value.rfind(stem, 0) != 0) return 0;
  std::string digits = value.substr(stem.size());
  // Seven digits at most keep stoi within an int, and the digit test turns away the signs and
  // spaces that stoi would accept.
  if (digits.empty() || digits.size() > 7 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  int level = std::stoi(digits);
  // Level 0 falls together with the "not of that form" result, so callers can test the number
  // itself.
  return level > 0 ? level : 0;
}

bool EndsWith(const std::string& s, std::string_view end) {
  // The size test comes first, because the unsigned subtraction would wrap for a string shorter
  // than `end`.
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string Rate(const FunnelRow& row) {
  // A level can have wins, hints or skips but no recorded start; it shows a dash instead of a
  // rate.
  if (row.WinRate() < 0) return "-";
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", row.WinRate());
  return text;
}

constexpr SDL_Color kBackground{0x26, 0x26, 0x2b, 0xff};
constexpr SDL_Color kStarted{0x5a, 0x5e, 0x6b, 0xff};
constexpr SDL_Color kWon{0x5c, 0xc8, 0x6e, 0xff};
constexpr SDL_Color kLost{0xe8, 0x5a, 0x4f, 0xff};
constexpr SDL_Color kText{0xf0, 0xf0, 0xf0, 0xff};
constexpr SDL_Color kDim{0xa0, 0xa0, 0xa8, 0xff};
constexpr SDL_Color kStuck{0xff, 0xc8, 0x40, 0xff};

// One row a level: the starts as a grey bar, its wins and losses in green and red over it,
// the hints and skips beside it, and the win rate; the levels that keep players longest (the
// lowest win rates) are marked.
bool DrawChart(const std::map<int, FunnelRow>& rows, const std::string& path) {
  constexpr int kRow = 30, kTop = 70, kLeft = 70, kBar = 520, kWidth = 900;
  Sheet sheet(kWidth, kTop + kRow * static_cast<int>(rows.size()) + 20, kBackground);
  if (!sheet.ok()) return false;
  sheet.Text("Where players get stuck", 24, 16, 12, kText);
  sheet.Text("starts (grey), wins (green), losses (red); hints and skips; win rate", 14, 16, 42,
             kDim);
  // Starts at 1, so the bar widths never divide by zero when no level was started.
  int most = 1;
  // Above the rate of a level that wins every start, so the first real rate replaces it.
  double lowest = 2;
  for (auto& [level, row] : rows) {
    most = std::max(most, row.started);
    if (row.WinRate() >= 0) lowest = std::min(lowest, row.WinRate());
  }
  int y = kTop;
  for (auto& [level, row] : rows) {
    // Levels that tie for the lowest rate are all marked. When even the lowest is 1, nobody is
    // stuck and none is.
    bool stuck = row.WinRate() >= 0 && row.WinRate() <= lowest && lowest < 1;
    sheet.Text(std::to_string(level), 18, kLeft - 12, y + 4, stuck ? kStuck : kText, 0, true);
    auto bar = [&](int n, int top, int height, SDL_Color c) {
      // Widths are relative to the most started level: with `most` at 40, 30 starts take 30 * 520
      // / 40 = 390 pixels.
      if (n > 0) sheet.Fill({kLeft, top, n * kBar / most, height}, c);
    };
    bar(row.started, y + 4, kRow - 8, kStarted);
    // Wins take the upper 11 pixels of the 22 pixel bar and losses the lower 11. Both must be
    // drawn after the starts, which would otherwise cover them.
    bar(row.won, y + 4, (kRow - 8) / 2, kWon);
    bar(row.lost, y + 4 + (kRow - 8) / 2, (kRow - 8) / 2, kLost);
    std::string extra =
        std::to_string(row.hints) + " hints  " + std::to_string(row.skips) + " skips";
    sheet.Text(extra, 16, kLeft + kBar + 20, y + 5, kDim);
    sheet.Text(Rate(row), 18, kWidth - 16, y + 4, stuck ? kStuck : kText, 0, true);
    y += kRow;
  }
  return sheet.Save(path);
}

}  // namespace

std::map<int, FunnelRow> ReadFunnel(std::istream& events, int& skipped) {
  std::map<int, FunnelRow> rows;
  skipped = 0;
  for (std::string line; std::getline(events, line);) {
    if (line.empty()) continue;
    // With exceptions turned off, a broken line gives a discarded value instead of ending the
    // whole read.
    nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    // Valid JSON that is not an object, such as a bare number, counts as skipped too.
    if (e.is_discarded() || !e.is_object()) {
      ++skipped;
      continue;
    }
    if (e.value("service", "") != "analytics" || !e.contains("name") || !e["name"].is_string())
      continue;
    const std::string& name = e["name"].get_ref<const std::string&>();
    const nlohmann::json params = e.value("params", nlohmann::json::object());
    if (!params.is_object()) continue;
    // Starts, wins and losses are matched by the end of the name, whatever comes before it; hints
    // and skips need the whole name.
    if (EndsWith(name, "_play_level_event")) {
      // The first event of a level creates its row with every count at zero. An event whose
      // parameter gives no level number adds nothing and is not counted in `skipped`.
      if (int n = LevelOf(params, "play_level_para", "play_level_")) ++rows[n].started;
    } else if (EndsWith(name, "_win_level_event")) {
      if (int n = LevelOf(params, "win_level_para", "win_level_")) ++rows[n].won;
    } else if (EndsWith(name, "_lose_level_event")) {
      if (int n = LevelOf(params, "lose_level_para", "lose_level_")) ++rows[n].lost;
    } else if (name == "hint_level_name") {
      if (int n = LevelOf(params, "hint_level_para", "hint_level_")) ++rows[n].hints;
    } else if (name == "skip_level_name") {
      if (int n = LevelOf(params, "skip_level_para", "skip_level_")) ++rows[n].skips;
    }
  }
  return rows;
}

int FunnelCommand(const std::string& eventsPath, const std::string& pngPath, std::ostream& out,
                  std::ostream& errors) {
  std::ifstream in(eventsPath, std::ios::binary);
  if (!in) {
    errors << eventsPath << ": cannot be read\n";
    return 1;
  }
  int skipped = 0;
  std::map<int, FunnelRow> rows = ReadFunnel(in, skipped);
  // Skipped lines are only reported; they do not change the exit code.
  if (skipped > 0) errors << eventsPath << ": " << skipped << " lines are not JSON, skipped\n";
  out << "level\tstarted\twon\tlost\thints\tskips\twin_rate\n";
  for (auto& [level, row] : rows)
    out << level << '\t' << row.started << '\t' << row.won << '\t' << row.lost << '\t' << row.hints
        << '\t' << row.skips << '\t' << Rate(row) << '\n';
  // The table is already written here, so a chart that fails costs the exit code but not the
  // figures.
  if (pngPath.empty()) return 0;
  if (!DrawChart(rows, pngPath)) {
    errors << pngPath << ": could not be written: " << SDL_GetError() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace wrapple
