#include "app/tool/check_levels.h"

#include <ostream>

#include "engine/engine.h"
#include "game/character_template.h"
#include "game/level_check.h"

namespace wrapple {

ArmFacts ContentArm(const std::string& contentDir) {
  EngineOptions options;
  options.contentRoots = {contentDir};
  Engine engine(options);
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
    if (!level.report.errors.empty()) ++failed;
  }
  for (const std::string& w : report.warnings) out << "warning: " << w << '\n';
  int warnings = report.WarningCount();
  out << report.levels.size() << " levels: " << failed << " with errors, " << warnings
      << (warnings == 1 ? " warning\n" : " warnings\n");
  return report.HasErrors() ? 1 : 0;
}

}  // namespace wrapple
