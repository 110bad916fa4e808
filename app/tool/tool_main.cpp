// wrapple-tool: level-authoring and packaging commands.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "app/command_line.h"
#include "app/launch.h"
#include "app/tool/check_levels.h"
#include "app/tool/contact_sheet.h"
#include "app/tool/funnel.h"
#include "app/tool/level_shot.h"
#include "app/tool/svg_picture.h"
#include "game/create_json_for_level.h"

namespace {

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

// A "WxH" option whose sides lie in [low, high].
CLI::Validator SizeCheck(int low, int high) {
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

int main(int argc, char** argv) {
  CLI::App app{"Level-authoring and packaging commands."};
  wrapple::AddStandardFlags(app, "wrapple-tool");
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

  wrapple::ContactSheetOptions sheet;
  int thumbWidth = 0;
  auto* contact = app.add_subcommand("contact-sheet", "Draw every level as a labelled thumbnail");
  contact->add_option("OUT.png", png, "The picture to write")->required();
  contact->add_option("--columns", sheet.columns, "Thumbnails per row, at most")
      ->type_name("C")
      ->check(CLI::Range(1, 100));
  contact->add_option("--thumb-width", thumbWidth, "A thumbnail's width in pixels")
      ->type_name("W")
      ->check(CLI::Range(32, 1080));

  std::string events;
  auto* funnel = app.add_subcommand(
      "funnel", "Per level from an events file: starts, wins, losses, hints, skips");
  funnel->add_option("EVENTS.jsonl", events, "The analytics events, one JSON record a line")
      ->required();
  funnel->add_option("OUT.png", png, "Also draw the table into this picture");

  std::string svg;
  int iconSize = 256;
  auto* icon = app.add_subcommand("render-svg", "Rasterize a square SVG into a PNG (the icon)");
  icon->add_option("IN.svg", svg, "The picture to read")->required();
  icon->add_option("OUT.png", png, "The picture to write")->required();
  icon->add_option("--size", iconSize, "The side in pixels (default 256)")
      ->type_name("PIXELS")
      ->check(CLI::Range(16, 4096));

  if (auto done = wrapple::ParseCommandLine(app, argc, argv, std::cout, std::cerr)) return *done;

  if (create->parsed()) return CreateLevelJson(maxCount, contentDir);
  if (check->parsed()) return wrapple::CheckLevelsCommand(contentDir, std::cout);
  if (render->parsed()) {
    wrapple::LevelShotOptions shot;
    shot.contentDir = contentDir;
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
      sheet.thumbHeight = thumbWidth * 2340 / 1080;  // a tall phone's shape
    }
    return wrapple::ContactSheetCommand(png, sheet, std::cerr);
  }
  if (funnel->parsed()) return wrapple::FunnelCommand(events, png, std::cout, std::cerr);
  return wrapple::RenderSvgToPng(svg, iconSize, png, std::cerr) ? 0 : 1;
}
