// The folders of the game are layers: each may include only the folders below it, so that a
// change in one can break only what sits above it. This test reads every #include of the
// source tree and fails on one that points up, naming the file and line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Top to bottom. A folder may include itself and anything after it in its own list.
const std::map<std::string, std::set<std::string>>& AllowedIncludes() {
  static const std::map<std::string, std::set<std::string>> allowed = [] {
    const std::vector<std::string> layers = {"game", "hand", "ui", "ads", "data", "engine"};
    std::map<std::string, std::set<std::string>> a;
    for (std::size_t i = 0; i < layers.size(); ++i)
      a[layers[i]] = std::set<std::string>(layers.begin() + i, layers.end());
    // The backends and the stand-ins implement the engine's interfaces and nothing else.
    a["services"] = {"services", "engine"};
    a["desktop"] = {"desktop", "engine"};
    return a;
  }();
  return allowed;
}

struct Violation {
  std::string file;
  int line = 0;
  std::string included;
};

// The upward includes of one file's text; `file` is its path from the source root.
std::vector<Violation> UpwardIncludes(const std::string& file, const std::string& text) {
  std::vector<Violation> found;
  std::string folder = file.substr(0, file.find('/'));
  auto rule = AllowedIncludes().find(folder);
  if (rule == AllowedIncludes().end()) return found;  // app/, tests/, bench/, fuzz/: anything
  static const std::regex include(R"(^\s*#\s*include\s*"([^"/]+)/[^"]*")");
  std::istringstream in(text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    std::smatch m;
    if (!std::regex_search(line, m, include)) continue;
    std::string target = m[1];
    bool project = AllowedIncludes().count(target) || target == "app" || target == "tests";
    if (project && !rule->second.count(target)) found.push_back({file, n, m[0].str()});
  }
  return found;
}

std::string Describe(const std::vector<Violation>& vs) {
  std::string out;
  for (const Violation& v : vs)
    out += v.file + ":" + std::to_string(v.line) + ": " + v.included + "\n";
  return out;
}

TEST(IncludeLayers, NoFolderIncludesAFolderAboveIt) {
  fs::path root = fs::path(WRAPPLE_TEST_DATA).parent_path();
  std::vector<Violation> all;
  int files = 0;
  for (const auto& [folder, _] : AllowedIncludes()) {
    if (!fs::exists(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      auto found = UpwardIncludes(fs::relative(entry.path(), root).generic_string(), text.str());
      all.insert(all.end(), found.begin(), found.end());
      ++files;
    }
  }
  EXPECT_GT(files, 100) << "the source tree was not found from " << root;
  EXPECT_TRUE(all.empty()) << "includes that point up the layers:\n" << Describe(all);
}

TEST(IncludeLayers, APlantedUpwardIncludeIsNamedWithItsLine) {
  struct {
    const char* file;
    const char* text;
    int line;  // 0: allowed
  } cases[] = {
      {"hand/rope.cpp", "#include \"hand/rope.h\"\n#include \"game/level_manager.h\"\n", 2},
      {"data/datacontroller.cpp", "#include <string>\n  #  include \"ui/menu_controller.h\"\n", 2},
      {"engine/engine.cpp", "#include \"data/save_data.h\"\n", 1},
      {"services/ad_network.cpp", "#include \"ads/ads_controller.h\"\n", 1},
      {"desktop/window.cpp", "#include \"app/launch.h\"\n", 1},
      {"ui/menu.cpp", "#include \"tests/support/x.h\"\n", 1},
      {"game/level_manager.cpp", "#include \"hand/rope.h\"\n#include \"data/data_param.h\"\n", 0},
      {"ads/ads_controller.cpp", "#include \"data/datacontroller.h\"\n", 0},
      {"app/scenes.cpp", "#include \"game/level_manager.h\"\n", 0},
      {"hand/rope.cpp", "#include <game/level_manager.h>\n#include \"rope_types.h\"\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto found = UpwardIncludes(c.file, c.text);
    if (c.line == 0) {
      EXPECT_TRUE(found.empty()) << Describe(found);
    } else {
      ASSERT_EQ(found.size(), 1u);
      EXPECT_EQ(found[0].line, c.line);
      EXPECT_EQ(found[0].file, c.file);
    }
  }
}

}  // namespace
