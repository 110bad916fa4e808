/*
 * Feeds hostile or damaged input to the JSON parser, the text printer, the record reader and the
 * address check, and pins down both the result and the reported reason. The tests are independent
 * and mostly tables; Progress and its field list exist to give the record reader something to
 * fill.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/json_input.h"
#include "engine/json_record.h"
#include "engine/net/address.h"

namespace wrapple {

namespace {
struct Progress {
  bool on = false;
  int level = 0;
  std::string name;
  std::vector<int> seen;
};
}  // namespace

// A specialization must stand in a namespace enclosing its template, so the unnamed namespace is
// closed before it and opened again after.
template <>
struct RecordFields<Progress> {
  static constexpr auto fields =
      std::make_tuple(Field("on", &Progress::on), Field("level", &Progress::level),
                      Field("name", &Progress::name), Field("seen", &Progress::seen));
};

namespace {

// Nested(2) gives "[[]]": brackets only, so the depth is exactly the argument.
std::string Nested(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonInputTest, RefusesWhatIsTooDeepTooLargeOrNotJson) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t maxBytes;
    const char* error;  // empty: parses
  };
  // Byte positions count from 1, and the broken text of 5 bytes fails at 6, just past its end.
  // Three objects around 62 arrays make 65 levels, one too many. The text with "12345" is exactly
  // 13 bytes.
  const Case cases[] = {
      {"as deep as allowed", Nested(64), 1000, ""},
      {"one level deeper", Nested(65), 1000, "nested deeper than 64 levels"},
      {"far deeper and unclosed", std::string(1000000, '['), 2000000,
       "nested deeper than 64 levels"},
      {"objects count as levels", R"({"a":{"b":{"c":)" + Nested(62) + "}}}", 1000,
       "nested deeper than 64 levels"},
      {"at the size limit", R"({"a":"12345"})", 13, ""},
      {"past the size limit", R"({"a":"123456"})", 13, "larger than 13 bytes"},
      {"broken", R"({"a":)", 1000, "not JSON (at byte 6)"},
      {"invalid UTF-8", "\"\xff\"", 1000, "not JSON (at byte 2)"},
      {"NaN", "[NaN]", 1000, "not JSON (at byte 2)"},
      {"a byte order mark", "\xef\xbb\xbf[1]", 1000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto parsed = ParseJsonInput(c.text, {c.maxBytes, kMaxJsonDepth}, error);
    EXPECT_EQ(parsed.has_value(), std::string(c.error).empty());
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(JsonDepth(Nested(10), 64), 10);
  EXPECT_EQ(JsonDepth("[", 64), -1);
}

TEST(JsonInputTest, PrintableTextEscapesWhatCouldMislead) {
  EXPECT_EQ(PrintableText("plain Größe ✓"), "plain Größe ✓");
  EXPECT_EQ(PrintableText("a\nb\x1b[2J"), "a\\u000ab\\u001b[2J");
  // \xc3 opens a two-byte character, but the bracket after it cannot continue one, so only \xc3 is
  // escaped and the bracket is kept.
  EXPECT_EQ(PrintableText("bad \xff\xc3\x28 end"), "bad \\xff\\xc3( end");
  EXPECT_EQ(PrintableText("\xed\xa0\x80"), "\\xed\\xa0\\x80");  // a surrogate, not UTF-8
  EXPECT_EQ(PrintableText(std::string(300, 'x'), 10), "xxxxxxxxxx...");
}

TEST(JsonRecordTest, ReadMembersKeepsWhatItCanRead) {
  struct Case {
    const char* text;
    int level;
    std::string name;
    std::vector<int> seen;
    std::size_t problems;
  };
  // Level 7 and name "x" are set beforehand, so finding them again means the member was left
  // alone. 3000000000 is clamped to the largest int and still counts as a problem, while 1e300
  // leaves the 7. Bad list elements are dropped one by one.
  const Case cases[] = {
      {R"({"level":4,"name":"a","seen":[1,2]})", 4, "a", {1, 2}, 0},
      {R"({"level":"4","name":"a"})", 7, "a", {}, 1},
      {R"({"level":20.0})", 20, "x", {}, 0},
      {R"({"level":20.5})", 7, "x", {}, 1},
      {R"({"level":3000000000})", 2147483647, "x", {}, 1},
      {R"({"level":-3000000000})", -2147483648, "x", {}, 1},
      {R"({"level":1e300})", 7, "x", {}, 1},
      {R"({"seen":[1,"2",3,null,4.0]})", 7, "x", {1, 3, 4}, 2},
      {R"({"level":5,"coins":9})", 5, "x", {}, 1},
      {R"([5])", 7, "x", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Progress p;
    p.level = 7;
    p.name = "x";
    std::vector<std::string> problems;
    ReadMembers(nlohmann::json::parse(c.text), p, problems);
    EXPECT_EQ(p.level, c.level);
    EXPECT_EQ(p.name, c.name);
    EXPECT_EQ(p.seen, c.seen);
    EXPECT_EQ(problems.size(), c.problems);
  }
}

TEST(AddressTest, SaysWhyAnAddressIsRefused) {
  EXPECT_EQ(AddressProblem("https://example.org/a?b=c"), "");
  EXPECT_EQ(AddressProblem("https://u:p@example.org/"), "it carries a user name or password");
  EXPECT_EQ(AddressProblem("javascript:alert(1)"), "only http and https addresses are used");
  // The literal is split because the b would otherwise be read as another hex digit of \xae.
  EXPECT_EQ(AddressProblem("http://a\xe2\x80\xae"
                           "b/"),
            "it holds a blank, a control character or a non-ASCII byte");
  EXPECT_EQ(AddressProblem("http://" + std::string(3000, 'a')), "it is longer than 2048 bytes");
  EXPECT_EQ(AddressProblem("http:///x"), "it names no host");
}

}  // namespace
}  // namespace wrapple
