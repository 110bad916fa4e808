#pragma once

#include <iosfwd>
#include <map>
#include <string>

namespace wrapple {

// How one level fared across the events of a play: starts, results, hints and skips.
struct FunnelRow {
  int started = 0;
  int won = 0;
  int lost = 0;
  int hints = 0;
  int skips = 0;
  // Won per start; negative when the level was never started.
  double WinRate() const { return started > 0 ? static_cast<double>(won) / started : -1; }
};

// Level number (from 1) -> its row, from the lines of an events file. Lines that are not
// events of the game's vocabulary are skipped; `skipped` counts the ones that are not JSON.
std::map<int, FunnelRow> ReadFunnel(std::istream& events, int& skipped);

// `wrapple-tool funnel EVENTS.jsonl [OUT.png]`: the table on `out`, one tab-separated row per
// level in level order, and with a picture path a chart of it. Returns the exit code.
int FunnelCommand(const std::string& eventsPath, const std::string& pngPath, std::ostream& out,
                  std::ostream& errors);

}  // namespace wrapple
