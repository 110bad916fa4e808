// wrapple-tool: level-authoring commands.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/launch.h"
#include "app/tool/check_levels.h"
#include "app/tool/contact_sheet.h"
#include "app/tool/funnel.h"
#include "app/tool/level_shot.h"
#include "app/tool/level_solver.h"
#include "app/tool/solver_answers.h"
#include "game/create_json_for_level.h"

namespace {

int Usage() {
  std::cerr
      << "usage: wrapple-tool COMMAND [--content DIR]\n"
         "  create-level-json --max-count N   the shipped level list extended to N templates\n"
         "  check-levels                      checks every level of the list; exit 1 on errors\n"
         "  check-levels --table [--cache DIR]\n"
         "                                    one row of difficulty figures per level, solving\n"
         "                                    the levels whose answer in DIR is stale\n"
         "  render-level N OUT.png [--size WxH]\n"
         "                                    level N (from 1) at its start, with its hint line\n"
         "  contact-sheet OUT.png [--columns C] [--thumb-width W] [--cache DIR]\n"
         "                                    every level as a labelled thumbnail\n"
         "  solve N [--out SCENARIO.json] [--proof] [--verbose]\n"
         "                                    finds a winning drag for level N (from 1);\n"
         "                                    --proof: the first will do, window unmeasured\n"
         "  funnel EVENTS.jsonl [OUT.png]     per level: starts, wins, losses, hints, skips\n";
  return 2;
}

int CreateLevelJson(int maxCount, const std::string& contentDir) {
  wrapple::EngineOptions options;
  options.contentRoots = {contentDir};
  wrapple::Engine engine(options);
  engine.logger().AddSink([](wrapple::LogLevel level, const std::string& text) {
    if (level != wrapple::LogLevel::Info) std::cerr << text << '\n';
  });
  auto* authoring =
      engine.CreateGameObject("CreateJsonForLevel")->AddComponent<wrapple::CreateJsonForLevel>();
  authoring->levelData.maxCount = maxCount;
  authoring->CreateLevel();
  std::cout << authoring->tempCreateLevel << '\n';
  return 0;
}

// The solver's answer for level N, written in the form the test suite keeps answers in.
int Solve(int number, const std::string& contentDir, const std::string& outPath, bool verbose,
          bool proofOnly) {
  wrapple::SolverOptions options;
  options.contentDir = contentDir;
  options.measureWindow = !proofOnly;
  if (verbose) options.log = &std::cerr;
  wrapple::SolverResult result = wrapple::SolveLevel(number, options);
  std::cout << wrapple::SolverLine(result) << std::endl;
  std::fprintf(stderr, "  %d replays, %.2f s\n", result.runs, result.seconds);
  if (result.solved && !outPath.empty()) {
    std::ifstream map(std::filesystem::path(contentDir) / result.map, std::ios::binary);
    std::ostringstream bytes;
    bytes << map.rdbuf();
    std::ofstream out(outPath);
    out << wrapple::AnswerText(wrapple::AnswerJson(result, wrapple::MapHash(bytes.str())));
    if (!out) {
      std::cerr << "wrapple-tool: cannot write " << outPath << '\n';
      return 1;
    }
  }
  return result.solved ? 0 : 1;
}

std::optional<int> Whole(const std::string& text, int low, int high) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < low || v > high) return std::nullopt;
  return static_cast<int>(v);
}

// "WxH" in pixels.
bool ReadSize(const std::string& text, int& width, int& height) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  auto w = Whole(text.substr(0, x), 16, 8192), h = Whole(text.substr(x + 1), 16, 8192);
  if (!w || !h) return false;
  width = *w;
  height = *h;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string command = argv[1];
  std::string contentDir = wrapple::DefaultContentDir();
  std::vector<std::string> positional;
  int maxCount = -1;
  wrapple::LevelShotOptions shot;
  wrapple::ContactSheetOptions sheet;
  std::string outPath;
  bool verbose = false;
  bool proofOnly = false;
  bool table = false;
  std::string cacheDir;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--max-count" && hasValue) {
      auto v = Whole(argv[++i], 0, 100000);
      if (!v) return Usage();
      maxCount = *v;
    } else if (arg == "--table") {
      table = true;
    } else if (arg == "--cache" && hasValue) {
      cacheDir = argv[++i];
    } else if (arg == "--proof") {
      proofOnly = true;
    } else if (arg == "--verbose") {
      verbose = true;
    } else if (arg == "--out" && hasValue) {
      outPath = argv[++i];
    } else if (arg == "--content" && hasValue) {
      contentDir = argv[++i];
    } else if (arg == "--size" && hasValue) {
      if (!ReadSize(argv[++i], shot.width, shot.height)) return Usage();
    } else if (arg == "--columns" && hasValue) {
      auto v = Whole(argv[++i], 1, 100);
      if (!v) return Usage();
      sheet.columns = *v;
    } else if (arg == "--thumb-width" && hasValue) {
      auto v = Whole(argv[++i], 32, 1080);
      if (!v) return Usage();
      sheet.thumbWidth = *v;
      sheet.thumbHeight = *v * 2340 / 1080;  // a tall phone's shape
    } else if (arg.starts_with("--")) {
      return Usage();
    } else {
      positional.push_back(arg);
    }
  }
  shot.contentDir = sheet.contentDir = contentDir;
  sheet.cacheDir = cacheDir;
  if (command == "create-level-json" && maxCount >= 0 && positional.empty())
    return CreateLevelJson(maxCount, contentDir);
  if (command == "check-levels" && positional.empty() && table)
    return wrapple::LevelTableCommand(contentDir, cacheDir, std::cout, std::cerr);
  if (command == "check-levels" && positional.empty() && cacheDir.empty())
    return wrapple::CheckLevelsCommand(contentDir, std::cout);
  if (command == "render-level" && positional.size() == 2) {
    auto number = Whole(positional[0], 1, 1000000);
    if (!number) return Usage();
    return wrapple::RenderLevelShot(*number, positional[1], shot, std::cerr) ? 0 : 1;
  }
  if (command == "solve" && positional.size() == 1) {
    auto number = Whole(positional[0], 1, 1000000);
    if (!number) return Usage();
    return Solve(*number, contentDir, outPath, verbose, proofOnly);
  }
  if (command == "funnel" && (positional.size() == 1 || positional.size() == 2))
    return wrapple::FunnelCommand(positional[0], positional.size() == 2 ? positional[1] : "",
                                  std::cout, std::cerr);
  if (command == "contact-sheet" && positional.size() == 1)
    return wrapple::ContactSheetCommand(positional[0], sheet, std::cerr);
  return Usage();
}
