#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace wrapple::testing {

// Texts an attacker or a damaged disk could hand any JSON reader of the game. The big ones
// are made only when a test asks for its text: the corpus is listed by every launch of the
// test program, one per test, and building 45 MB each time cost most of a second.
struct HostileText {
  std::string name;  // a test name: letters, digits and underscores
  std::function<std::string()> make;

  std::string text() const { return make(); }
};

// Test names show the case, not its bytes.
inline void PrintTo(const HostileText& t, std::ostream* os) {
  *os << t.name;
}

inline std::string Repeated(const std::string& part, int n) {
  std::string out;
  out.reserve(part.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out += part;
  return out;
}

inline std::vector<HostileText> HostileJson() {
  auto is = [](std::string text) { return [text] { return text; }; };
  return {
      {"DeepArrays", [] { return Repeated("[", 200000) + Repeated("]", 200000); }},
      {"DeepArraysUnclosed", [] { return Repeated("[", 200000); }},
      {"DeepObjects", [] { return Repeated(R"({"a":)", 100000) + "1" + Repeated("}", 100000); }},
      {"DeepInsideARecord",
       [] {
         return R"({"currentLevel":3,"info":)" + Repeated("[", 5000) + Repeated("]", 5000) + "}";
       }},
      {"InvalidUtf8InAString", is("{\"version\":\"\xff\xfe\xc3\x28\",\"info\":[{\"prefab\":1}]}")},
      {"InvalidUtf8OutsideStrings", is("\xc3\x28\xa0\xa1")},
      {"LoneSurrogate", is(R"({"version":"\ud800","info":[{"prefab":1}]})")},
      {"ByteOrderMark",
       is("\xef\xbb\xbf{\"version\":\"bom\",\"info\":[{\"level\":1,\"prefab\":1}]}")},
      {"NulInAString", is(std::string("{\"version\":\"a\0b\",\"info\":[]}", 25))},
      {"NulAfterTheDocument", is(std::string("{\"currentLevel\":2}\0{}", 21))},
      {"DuplicateKeys",
       is(R"({"currentLevel":1,"currentLevel":-5,"info":[],"info":[{"prefab":1}]})")},
      {"HugeNumbers",
       is(R"({"currentLevel":1e400,"hightestLevel":123456789012345678901234567890,)"
          R"("session":-1e400,"info":[{"level":1e308,"prefab":18446744073709551616}]})")},
      {"NanText", is(R"({"currentLevel":NaN,"info":[{"prefab":Infinity}]})")},
      {"FortyMegabyteString",
       [] { return "{\"version\":\"" + std::string(40u << 20, 'a') + "\"}"; }},
      {"OneLevelPastTheMostACatalogueHolds",
       [] {
         return R"({"version":"big","info":[)" + Repeated(R"({"level":1,"prefab":1},)", 100000) +
                R"({"level":1,"prefab":1}]})";
       }},
      {"WrongShapes", is(R"([1,"two",null,true,{"countVideo":"x"},[[]]])")},
      {"Null", is("null")},
      {"EmptyObject", is("{}")},
      {"JustText", is("\"savedata\"")},
  };
}

}  // namespace wrapple::testing
