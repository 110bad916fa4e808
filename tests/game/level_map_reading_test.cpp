// Level maps are read by the fast parser of plain JSON, which hands anything else to the JSON
// library; both must come to the same map, bit for bit, with the same warnings, or to the same
// refusal in the same words, and the fast one must never take what the library refuses.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/level_map.h"
#include "support/hostile_json.h"

namespace wrapple {
namespace {

std::string FloatBits(float v) {
  return std::to_string(std::bit_cast<std::uint32_t>(v));
}

std::string DescribeProperties(const PropertySet& properties) {
  std::ostringstream out;
  for (const auto& [name, value] : properties) {
    out << name << ':' << PropertyTypeName(value) << '=';
    if (const auto* b = std::get_if<bool>(&value)) out << *b;
    if (const auto* i = std::get_if<int>(&value)) out << *i;
    if (const auto* f = std::get_if<float>(&value)) out << FloatBits(*f);
    if (const auto* s = std::get_if<std::string>(&value)) out << '"' << *s << '"';
    if (const auto* r = std::get_if<ObjectRef>(&value)) out << '#' << r->id;
    out << ' ';
  }
  return out.str();
}

std::string DescribeReading(const LevelMapResult& r) {
  std::ostringstream out;
  out << "error " << r.error << '\n';
  if (!r.map) return out.str();
  const LevelMap& m = *r.map;
  out << m.file << ' ' << m.width << 'x' << m.height << ' ' << m.tileWidth << 'x' << m.tileHeight
      << ' ' << DescribeProperties(m.properties) << '\n';
  for (const std::string& w : m.warnings) out << "warning " << w << '\n';
  for (const MapLayer& layer : m.layers) {
    out << "layer " << layer.name << '\n';
    for (const MapObject& o : layer.objects) {
      out << ' ' << o.id << ' ' << o.name << ' ' << o.className << ' ' << o.visible << ' '
          << static_cast<int>(o.shape);
      for (float v : {o.x, o.y, o.width, o.height, o.rotation}) out << ' ' << FloatBits(v);
      for (Vector2 p : o.points) out << ' ' << FloatBits(p.x) << ',' << FloatBits(p.y);
      out << ' ' << DescribeProperties(o.properties) << '\n';
    }
  }
  return out.str();
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// `text` with its first `from` replaced by `to`; the case fails if there is none.
std::string Edited(std::string text, const std::string& from, const std::string& to) {
  auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

void ExpectSameReading(const std::string& text, const std::string& name) {
  SCOPED_TRACE(name);
  EXPECT_EQ(DescribeReading(ParseLevelMap(text, "case.tmj")),
            DescribeReading(ParseLevelMapWithJsonLibrary(text, "case.tmj")));
}

TEST(LevelMapReadingTest, EveryShippedMapReadsAsTheJsonLibraryReadsIt) {
  int maps = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(WRAPPLE_CONTENT_DIR)) {
    if (entry.path().extension() != ".tmj") continue;
    ++maps;
    const std::string text = ReadText(entry.path());
    ExpectSameReading(text, entry.path().filename().string());
    // The shipped maps are plain: none of them needs the library.
    LevelMapResult read = ParseLevelMap(text, "case.tmj");
    EXPECT_TRUE(read.map.has_value()) << entry.path() << ": " << read.error;
  }
  EXPECT_GE(maps, 120);
}

TEST(LevelMapReadingTest, EveryHostileTextReadsAsTheJsonLibraryReadsIt) {
  for (const testing::HostileText& hostile : testing::HostileJson())
    ExpectSameReading(hostile.text(), hostile.name);
}

// A shipped map with one value or one piece of syntax changed.
TEST(LevelMapReadingTest, EditedMapsReadAsTheJsonLibraryReadsThem) {
  const std::string map = ReadText(WRAPPLE_CONTENT_DIR "/AllLevel/level20.tmj");
  ASSERT_NE(map.find("\"id\": 4,"), std::string::npos);
  const auto id = [&](const std::string& value) {
    return Edited(map, "\"id\": 4,", "\"id\": " + value + ",");
  };
  const auto x = [&](const std::string& value) {
    return Edited(map, "\"x\": 390.0,", "\"x\": " + value + ",");
  };
  const auto name = [&](const std::string& value) {
    return Edited(map, "\"name\": \"crate\",", "\"name\": " + value + ",");
  };
  const auto propertyValue = [&](const std::string& type, const std::string& value) {
    return Edited(map, R"("type": "string",
       "value": "art/level/crate.svg")",
                  "\"type\": \"" + type + "\", \"value\": " + value);
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      // whole numbers as the library reads them, and numbers that are not whole
      {"id -0", id("-0")},
      {"id 4.0", id("4.0")},
      {"id 4e0", id("4e0")},
      {"id -4", id("-4")},
      {"id past an int", id("4294967296")},
      {"id of 15 digits", id("123456789012345")},
      {"id of 20 digits", id("12345678901234567890")},
      {"id past 64 bits", id("123456789012345678901234567890")},
      {"id 04", id("04")},
      {"id true", id("true")},
      {"id null", id("null")},
      {"x -0.0", x("-0.0")},
      {"x 1e2", x("1e2")},
      {"x 3.9E+2", x("3.9E+2")},
      {"x of many digits", x("390.00000000000000000000000001")},
      {"x 1e400", x("1e400")},
      {"x 1e-400", x("1e-400")},
      {"x 2e9", x("2e9")},
      {"x 1.", x("1.")},
      {"x .5", x(".5")},
      {"x +1", x("+1")},
      {"x NaN", x("NaN")},
      // texts: escapes and other letters go to the library
      {"escaped name", name(R"("cr\u0061te")")},
      {"quote in a name", name(R"("cr\"ate")")},
      {"letters past ASCII", name("\"cr\xc3\xa4te\"")},
      {"bad UTF-8", name("\"cr\xff"
                         "ate\"")},
      {"tab in a name", name("\"cr\tate\"")},
      {"name a number", name("7")},
      // properties of every type, right and wrong
      {"float property", propertyValue("float", "0.25")},
      {"float property whole", propertyValue("float", "2")},
      {"int property", propertyValue("int", "-3")},
      {"int property not whole", propertyValue("int", "2.5")},
      {"bool property", propertyValue("bool", "false")},
      {"bool property a text", propertyValue("bool", "\"true\"")},
      {"object property", propertyValue("object", "12")},
      {"colour property", propertyValue("color", "\"#ff00ff00\"")},
      {"unknown property type", propertyValue("class", "{}")},
      {"nested property", propertyValue("string", "[[[[\"deep\"]]]]")},
      // the deepest nesting the library takes, and one more
      {"nesting of 64", propertyValue("string", std::string(57, '[') + std::string(57, ']'))},
      {"nesting of 65", propertyValue("string", std::string(58, '[') + std::string(58, ']'))},
      {"nesting of 66", propertyValue("string", std::string(59, '[') + std::string(59, ']'))},
      // repeated keys: the last one wins, wherever it stands
      {"width twice, the map's last", Edited(map, "{", R"({"width": 3,)")},
      {"width twice, the edit last", map.substr(0, map.rfind('}')) + R"(, "width": 3})"},
      {"object id twice", Edited(map, "\"id\": 4,", "\"id\": 4, \"id\": 5,")},
      // syntax
      {"trailing comma", Edited(map, "\"id\": 4,", "\"id\": 4,,")},
      {"comma before a brace", map.substr(0, map.rfind('}')) + ",}"},
      {"text after the map", map + " x"},
      {"space after the map", map + " \n\t\r "},
      {"two maps", map + map},
      {"comment", "// level\n" + map},
      {"byte order mark", "\xef\xbb\xbf" + map},
      {"nul after the map", map + std::string(1, '\0')},
      {"cut short", map.substr(0, map.size() / 2)},
      {"missing colon", Edited(map, "\"id\": 4,", "\"id\" 4,")},
      {"literal cut", Edited(map, "\"infinite\": false", "\"infinite\": fals")},
      {"single quotes", Edited(map, "\"id\": 4,", "'id': 4,")},
  };
  for (const auto& [what, text] : cases) ExpectSameReading(text, what);
}

}  // namespace
}  // namespace wrapple
