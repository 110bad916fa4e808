// wrapple-tool: level-authoring and packaging commands.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/launch.h"
#include "app/tool/check_levels.h"
#include "app/tool/contact_sheet.h"
#include "app/tool/funnel.h"
#include "app/tool/level_shot.h"
#include "app/tool/level_solver.h"
#include "app/tool/solver_answers.h"
#include "app/tool/svg_picture.h"
#include "game/create_json_for_level.h"

namespace {

// Runs the CreateJsonForLevel component inside an engine of its own and prints the text it leaves
// in tempCreateLevel. maxCount has to be set before CreateLevel runs, and the text read after it.
int CreateLevelJson(int maxCount, const std::string& contentDir) {
  wrapple::EngineOptions options;
  options.contentRoots = {contentDir};
  wrapple::Engine engine(options);
  // Info lines are dropped and the rest go to standard error, so that log text does not mix with
  // the list when standard output is redirected to a file.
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
  // std::endl flushes here, so the result line comes before the replay figures even though the two
  // go to different streams.
  std::cout << wrapple::SolverLine(result) << std::endl;
  std::fprintf(stderr, "  %d replays, %.2f s\n", result.runs, result.seconds);
  // An unsolved level writes nothing: a file already at outPath stays as it was, and exit code 1
  // tells the caller.
  if (result.solved && !outPath.empty()) {
    // The map is read again as raw bytes because MapHash covers the file exactly as stored; text
    // mode could translate line ends on some platforms and give another hash. result.map is
    // relative to the content folder.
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

// A "WxH" option whose sides lie in [low, high].
CLI::Validator SizeCheck(int low, int high) {
  // CLI11 takes an empty return as a pass and other text as the error to show. The bounds are
  // captured by value because the validator runs after this function has returned. It only checks
  // the text; main reads the size again once a command is chosen.
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        return wrapple::ReadSize(text, low, high)
                   ? ""
                   : "expected WIDTHxHEIGHT, each " + std::to_string(low) + " to " +
                         std::to_string(high);
      },
      "");
}

}  // namespace

