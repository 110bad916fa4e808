// wrapple-tool: level-authoring commands.
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/launch.h"
#include "game/create_json_for_level.h"

namespace {

int Usage() {
  std::cerr << "usage: wrapple-tool create-level-json --max-count N [--content DIR]\n"
               "  prints the shipped level catalogue extended to N templates\n";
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string command = argv[1];
  std::string contentDir = wrapple::DefaultContentDir();
  int maxCount = -1;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--max-count" && i + 1 < argc) {
      char* end = nullptr;
      long v = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || v < 0 || v > 100000) return Usage();
      maxCount = static_cast<int>(v);
    } else if (arg == "--content" && i + 1 < argc) {
      contentDir = argv[++i];
    } else {
      return Usage();
    }
  }
  if (command == "create-level-json" && maxCount >= 0) return CreateLevelJson(maxCount, contentDir);
  return Usage();
}
