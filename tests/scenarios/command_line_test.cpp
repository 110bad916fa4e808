/*
 * Checks the command lines of the three programs at two levels. The first test starts the real
 * executables and looks at exit code, output and error text; the second calls the game's parser
 * directly, so it can also inspect the parsed values. Both hold to the same rule: a refused
 * command line gives 2 and prints the usage as an error.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/game_arguments.h"
#include "scenarios/tool_run.h"

namespace wrapple {
namespace {

using testing::RunProgram;

struct Program {
  const char* name;
  const char* path;
  std::vector<const char*> options;  // every option its usage must list
  const char* unknown;               // an otherwise good command line with an unknown option
};

// The unknown option follows an otherwise complete command line, so the complaint cannot be about
// a missing scenario or command. The options are matched as plain substrings of the help text,
// which is why command names and SCENARIO can stand among them.
const Program kPrograms[] = {
    {"wrapple",
     WRAPPLE_GAME_PATH,
     {"--help", "--version", "--windowed", "--fullscreen", "--store", "--content-overlay",
      "--export-progress", "--import-progress"},
     "--no-such-option"},
    {"wrapple-sim",
     WRAPPLE_SIM_PATH,
     {"--help", "--version", "SCENARIO", "--trace", "--store", "--content-overlay",
      "--screenshots"},
     "scenario.json --no-such-option"},
    {"wrapple-tool",
     WRAPPLE_TOOL_PATH,
     {"--help", "--version", "--content", "create-level-json", "--max-count", "check-levels",
      "render-level", "--size", "contact-sheet", "--columns", "--thumb-width", "funnel",
      "render-svg"},
     "check-levels --no-such-option"},
};

// None of these starts a window, a run or a command: they answer and end.
TEST(CommandLineTest, EveryProgramAnswersHelpVersionAndRefusesWhatItDoesNotKnow) {
  testing::TempDir dir;
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    auto help = RunProgram(dir, p.path, "--help");
    EXPECT_EQ(help.exitCode, 0) << help.err;
    for (const char* option : p.options)
      EXPECT_NE(help.out.find(option), std::string::npos) << option << " missing in\n" << help.out;

    auto version = RunProgram(dir, p.path, "--version");
    EXPECT_EQ(version.exitCode, 0);
    // Searching backwards from position 0 makes this a "starts with" test. The space after the
    // name keeps "wrapple-sim 0.1" from passing as wrapple, and a major version other than 0 fails
    // here.
    EXPECT_EQ(version.out.rfind(std::string(p.name) + " 0.", 0), 0u) << version.out;

    auto unknown = RunProgram(dir, p.path, p.unknown);
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("--no-such-option"), std::string::npos) << unknown.err;
    EXPECT_NE(unknown.err.find("Usage: " + std::string(p.name)), std::string::npos) << unknown.err;
    EXPECT_TRUE(unknown.out.empty());
  }
}

// Returns nullopt when the game should go on, otherwise the exit code. The program name is put in
// front as argv[0]. No null pointer follows the last argument, so the parser has to go by the
// count.
std::optional<int> Parse(std::vector<const char*> argv, GameArguments& args, std::string& err) {
  argv.insert(argv.begin(), "wrapple");
  std::ostringstream out, errors;
  auto done = ParseGameArguments(static_cast<int>(argv.size()), argv.data(), args, out, errors);
  err = errors.str();
  return done;
}

TEST(CommandLineTest, TheGamesOwnOptions) {
  testing::TempDir dir;
  // The argument list keeps pointers into this string, so it must outlive the Parse call. The
  // folder has to exist, as a missing one is refused below.
  const std::string folder = dir.str();
  GameArguments args;
  std::string err;
  ASSERT_EQ(Parse({"--windowed", "400x860", "--store", "demo.sqlite3", "--content-overlay",
                   folder.c_str(), "--content-overlay", folder.c_str()},
                  args, err),
            std::nullopt)
      << err;
  EXPECT_EQ(args.windowed, (std::pair{400, 860}));
  EXPECT_FALSE(args.fullscreen);
  EXPECT_EQ(args.storePath, "demo.sqlite3");
  // A repeated overlay adds to the list, and the same folder given twice is kept twice.
  EXPECT_EQ(args.contentOverlays, (std::vector<std::string>{folder, folder}));

  GameArguments full;
  ASSERT_EQ(Parse({"--fullscreen", "--export-progress", "out.json"}, full, err), std::nullopt);
  EXPECT_TRUE(full.fullscreen);
  EXPECT_FALSE(full.windowed);
  EXPECT_EQ(full.exportProgress, "out.json");

  // Each line breaks one rule: a size needs exactly two positive numbers, window modes exclude
  // each other, as do export and import, overlays must exist, --store needs a value, and loose
  // words are not taken.
  const std::vector<std::vector<const char*>> refused = {
      {"--windowed", "400"},
      {"--windowed", "0x800"},
      {"--windowed", "400x800x2"},
      {"--windowed", "-400x800"},
      {"--windowed", "400x800", "--fullscreen"},
      {"--export-progress", "a.json", "--import-progress", "b.json"},
      {"--content-overlay", "/no/such/folder"},
      {"--store"},
      {"stray"},
  };
  for (const auto& argv : refused) {
    std::string line;
    for (const char* a : argv) line += std::string(a) + " ";
    SCOPED_TRACE(line);
    GameArguments ignored;
    // An accepted line would return nullopt, which never equals 2, so it fails here too.
    EXPECT_EQ(Parse(argv, ignored, err), 2);
    EXPECT_NE(err.find("Usage: wrapple"), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace wrapple