// Declares every command first, parses once, then runs the one that was named. The options are
// bound to the locals by reference, so each local must stay alive until the parse is over and
// keeps its starting value when its option is not given.
int main(int argc, char** argv) {
  CLI::App app{"Level-authoring and packaging commands."};
  wrapple::AddStandardFlags(app, "wrapple-tool");
  // Exactly one command is required. This lets several commands share the variable png, and lets
  // the last return stand for render-svg without testing for it.
  app.require_subcommand(1);
  app.fallthrough();  // --content may follow the command
  std::string contentDir = wrapple::DefaultContentDir();
  app.add_option("--content", contentDir, "The content folder (default: the shipped one)")
      ->type_name("DIR");

  int maxCount = 0;
  auto* create = app.add_subcommand("create-level-json",
                                    "Print the shipped level list extended to N templates");
  create->add_option("--max-count", maxCount, "How many templates")
      ->type_name("N")
      ->required()
      ->check(CLI::Range(0, 100000));

  auto* check =
      app.add_subcommand("check-levels", "Check every level of the list; exit 1 on errors");
  bool table = false;
  std::string cacheDir;
  check->add_flag("--table", table,
                  "One row of difficulty figures per level instead, solving the levels whose "
                  "answer in the cache is stale");
  // The folder is passed on only when --table is given; the plain check runs without it.
  check->add_option("--cache", cacheDir, "Where the solver's answers are kept")->type_name("DIR");

  int solveNumber = 0;
  std::string outPath;
  bool proofOnly = false, verbose = false;
  auto* solve = app.add_subcommand("solve", "Find a winning drag for level N (from 1)");
  solve->add_option("N", solveNumber, "The level, from 1")
      ->required()
      ->check(CLI::Range(1, 1000000));
  solve->add_option("--out", outPath, "Write the answer as a scenario")->type_name("SCENARIO.json");
  solve->add_flag("--proof", proofOnly, "The first win will do; the window is not measured");
  solve->add_flag("--verbose", verbose, "Say what each attempt did");

  int number = 0;
  std::string png;
  std::string shotSize;
  auto* render =
      app.add_subcommand("render-level", "Draw level N (from 1) at its start, with its hint line");
  render->add_option("N", number, "The level, from 1")->required()->check(CLI::Range(1, 1000000));
  render->add_option("OUT.png", png, "The picture to write")->required();
  render->add_option("--size", shotSize, "The picture's size (default 1080x2340)")
      ->type_name("WxH")
      ->check(SizeCheck(16, 8192));

  // --columns and --cache write straight into this struct, so its own defaults hold when they are
  // left out.
  wrapple::ContactSheetOptions sheet;
  // Zero means the option was not given. The range check below starts at 32, so a user cannot
  // enter it.
  int thumbWidth = 0;
  auto* contact = app.add_subcommand("contact-sheet", "Draw every level as a labelled thumbnail");
  contact->add_option("OUT.png", png, "The picture to write")->required();
  contact->add_option("--columns", sheet.columns, "Thumbnails per row, at most")
      ->type_name("C")
      ->check(CLI::Range(1, 100));
  contact->add_option("--thumb-width", thumbWidth, "A thumbnail's width in pixels")
      ->type_name("W")
      ->check(CLI::Range(32, 1080));
  contact
      ->add_option("--cache", sheet.cacheDir,
                   "The solver's answers: marks a level much easier than the one before")
      ->type_name("DIR");

  std::string events;
  auto* funnel = app.add_subcommand(
      "funnel", "Per level from an events file: starts, wins, losses, hints, skips");
  funnel->add_option("EVENTS.jsonl", events, "The analytics events, one JSON record a line")
      ->required();
  // Not required: without it png stays empty, and FunnelCommand receives it that way.
  funnel->add_option("OUT.png", png, "Also draw the table into this picture");

  std::string svg;
  int iconSize = 256;
  auto* icon = app.add_subcommand("render-svg", "Rasterize a square SVG into a PNG (the icon)");
  icon->add_option("IN.svg", svg, "The picture to read")->required();
  icon->add_option("OUT.png", png, "The picture to write")->required();
  icon->add_option("--size", iconSize, "The side in pixels (default 256)")
      ->type_name("PIXELS")
      ->check(CLI::Range(16, 4096));

  // A value here is an exit code that ends the program before a command runs; no value means the
  // arguments were parsed and one command is set.
  if (auto done = wrapple::ParseCommandLine(app, argc, argv, std::cout, std::cerr)) return *done;

  if (create->parsed()) return CreateLevelJson(maxCount, contentDir);
  // Must be tested before the plain check, since check->parsed() is true in both cases.
  if (check->parsed() && table)
    return wrapple::LevelTableCommand(contentDir, cacheDir, std::cout, std::cerr);
  if (check->parsed()) return wrapple::CheckLevelsCommand(contentDir, std::cout);
  if (solve->parsed()) return Solve(solveNumber, contentDir, outPath, verbose, proofOnly);
  if (render->parsed()) {
    wrapple::LevelShotOptions shot;
    shot.contentDir = contentDir;
    // The limits repeat those of the option's validator, so a size that passed the parse is read
    // here too. When no size can be read, the shot keeps the width and height LevelShotOptions
    // starts with.
    if (auto size = wrapple::ReadSize(shotSize, 16, 8192)) {
      shot.width = size->first;
      shot.height = size->second;
    }
    return wrapple::RenderLevelShot(number, png, shot, std::cerr) ? 0 : 1;
  }
  if (contact->parsed()) {
    sheet.contentDir = contentDir;
    if (thumbWidth > 0) {
      sheet.thumbWidth = thumbWidth;
      // Multiplying before dividing keeps the proportion in whole numbers: a width of 100 gives
      // 234000 / 1080 = 216, where 2340 / 1080 taken first would be 2 and give 200. The largest
      // width, 1080, gives 2340, far from overflow on the way.
      sheet.thumbHeight = thumbWidth * 2340 / 1080;  // a tall phone's shape
    }
    return wrapple::ContactSheetCommand(png, sheet, std::cerr);
  }
  if (funnel->parsed()) return wrapple::FunnelCommand(events, png, std::cout, std::cerr);
  return wrapple::RenderSvgToPng(svg, iconSize, png, std::cerr) ? 0 : 1;
}
