#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace wrapple::testing {

// Texts an attacker or a damaged disk could hand any JSON reader of the game.
struct HostileText {
  std::string name;  // a test name: letters, digits and underscores
  std::string text;
};

// Test names show the case, not its bytes.
inline void PrintTo(const HostileText& t, std::ostream* os) {
  *os << t.name;
}

inline std::vector<HostileText> HostileJson() {
  auto repeat = [](const std::string& part, int n) {
    std::string out;
    out.reserve(part.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out += part;
    return out;
  };
  std::string manyLevels = R"({"version":"big","info":[)";
  for (int i = 0; i < 100001; ++i)
    manyLevels += (i ? "," : "") + std::string(R"({"level":1,"prefab":1})");
  manyLevels += "]}";
  return {
      {"DeepArrays", repeat("[", 200000) + repeat("]", 200000)},
      {"DeepArraysUnclosed", repeat("[", 200000)},
      {"DeepObjects", repeat(R"({"a":)", 100000) + "1" + repeat("}", 100000)},
      {"DeepInsideARecord",
       R"({"currentLevel":3,"info":)" + repeat("[", 5000) + repeat("]", 5000) + "}"},
      {"InvalidUtf8InAString", "{\"version\":\"\xff\xfe\xc3\x28\",\"info\":[{\"prefab\":1}]}"},
      {"InvalidUtf8OutsideStrings", "\xc3\x28\xa0\xa1"},
      {"LoneSurrogate", R"({"version":"\ud800","info":[{"prefab":1}]})"},
      {"ByteOrderMark", "\xef\xbb\xbf{\"version\":\"bom\",\"info\":[{\"level\":1,\"prefab\":1}]}"},
      {"NulInAString", std::string("{\"version\":\"a\0b\",\"info\":[]}", 25)},
      {"NulAfterTheDocument", std::string("{\"currentLevel\":2}\0{}", 21)},
      {"DuplicateKeys", R"({"currentLevel":1,"currentLevel":-5,"info":[],"info":[{"prefab":1}]})"},
      {"HugeNumbers",
       R"({"currentLevel":1e400,"hightestLevel":123456789012345678901234567890,)"
       R"("session":-1e400,"info":[{"level":1e308,"prefab":18446744073709551616}]})"},
      {"NanText", R"({"currentLevel":NaN,"info":[{"prefab":Infinity}]})"},
      {"FortyMegabyteString", "{\"version\":\"" + std::string(40u << 20, 'a') + "\"}"},
      {"OneLevelPastTheMostACatalogueHolds", manyLevels},
      {"WrongShapes", R"([1,"two",null,true,{"countVideo":"x"},[[]]])"},
      {"Null", "null"},
      {"EmptyObject", "{}"},
      {"JustText", "\"savedata\""},
  };
}

}  // namespace wrapple::testing
