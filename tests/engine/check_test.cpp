#include "engine/check.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

int Halve(int n) {
  WRAPPLE_BAD_DATA_IF(n % 2 != 0, Warning, "=====Odd count " + std::to_string(n) + "=====", -1);
  return n / 2;
}

void Store(std::vector<int>& into, int n) {
  WRAPPLE_BAD_DATA_IF(n < 0, Error, "negative");
  into.push_back(n);
}

class CheckTest : public ::testing::Test {
 protected:
  testing::TraceCapture trace;
  Engine engine{[this] {
    EngineOptions o;
    o.trace = &trace;
    return o;
  }()};
};

TEST_F(CheckTest, BadDataLogsItsLineAsGivenAndReturnsTheSafeValue) {
  EXPECT_EQ(Halve(8), 4);
  EXPECT_TRUE(trace.Logs().empty());
  EXPECT_EQ(Halve(7), -1);
  std::vector<int> kept;
  Store(kept, -3);
  Store(kept, 5);
  EXPECT_EQ(kept, std::vector<int>{5});
  EXPECT_EQ(trace.Logs(), (std::vector<std::string>{"=====Odd count 7=====", "negative"}));
  auto logs = trace.OfType("log");
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0]["level"], "warning");
  EXPECT_EQ(logs[1]["level"], "error");
}

TEST_F(CheckTest, BadDataIsSilentWithTheLoggerOff) {
  engine.logger().SetEnabled(false);
  EXPECT_EQ(Halve(3), -1);
  EXPECT_TRUE(trace.Logs().empty());
}

#ifndef NDEBUG
TEST(CheckDeathTest, AnAssertNamesItsMessageFileAndLine) {
  GameObject* nothing = nullptr;
  EXPECT_DEATH(WRAPPLE_ASSERT(nothing, "no object; make one first"),
               "check_test.cpp:[0-9]+: assertion failed: no object; make one first");
  EXPECT_DEATH((void)Engine::Current(), "no engine alive");
}
#endif

}  // namespace
}  // namespace wrapple
