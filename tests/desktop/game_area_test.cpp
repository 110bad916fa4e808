/*
 * Checks how the game's picture is placed in a window and how window pixels become game points.
 * Fit is tried on a table of window sizes, and the conversions on one area with an offset on both
 * axes, so that a forgotten offset would show.
 */
#include "desktop/game_area.h"

#include <gtest/gtest.h>

#include <ostream>

namespace wrapple {

// GoogleTest finds this through the namespace of GameArea to print failed comparisons, so it must
// stay outside the unnamed namespace below.
void PrintTo(const GameArea& a, std::ostream* os) {
  *os << "{" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << "}";
}

namespace {

struct FitCase {
  // Becomes the end of the test's name, so it may hold only letters and digits and must be unique.
  const char* name;
  int outputWidth, outputHeight;
  GameArea expected;
};

class GameAreaFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(GameAreaFitTest, KeepsAPhoneShapeCentredInTheWindow) {
  const FitCase& c = GetParam();
  EXPECT_EQ(GameArea::Fit(c.outputWidth, c.outputHeight), c.expected);
}

// Shapes from 9:16 to 9:19.5 fill the window. A wider one is cut to 9:16: 1000x1000 gives a width
// of 562.5, rounded to 563, and a left border of 437 / 2, cut to 218. A taller one is cut to
// 9:19.5: a width of 400 gives a height of 867 and a top border of 166.
INSTANTIATE_TEST_SUITE_P(Windows, GameAreaFitTest,
                         ::testing::Values(FitCase{"TallestPhone", 450, 975, {0, 0, 450, 975}},
                                           FitCase{"WidestPhone", 1080, 1920, {0, 0, 1080, 1920}},
                                           FitCase{"InBetween", 1080, 2160, {0, 0, 1080, 2160}},
                                           FitCase{"Square", 1000, 1000, {218, 0, 563, 1000}},
                                           FitCase{"Landscape", 1920, 1080, {656, 0, 608, 1080}},
                                           FitCase{
                                               "TallerThanAnyPhone", 400, 1200, {0, 166, 400, 867}},
                                           FitCase{"Nothing", 0, 0, {0, 0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Output y grows downward and screen y upward: 20 + 975 - 995 = 0 at the bottom. The top and left
// edges belong to the area, but y = 995 is already outside.
TEST(GameAreaTest, OutputPixelsBecomeScreenPointsFromTheBottomLeft) {
  GameArea area{100, 20, 450, 975};
  EXPECT_EQ(area.ToScreen({100, 995}), (Vector2{0, 0}));
  EXPECT_EQ(area.ToScreen({550, 20}), (Vector2{450, 975}));
  EXPECT_TRUE(area.Contains({100, 20}));
  EXPECT_FALSE(area.Contains({99, 500}));
  EXPECT_FALSE(area.Contains({300, 995}));
}

}  // namespace
}  // namespace wrapple
