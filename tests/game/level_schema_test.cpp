/*
 * Parses the Markdown tables of the designer's guide and sets them against the game's schema
 * tables, collecting one text line per difference. GuideTables cuts a section into rows of cells,
 * Quoted and GuideProperties turn the cells into names and types, and the Compare functions append
 * what differs to one shared list. GuideDifferences runs these steps table by table, so one call
 * gives the complete list and not just the first mismatch. One test expects that list to be empty
 * for the real guide; the other spoils a copy of the guide in memory and expects the matching
 * line.
 */
#include "game/level_schema.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "engine/engine.h"
#include "game/level_manager.h"

namespace wrapple {
namespace {

// The designer's guide (content/README.md) tells a designer in Tiled every layer, class,
// kind and property the game reads. Its tables are held to the schema here, so that a
// property added, renamed or retyped in the game fails the suite until the guide says so.

using Table = std::vector<std::vector<std::string>>;  // rows of cells, the header row first

// A cell of nothing but blanks gives "". The npos test has to come before substr, which throws
// when its start lies past the end of the string.
std::string Trimmed(const std::string& s) {
  auto a = s.find_first_not_of(" \t");
  auto b = s.find_last_not_of(" \t");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The tables of the section under `heading` (up to the next heading of any level).
std::vector<Table> GuideTables(const std::string& guide, const std::string& heading) {
  std::vector<Table> tables;
  std::istringstream in(guide);
  // Two flags carry the state from line to line: whether the wanted heading was the last one seen,
  // and whether the previous line belonged to a table.
  bool inSection = false, inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("#")) {
      // The whole line has to equal the heading, hash signs included. A deeper heading ends the
      // section too, so a table below a sub-heading belongs to the sub-heading alone.
      inSection = line == heading;
      inTable = false;
      continue;
    }
    if (!inSection) continue;
    if (!line.starts_with("|")) {
      // A line without a leading pipe closes the table, so one section can hold several tables
      // with text or a blank line between them.
      inTable = false;
      continue;
    }
    if (line.find("---") != std::string::npos) continue;  // the rule under the header
    if (!inTable) tables.emplace_back();
    inTable = true;
    std::vector<std::string> cells;
    std::string cell;
    // Starts behind the leading pipe and stores a cell when its closing pipe comes: "| a | b |"
    // gives "a" and "b". Text after the last pipe is dropped, so a row needs its closing pipe to
    // keep its last cell.
    for (std::size_t i = 1; i < line.size(); ++i) {
      if (line[i] == '|') {
        cells.push_back(Trimmed(cell));
        cell.clear();
      } else {
        cell += line[i];
      }
    }
    tables.back().push_back(cells);
  }
  return tables;
}

// The `quoted` names of a cell, in order.
std::vector<std::string> Quoted(const std::string& cell) {
  std::vector<std::string> out;
  // Compiled once and kept for later calls. The group leaves out the backticks, and since it can't
  // contain one, each match ends at the nearest closing backtick.
  static const std::regex kCode("`([^`]*)`");
  for (std::sregex_iterator it(cell.begin(), cell.end(), kCode), end; it != end; ++it)
    out.push_back((*it)[1]);
  return out;
}

// The set is sorted, so the names in a message come out in the same order on each run.
std::string Joined(const std::set<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// Names in one list and not the other, as one line each.
void CompareNames(const std::string& what, const std::set<std::string>& guide,
                  const std::set<std::string>& game, std::vector<std::string>& out) {
  // Takes the difference in both directions. Equal sets add no line, and unequal ones add one or
  // two, however many names differ.
  std::set<std::string> onlyGuide, onlyGame;
  for (const std::string& n : guide)
    if (!game.count(n)) onlyGuide.insert(n);
  for (const std::string& n : game)
    if (!guide.count(n)) onlyGame.insert(n);
  if (!onlyGuide.empty()) out.push_back(what + ": the guide has " + Joined(onlyGuide));
  if (!onlyGame.empty()) out.push_back(what + ": the game reads " + Joined(onlyGame));
}

// A property table's rows as name -> Tiled type; the numbered waypoints as "pointMoves<N>".
std::map<std::string, std::string> GuideProperties(const Table& table) {
  std::map<std::string, std::string> out;
  // Row 0 is the header. Rows without a type cell or without a quoted name are skipped, not
  // reported here; their property then shows up as one the guide lacks.
  for (std::size_t r = 1; r < table.size(); ++r) {
    if (table[r].size() < 2) continue;
    auto names = Quoted(table[r][0]);
    if (names.empty()) continue;
    // Numbered waypoints collapse into one key, the same one GameProperties uses, so the guide may
    // show any number of them. Just the first quoted name of a row counts.
    std::string name = names[0].starts_with(kWaypointPrefix) ? "pointMoves<N>" : names[0];
    out[name] = table[r][1];
  }
  return out;
}

// Brings the schema into the same form as GuideProperties. The waypoints are a flag on the table
// and not an entry in its list, so their key is added by hand with the object type.
std::map<std::string, std::string> GameProperties(const PropertyTable& table) {
  std::map<std::string, std::string> out;
  for (const PropertySpec& p : table.properties) out[p.name] = PropertyTypeName(p.type);
  if (table.waypoints) out["pointMoves<N>"] = PropertyTypeName(PropertyType::Object);
  return out;
}

void CompareProperties(const std::string& what, const std::map<std::string, std::string>& guide,
                       const std::map<std::string, std::string>& game,
                       std::vector<std::string>& out) {
  // Names are compared first, types afterwards and just for names found on both sides, so a
  // property absent from one side is reported once. The count test also keeps at() from throwing.
  std::set<std::string> guideNames, gameNames;
  for (const auto& [name, type] : guide) guideNames.insert(name);
  for (const auto& [name, type] : game) gameNames.insert(name);
  CompareNames(what, guideNames, gameNames, out);
  for (const auto& [name, type] : guide)
    if (game.count(name) && game.at(name) != type)
      out.push_back(what + ": the guide types " + name + " as " + type + ", the game reads " +
                    game.at(name));
}

// The table whose header starts with `firstColumn`, or nullopt.
std::optional<Table> FindTable(const std::vector<Table>& tables, const std::string& firstColumn) {
  // Returns a copy, which matters because the caller passes a temporary list of tables that is
  // gone after the call.
  for (const Table& t : tables)
    if (!t.empty() && !t[0].empty() && t[0][0] == firstColumn) return t;
  return std::nullopt;
}

// Everything in which the guide's tables and the schema differ, one line each.
std::vector<std::string> GuideDifferences(const std::string& guide) {
  std::vector<std::string> out;
  // A table that can't be found is itself a difference. The empty optional then skips that block,
  // and the remaining tables are still compared.
  auto table = [&](const std::string& heading, const std::string& firstColumn) {
    std::optional<Table> t = FindTable(GuideTables(guide, heading), firstColumn);
    if (!t) out.push_back("no table '" + firstColumn + "' under '" + heading + "'");
    return t;
  };

  if (auto t = table("## Layers", "Layer")) {
    std::set<std::string> guideLayers, gameLayers(kLevelLayers.begin(), kLevelLayers.end());
    // One row may name several layers; each quoted name counts.
    for (std::size_t r = 1; r < t->size(); ++r)
      for (const std::string& n : Quoted((*t)[r][0])) guideLayers.insert(n);
    CompareNames("layers", guideLayers, gameLayers, out);
  }

  if (auto t = table("## Classes", "Layer")) {
    std::set<std::string> guideClasses, gameClasses;
    for (std::size_t r = 1; r < t->size(); ++r) {
      if ((*t)[r].size() < 2) continue;
      auto layers = Quoted((*t)[r][0]);
      if (layers.empty()) continue;
      // Classes are keyed as layer/class, because the same class name may stand under more than
      // one layer. A row with boxWin and WinObj3 gives boxWin/WinObj3. The layer is the first
      // quoted name of the first cell.
      for (const std::string& c : Quoted((*t)[r][1])) guideClasses.insert(layers[0] + "/" + c);
      // A class cell that starts with the word "empty" stands for objects without a class. The
      // schema marks these with an empty name, and both sides map to the same "(no class)" text.
      if ((*t)[r][1].starts_with("empty")) guideClasses.insert(layers[0] + "/(no class)");
    }
    for (const ClassSpec& c : kClasses)
      gameClasses.insert(std::string(c.layer) + "/" + (*c.name ? c.name : "(no class)"));
    CompareNames("classes", guideClasses, gameClasses, out);
  }

  if (auto t = table("## Custom properties", "Tiled type")) {
    std::set<std::string> guideTypes, gameTypes;
    for (std::size_t r = 1; r < t->size(); ++r)
      for (const std::string& n : Quoted((*t)[r][0])) guideTypes.insert(n);
    // The types are listed by hand, so a new PropertyType has to be added here before the guide is
    // checked for it.
    for (PropertyType p : {PropertyType::Bool, PropertyType::Int, PropertyType::Float,
                           PropertyType::String, PropertyType::Object})
      gameTypes.insert(PropertyTypeName(p));
    CompareNames("property types", guideTypes, gameTypes, out);
  }

  if (auto t = table("### The map's properties (*Map → Map Properties*)", "Property")) {
    std::map<std::string, std::string> game;
    for (const TuningProperty& p : kMapProperties)
      game[p.spec.name] = PropertyTypeName(p.spec.type);
    CompareProperties("map properties", GuideProperties(*t), game, out);
    // The defaults are those of a level manager that the map leaves alone.
    Engine engine{EngineOptions{}};
    // The component is created with no map loaded, so its fields still hold the values the code
    // gives them.
    auto* level = engine.CreateGameObject("level")->AddComponent<LevelManager>();
    for (std::size_t r = 1; r < t->size(); ++r) {
      auto names = Quoted((*t)[r][0]);
      if (names.empty() || (*t)[r].size() < 3) continue;
      for (const TuningProperty& p : kMapProperties) {
        if (names[0] != p.spec.name) continue;
        // A tuning property points to either an int or a float member of the level manager. Both
        // are read as float, so one comparison serves for both.
        float value =
            p.intField ? static_cast<float>(level->*(p.intField)) : level->*(p.floatField);
        // The comparison is exact. stof reads the leading number and ignores what follows, but
        // throws on a cell that doesn't start with a number, which fails the test.
        if (std::stof((*t)[r][2]) != value)
          out.push_back("map property " + names[0] + ": the guide's default is " + (*t)[r][2] +
                        ", the level's " + std::to_string(value));
      }
    }
  }

  // Pairs a heading with a sample object of that role and class, from which PropertiesOf finds the
  // property table to compare.
  struct ClassTable {
    const char* heading;
    Classified sample;
  };
  // Adding 4 to the heading skips "### " in the messages, so a line starts with, for example,
  // "Deadly objects (`boxlose`)".
  for (const ClassTable& c :
       {ClassTable{"### Crates (`boxnormal`)", {Role::Crate, ""}},
        ClassTable{"### Deadly objects (`boxlose`)", {Role::Deadly, ""}},
        ClassTable{"### Shooters (`boxlose`, class `shooter`)", {Role::Shooter, "shooter"}},
        ClassTable{"### Goals (`boxWin`)", {Role::Goal, "WinObj"}}})
    if (auto t = table(c.heading, "Property"))
      CompareProperties(c.heading + 4, GuideProperties(*t), GameProperties(PropertiesOf(c.sample)),
                        out);

  // This section holds two tables: the properties, compared above, and the kinds. The header cell
  // tells them apart, backticks included, since trimming removes blanks alone.
  if (auto t = table("### Deadly objects (`boxlose`)", "`typeObj`")) {
    std::set<int> seen;
    for (std::size_t r = 1; r < t->size(); ++r) {
      const auto& row = (*t)[r];
      if (row.size() < 4) continue;
      int number = std::stoi(row[0]);
      std::string what = "kind " + row[0];
      // The range is checked before the number is used as an index into kDeadlyKinds.
      if (number < 0 || number >= kKindCount) {
        out.push_back(what + ": the game has no such typeObj");
        continue;
      }
      seen.insert(number);
      const DeadlyKind& kind = kDeadlyKinds[number];
      if (row[1] != kind.name)
        out.push_back(what + ": the guide names it " + row[1] + ", the game " + kind.name);
      // "2 or more waypoints", or the waypoints named one by one, and the object it needs.
      int waypoints = 0;
      std::string needs;
      std::smatch m;
      // "2 or more waypoints" gives 2. Without that phrase the count stays 0 and grows by one for
      // each quoted waypoint name in the loop below.
      if (std::regex_search(row[3], m, std::regex("(\\d+) or more waypoints")))
        waypoints = std::stoi(m[1]);
      // A quoted name without the waypoint prefix is taken as the needed object; if there were
      // two, the last would win. The casts to void give both branches one type, which the
      // conditional operator requires.
      for (const std::string& n : Quoted(row[3]))
        (n.starts_with(kWaypointPrefix) ? (void)++waypoints : (void)(needs = n));
      if (waypoints != kind.waypoints)
        out.push_back(what + ": the guide says it needs " + std::to_string(waypoints) +
                      " waypoints, the game " + std::to_string(kind.waypoints));
      // A kind that needs no object holds a null pointer, compared here as an empty string.
      if (needs != (kind.needs ? kind.needs : ""))
        out.push_back(what + ": the guide says it needs '" + needs + "', the game '" +
                      (kind.needs ? kind.needs : "") + "'");
    }
    // The set counts a repeated number once, so a kind listed twice can't hide one that is left
    // out.
    if (static_cast<int>(seen.size()) != kKindCount)
      out.push_back("kinds: the guide lists " + std::to_string(seen.size()) + " of " +
                    std::to_string(kKindCount));
  }

  // The level parts have no table: one sentence names the part that takes a property.
  std::set<std::string> partProperties;
  for (const char* part : kLevelParts)
    for (const PropertySpec& p : PropertiesOf({Role::Part, part}).properties)
      partProperties.insert("`" + std::string(part) + "` takes a `" + p.name + "` property");
  // Searches the raw text of the whole guide, so the sentence has to stand on one line, word for
  // word, backticks included.
  for (const std::string& sentence : partProperties)
    if (guide.find(sentence) == std::string::npos)
      out.push_back("level parts: the guide does not say " + sentence);
  return out;
}

// A file that can't be opened gives an empty string, which the first test checks for before it
// compares anything.
std::string ReadGuide() {
  std::ifstream in(std::filesystem::path(WRAPPLE_CONTENT_DIR) / "README.md");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// No differences give "", so comparing with "" passes, and a failure prints the full list.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

TEST(LevelSchemaGuideTest, TheDesignersGuideListsWhatTheGameReads) {
  std::string guide = ReadGuide();
  ASSERT_FALSE(guide.empty()) << "no content/README.md";
  EXPECT_EQ(Lines(GuideDifferences(guide)), "");
}

// The comparison has teeth: a guide with a mistyped, a missing and a misnamed entry.
TEST(LevelSchemaGuideTest, AGuideThatDiffersIsCaughtEntryByEntry) {
  std::string guide = ReadGuide();
  // Holds the text to replace in the guide, its replacement, and a part of the line the comparison
  // must then report.
  struct Planted {
    std::string from, to, expected;
  };
  for (const Planted& p : {
           Planted{"| `speed` | float |", "| `Speed` | float |",
                   "Deadly objects (`boxlose`): the guide has Speed"},
           Planted{"| `timeDelayShot` | float |", "| `timeDelayShot` | int |",
                   "the guide types timeDelayShot as int, the game reads float"},
           Planted{"| `speedZoom` | float | 10 |", "| `speedZoom` | float | 12 |",
                   "map property speedZoom: the guide's default is 12"},
           Planted{"| `boxWin` | `WinObj3` |", "| `boxWin` | `WinObj4` |",
                   "classes: the game reads boxWin/WinObj3"},
           Planted{"| 4 | MoveScaleBox |", "| 4 | ScaleBox |", "the guide names it ScaleBox"},
           Planted{"2 or more waypoints, `myBoxOrigin`", "2 or more waypoints",
                   "kind 4: the guide says it needs ''"},
       }) {
    SCOPED_TRACE(p.to);
    // The first occurrence is the one replaced, so the order of sections in the guide decides
    // which table is spoiled.
    auto at = guide.find(p.from);
    // If the guide was reworded, this stops the test and names the text to update; replacing at
    // npos would throw.
    ASSERT_NE(at, std::string::npos) << "the guide no longer has " << p.from;
    // Each case spoils its own copy, so one planted error can't produce the line another case
    // expects.
    std::string changed = guide;
    changed.replace(at, p.from.size(), p.to);
    std::string found = Lines(GuideDifferences(changed));
    EXPECT_NE(found.find(p.expected), std::string::npos) << found;
  }
}

}  // namespace
}  // namespace wrapple
