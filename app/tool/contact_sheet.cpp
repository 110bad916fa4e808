/*
 * Checks the catalogue once, sizes the sheet from the number of levels, then fills it cell by
 * cell: each level is rendered to a PNG in a scratch folder and placed under its label. With a
 * cache folder, an earlier pass over the solver's answers works out how far the difficulty falls
 * from level to level, and the drawing pass looks that up by level number. A level that cannot be
 * drawn gets a coloured tile and does not fail the command; an empty catalogue, an unusable sheet
 * or a failed save does.
 */
#include "app/tool/contact_sheet.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/tool/check_levels.h"
#include "app/tool/level_shot.h"
#include "app/tool/sheet.h"
#include "app/tool/solver_answers.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "game/level_check.h"

namespace wrapple {

namespace {

constexpr int kGap = 12;
constexpr int kLabelHeight = 40;
constexpr SDL_Color kBackground{0x26, 0x26, 0x2b, 0xff};
constexpr SDL_Color kRefusedTile{0x40, 0x18, 0x18, 0xff};
constexpr SDL_Color kNumber{0xff, 0xff, 0xff, 0xff};
constexpr SDL_Color kMapName{0xa0, 0xa0, 0xa8, 0xff};
constexpr SDL_Color kErrorText{0xff, 0x70, 0x60, 0xff};
constexpr SDL_Color kWarningMark{0xff, 0xc8, 0x40, 0xff};
constexpr SDL_Color kDropMark{0x70, 0xd0, 0xff, 0xff};
constexpr SDL_Color kBadge{0x10, 0x10, 0x18, 0xd0};

// A folder for the thumbnails, removed with the sheet's drawing.
struct ScratchDir {
  std::filesystem::path path;
  ScratchDir() {
    // The counter keeps the folders of separate runs apart.
    path = std::filesystem::temp_directory_path() /
           ("wrapple-contact-sheet-" + std::to_string(SDL_GetPerformanceCounter()));
    std::filesystem::create_directories(path);
  }
  ~ScratchDir() {
    // The overload with an error code does not throw on a failed removal, which in a destructor
    // would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

int ContactSheetCommand(const std::string& pngPath, const ContactSheetOptions& options,
                        std::ostream& errors) {
  CatalogueReport catalogue = CheckCatalogue(options.contentDir, ContentArm(options.contentDir));
  for (const std::string& e : catalogue.errors) errors << "error: " << e << '\n';
  int count = static_cast<int>(catalogue.levels.size());
  // Leaves before the clamp below, whose upper bound would be under its lower one, and before any
  // division by the column count.
  if (count == 0) return 1;
  int columns = std::clamp(options.columns, 1, count);
  // Rounds up, so a partly filled last row gets its space: 20 levels in 8 columns make (20 + 7) /
  // 8 = 3 rows.
  int rows = (count + columns - 1) / columns;
  // Each cell carries one gap; the extra kGap in the sheet's size closes the far edges. Eight
  // columns of 216 give 8 * 228 + 12 = 1836 pixels.
  int cellW = options.thumbWidth + kGap, cellH = options.thumbHeight + kLabelHeight + kGap;
  Sheet sheet(columns * cellW + kGap, rows * cellH + kGap, kBackground, options.contentDir);
  if (!sheet.ok()) {
    errors << pngPath << ": no picture of that size: " << SDL_GetError() << '\n';
    return 1;
  }

  // How much easier each level plays than the one before it, in difficulty steps.
  std::vector<int> drops(catalogue.levels.size(), 0);
  if (!options.cacheDir.empty()) {
    SolverOptions solver;
    solver.contentDir = options.contentDir;
    std::optional<int> before;
    for (std::size_t i = 0; i < catalogue.levels.size(); ++i) {
      const CatalogueLevel& level = catalogue.levels[i];
      std::optional<int> steps;
      if (!level.report.refused) {
        SolverResult a = Answer(level.number, level.report.file, solver, options.cacheDir);
        if (a.solved) steps = DifficultySteps(a, level.report.summary.parBends);
      }
      // Positive when this level is easier: 5 steps followed by 3 give a drop of 2. A drop of 1 is
      // stored too, but only larger ones get a badge.
      if (steps && before) drops[i] = *before - *steps;
      // Assigned even when empty, so a level after a refused or unsolved one has nothing to
      // compare with and keeps a drop of 0.
      before = steps;
    }
  }

  ScratchDir scratch;
  LevelShotOptions shot{options.contentDir, options.thumbWidth, options.thumbHeight};
  for (const CatalogueLevel& level : catalogue.levels) {
    // Numbers start at 1, cells and `drops` at 0. In 8 columns level 10 has i = 9, so column 1 of
    // row 1, at x = 240 with the default width.
    int i = level.number - 1;
    int x = kGap + (i % columns) * cellW, y = kGap + (i / columns) * cellH;
    SDL_Rect tile{x, y + kLabelHeight, options.thumbWidth, options.thumbHeight};
    int numberWidth = sheet.Text(std::to_string(level.number), 30, x, y + 2, kNumber);
    std::string map = std::filesystem::path(level.report.file).filename().string();
    bool flagged = !level.report.errors.empty() || !level.report.warnings.empty();
    if (flagged)
      sheet.Text(level.report.errors.empty() ? "!" : "!!", 30, x + numberWidth + 8, y + 2,
                 level.report.errors.empty() ? kWarningMark : kErrorText);
    sheet.Text(map, 16, x + options.thumbWidth, y + 14, kMapName, 0, true);

    std::string png = (scratch.path / ("level" + std::to_string(level.number) + ".png")).string();
    // One stream per level, because its text is used twice: passed on to `errors`, and written on
    // the tile when there is no picture.
    std::ostringstream why;
    // The picture is loaded only after the render succeeded. `why` can hold text even then, since
    // a level with errors that is not refused is still drawn.
    bool drawn = RenderLevelShot(level, png, shot, why) && sheet.Picture(png, tile);
    errors << why.str();
    // Much easier than the level before: the steps it drops by, on the picture's corner.
    if (int drop = drops[static_cast<std::size_t>(i)]; drawn && drop > 1)
      sheet.Badge("\u25bc " + std::to_string(drop) + " easier", 18, tile.x + 4, tile.y + 4,
                  kDropMark, kBadge);
    if (drawn) continue;
    sheet.Fill(tile, kRefusedTile);
    sheet.Text(why.str(), 14, x + 8, tile.y + 8, kErrorText, options.thumbWidth - 16);
  }
  if (!sheet.Save(pngPath)) {
    errors << pngPath << ": could not be written: " << SDL_GetError() << '\n';
    return 1;
  }
  // Reached with failed tiles too: the exit code speaks for the sheet, not for the levels on it.
  return 0;
}

}  // namespace wrapple
