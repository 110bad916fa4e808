/*
 * Reports on the level catalogue in two forms, a listing for people and a tab-separated table for
 * other programs. Both measure the character's arm in an engine built for that alone, hand it to
 * CheckCatalogue and take the exit code from the finished report. The table also asks Answer for
 * the solver's figures, so a row can take a whole search to fill when the cache has no current
 * answer.
 */
#include "app/tool/check_levels.h"

#include <cstdio>
#include <ostream>

#include "app/tool/solver_answers.h"

#include "engine/engine.h"
#include "game/character_template.h"
#include "game/level_check.h"

namespace wrapple {

ArmFacts ContentArm(const std::string& contentDir) {
  EngineOptions options;
  options.contentRoots = {contentDir};
  Engine engine(options);
  // Must come before the character is registered, which is when those warnings would be logged.
  engine.logger().SetEnabled(false);  // the character's own warnings are not the levels'
  RegisterCharacterTemplate(engine);
  return ReadArm(engine);
}

int CheckLevelsCommand(const std::string& contentDir, std::ostream& out) {
  CatalogueReport report = CheckCatalogue(contentDir, ContentArm(contentDir));
  for (const std::string& e : report.errors) out << "error: " << e << '\n';
  int failed = 0;
  for (const CatalogueLevel& level : report.levels) {
    out << SummaryLine(level) << '\n';
    for (const std::string& e : level.report.errors) out << "  error: " << e << '\n';
    for (const std::string& w : level.report.warnings) out << "  warning: " << w << '\n';
    // Counts levels, not errors: a level with three errors adds one, and the catalogue's own
    // errors printed above add none.
    if (!level.report.errors.empty()) ++failed;
  }
  for (const std::string& w : report.warnings) out << "warning: " << w << '\n';
  int warnings = report.WarningCount();
  out << report.levels.size() << " levels: " << failed << " with errors, " << warnings
      << (warnings == 1 ? " warning\n" : " warnings\n");
  return report.HasErrors() ? 1 : 0;
}

int LevelTableCommand(const std::string& contentDir, const std::string& cacheDir, std::ostream& out,
                      std::ostream& notes) {
  CatalogueReport report = CheckCatalogue(contentDir, ContentArm(contentDir));
  for (const std::string& e : report.errors) notes << "error: " << e << '\n';
  out << "level\tmap\tbends\twindow\thazards_met\ttimed_passages\tstars_par\n";
  SolverOptions options;
  options.contentDir = contentDir;
  for (const CatalogueLevel& level : report.levels) {
    const LevelReport& r = level.report;
    out << level.number << '\t' << r.file << '\t';
    // A refused level is never handed to the solver, but its row still gets every column.
    if (!r.refused) {
      bool fresh = false;
      SolverResult a = Answer(level.number, r.file, options, cacheDir, &fresh);
      // Progress goes to `notes`, so that `out` holds nothing but the table.
      if (fresh) notes << SolverLine(a) << '\n';
      if (a.solved) {
        char window[16];
        std::snprintf(window, sizeof window, "%.2f", a.window);
        out << a.bends << '\t' << window << '\t' << a.hazardsMet << '\t' << a.timedPassages;
      } else {
        // Three tabs part the four empty cells; the tab written after the branches then puts the
        // par in the seventh column, as in a solved row.
        out << "\t\t\t";  // four empty columns
      }
    } else {
      out << "\t\t\t";
    }
    out << '\t';
    // A negative par means the level has none, and the cell stays empty.
    if (r.summary.parBends >= 0) out << r.summary.parBends;
    out << '\n';
  }
  return report.HasErrors() ? 1 : 0;
}

}  // namespace wrapple
