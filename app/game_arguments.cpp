/*
 * Declares the game's options on a CLI::App, most of them bound straight to fields of the caller's
 * GameArguments, and lets ParseCommandLine fill them. The window size takes a detour: it is parsed
 * as text, checked by a validator, and converted once the parse has succeeded. Options that
 * contradict each other are refused during the parse, so the caller gets exit code 2.
 */
#include "app/game_arguments.h"

#include <CLI/CLI.hpp>

#include "app/command_line.h"

namespace wrapple {

namespace {
// From a small phone to a large monitor.
constexpr int kSmallestSide = 120;
constexpr int kLargestSide = 16384;
}  // namespace

std::optional<int> ParseGameArguments(int argc, const char* const* argv, GameArguments& args,
                                      std::ostream& out, std::ostream& err) {
  CLI::App app{"Wrapple: drag the hand, wrap the arm around corners, bring the goals home."};
  AddStandardFlags(app, "wrapple");
  std::string windowed;
  auto* window =
      app.add_option("--windowed", windowed, "Play in a window of this size, e.g. 450x975")
          ->type_name("WxH")
          ->check(CLI::Validator(
              [](std::string& text) -> std::string {
                // An empty string accepts the value; other text becomes the usage error. "450x975"
                // passes, while "100x975" fails because 100 is below 120.
                return ReadSize(text, kSmallestSide, kLargestSide)
                           ? ""
                           : "expected WIDTHxHEIGHT in pixels, each " +
                                 std::to_string(kSmallestSide) + " to " +
                                 std::to_string(kLargestSide);
              },
              ""));
  app.add_flag("--fullscreen", args.fullscreen, "Play full screen")->excludes(window);
  app.add_option("--store", args.storePath,
                 "Play on this save file instead of the player's own (a demo, a test)")
      ->type_name("FILE");
  // Each flag takes one folder, so "--content-overlay a --content-overlay b" gives {a, b} in that
  // order, and a second folder after one flag is a usage error.
  app.add_option("--content-overlay", args.contentOverlays,
                 "Lay this folder's files in front of the shipped content (repeatable)")
      ->type_name("DIR")
      ->check(CLI::ExistingDirectory.description(""))
      ->allow_extra_args(false);
  auto* exporting = app.add_option("--export-progress", args.exportProgress,
                                   "Write the saved progress to FILE (one JSON document) and exit")
                        ->type_name("FILE");
  app.add_option("--import-progress", args.importProgress,
                 "Check FILE completely, back up the current save beside it, replace the "
                 "progress with FILE's and exit")
      ->type_name("FILE")
      ->excludes(exporting);
  app.add_flag("--timings", args.timings,
               "Print how long start-up took, phase by phase, and the memory in use, once the "
               "first frame is on the screen");
  if (auto done = ParseCommandLine(app, argc, argv, out, err)) return done;
  // The validator has already accepted this text, so ReadSize yields a size here. Without the
  // option the text is empty and args.windowed stays as the caller passed it.
  if (!windowed.empty()) args.windowed = ReadSize(windowed, kSmallestSide, kLargestSide);
  return std::nullopt;
}

}  // namespace wrapple
