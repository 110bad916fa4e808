// wrapple-tool: level-authoring commands.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/launch.h"
#include "app/tool/check_levels.h"
#include "app/tool/contact_sheet.h"
#include "app/tool/funnel.h"
#include "app/tool/level_shot.h"
#include "game/create_json_for_level.h"

namespace {

int Usage() {
  std::cerr
      << "usage: wrapple-tool COMMAND [--content DIR]\n"
         "  create-level-json --max-count N   the shipped level list extended to N templates\n"
         "  check-levels                      checks every level of the list; exit 1 on errors\n"
         "  render-level N OUT.png [--size WxH]\n"
         "                                    level N (from 1) at its start, with its hint line\n"
         "  contact-sheet OUT.png [--columns C] [--thumb-width W]\n"
         "                                    every level as a labelled thumbnail\n"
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
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--max-count" && hasValue) {
      auto v = Whole(argv[++i], 0, 100000);
      if (!v) return Usage();
      maxCount = *v;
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
  if (command == "create-level-json" && maxCount >= 0 && positional.empty())
    return CreateLevelJson(maxCount, contentDir);
  if (command == "check-levels" && positional.empty())
    return wrapple::CheckLevelsCommand(contentDir, std::cout);
  if (command == "render-level" && positional.size() == 2) {
    auto number = Whole(positional[0], 1, 1000000);
    if (!number) return Usage();
    return wrapple::RenderLevelShot(*number, positional[1], shot, std::cerr) ? 0 : 1;
  }
  if (command == "funnel" && (positional.size() == 1 || positional.size() == 2))
    return wrapple::FunnelCommand(positional[0], positional.size() == 2 ? positional[1] : "",
                                  std::cout, std::cerr);
  if (command == "contact-sheet" && positional.size() == 1)
    return wrapple::ContactSheetCommand(positional[0], sheet, std::cerr);
  return Usage();
}
