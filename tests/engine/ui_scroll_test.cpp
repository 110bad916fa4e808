/*
 * Checks scrolling by position, drag, glide and wheel, and a list that builds row views only for
 * what is on screen. ScrollTest sets up the view and its content, and Offset reads how far the
 * content has moved up, which is how far the view has scrolled down. RecyclingListTest puts a list
 * on the same object and gives it a Grid, which supplies row counts, heights and views and records
 * each request. Comparing those requests with the visible rows shows whether views are reused. One
 * UI unit is one pixel here, so drag distances and offsets compare directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/recycling_list.h"
#include "engine/ui/scroll_rect.h"
#include "tests/engine/ui_fixture.h"

namespace wrapple {
namespace {

using testing::UiTest;

// A 600x1000 scroll view centred on the screen (its top at y = 1460) with a top-anchored
// content rect.
class ScrollTest : public UiTest {
 protected:
  ScrollTest() {
    RectTransform& view = Rect("Scroll", {600, 1000});
    AddImage(view, {1, 1, 1, 0});
    view.gameObject().AddComponent<RectMask>();
    scroll = view.gameObject().AddComponent<ScrollRect>();
    scroll->horizontal = false;
    // The content is as wide as the view, because its anchors span it, and 3000 tall. With 1000
    // units in view there are 2000 left to travel, the figure behind most of the offsets below.
    RectTransform& content = Rect("Content", {0, 3000}, {}, &view.transform());
    content.anchorMin = {0, 1};
    content.anchorMax = {1, 1};
    content.pivot = {0.5f, 1};
    scroll->content = &content;
  }
  // How far the content has scrolled down from its top.
  float Offset() { return scroll->content->anchoredPosition().y; }
  // The move is spread over `steps` frames so that the scroll view sees motion over time, which a
  // glide needs. Fewer steps make a faster drag: 900 units in 2 steps is 450 a frame.
  void Drag(Vector2 from, Vector2 to, int steps = 4) {
    Down(from);
    for (int i = 1; i <= steps; ++i) {
      Move(from + (to - from) * (float(i) / steps));
      Frame();
    }
    Up(to);
    Frame();
  }

  ScrollRect* scroll = nullptr;
};

struct PositionCase {
  float set;
  float offset;  // content scrolled down, units
  float read;
};

class ScrollPositionTest : public ScrollTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(ScrollPositionTest, VerticalPositionRunsFromTopToBottom) {
  scroll->SetVerticalNormalizedPosition(GetParam().set);
  EXPECT_NEAR(Offset(), GetParam().offset, 0.01f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), GetParam().read, 1e-5f);
}

// The offset is (1 - position) * 2000, so 0.93 gives 140. Values outside 0 to 1 are clamped, and
// NaN ends up at the bottom, like 0, instead of spreading into the layout.
INSTANTIATE_TEST_SUITE_P(
    Positions, ScrollPositionTest,
    ::testing::Values(PositionCase{1, 0, 1}, PositionCase{0, 2000, 0},
                      PositionCase{0.5f, 1000, 0.5f}, PositionCase{0.93f, 140, 0.93f},
                      PositionCase{-1, 2000, 0}, PositionCase{2, 0, 1},
                      PositionCase{std::numeric_limits<float>::quiet_NaN(), 2000, 0}));

// Content of 400 in a view of 1000 leaves nothing to travel, so the position cannot come from a
// division by the travel. It reads 1, the top, even after 0 was asked for.
TEST_F(ScrollTest, ContentShorterThanTheViewStaysAtTheTop) {
  scroll->content->sizeDelta = {0, 400};
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_EQ(Offset(), 0);
  EXPECT_EQ(scroll->verticalNormalizedPosition(), 1);
}

TEST_F(ScrollTest, HorizontalPositionRunsFromLeftToRight) {
  scroll->horizontal = true;
  scroll->content->anchorMin = scroll->content->anchorMax = {0, 1};
  scroll->content->pivot = {0, 1};
  scroll->content->sizeDelta = {1800, 3000};
  scroll->content->SetAnchoredPosition({0, 0});
  EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0);
  scroll->SetHorizontalNormalizedPosition(0.25f);
  // The content is 1800 wide in a view of 600, so it travels 1200. Scrolling right moves it left,
  // hence the negative x: a quarter of the way is -300.
  EXPECT_NEAR(scroll->content->anchoredPosition().x, -300, 0.01f);
  scroll->SetNormalizedPosition({1, 0});
  EXPECT_NEAR(scroll->content->anchoredPosition().x, -1200, 0.01f);
  EXPECT_NEAR(Offset(), 2000, 0.01f);
}

TEST_F(ScrollTest, DraggingMovesTheContentWithTheFingerAndStopsAtTheEnds) {
  // Without inertia the content stops where the finger lets go, so the offsets can be compared
  // exactly.
  scroll->inertia = false;
  Drag({540, 700}, {540, 1000});
  EXPECT_NEAR(Offset(), 300, 0.01f);
  Drag({540, 700}, {540, 400});  // back down, past the top
  EXPECT_EQ(Offset(), 0);
  // Three drags of 900 ask for 2700 units, more than the 2000 there are, so the last one runs into
  // the end.
  Drag({540, 500}, {540, 1400});
  Drag({540, 500}, {540, 1400});
  Drag({540, 500}, {540, 1400});
  EXPECT_EQ(Offset(), 2000);
  EXPECT_EQ(scroll->verticalNormalizedPosition(), 0);
}

// The half second of frames after the release shows the glide, and the ten seconds after that give
// it time to die out. The velocity must then be exactly zero, not just small, or the content would
// go on creeping.
TEST_F(ScrollTest, AQuickDragGlidesOnAndComesToRest) {
  Drag({540, 500}, {540, 900});
  float released = Offset();
  EXPECT_GT(scroll->velocity.y, 0);
  for (int i = 0; i < 30; ++i) Frame();
  float glided = Offset();
  EXPECT_GT(glided, released);
  for (int i = 0; i < 600; ++i) Frame();
  EXPECT_EQ(scroll->velocity.y, 0);
  float rest = Offset();
  Frame();
  EXPECT_EQ(Offset(), rest);
  EXPECT_LE(rest, 2000);
}

TEST_F(ScrollTest, AGlideStopsAtTheEnd) {
  // This starts at 1900, only 100 units from the end, so the drag and whatever speed it leaves
  // both push against the limit.
  scroll->SetVerticalNormalizedPosition(0.05f);
  Drag({540, 500}, {540, 1400}, 2);
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_EQ(Offset(), 2000);
  EXPECT_EQ(scroll->velocity.y, 0);
}

// A mouse wheel turned towards the player scrolls down, one notch a step, over the view or a
// button in it, never past the ends; away from the player it scrolls back. Outside the view
// it does nothing, and it never moves the pointer.
TEST_F(ScrollTest, TheWheelScrollsByNotchesWithinTheEnds) {
  RectTransform& cell = Rect("Cell", {200, 100}, {0, 1200}, &scroll->content->transform());
  AddImage(cell);
  cell.gameObject().AddComponent<Button>();
  auto wheel = [&](Vector2 at, float notches) {
    engine->QueuePointer({PointerEvent::Kind::Scroll, at, {0, notches}});
    Frame();
  };
  // A notch is worth 120 units and the turns add up: 240, then 360, then 5 notches up ask for 600
  // and stop at 0, and 30 down ask for 3600 and stop at 2000. The last point is below the view's
  // bottom edge at y = 460.
  const struct {
    Vector2 at;
    float notches;
    float offset;                                          // after the turn
  } turns[] = {{{540, 1170}, -2, 2 * 120},                 // down, over the empty view
               {cell.screenRect().center(), -1, 3 * 120},  // over a button in it
               {{540, 1170}, 5, 0},                        // up, past the top
               {{540, 1170}, -30, 2000},                   // down, past the bottom
               {{540, 100}, 4, 2000}};                     // below the view: nothing
  for (const auto& turn : turns) {
    wheel(turn.at, turn.notches);
    EXPECT_NEAR(Offset(), turn.offset, 0.01f) << turn.notches << " at " << turn.at.y;
  }
  EXPECT_FALSE(engine->pointer().held);
  EXPECT_EQ(engine->pointer().position, Vector2{});
}

TEST_F(ScrollTest, ADragOverAButtonScrollsInsteadOfClicking) {
  RectTransform& cell = Rect("Cell", {200, 100}, {0, 1200}, &scroll->content->transform());
  AddImage(cell);
  int clicks = 0;
  cell.gameObject().AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  Vector2 onCell = cell.screenRect().center();
  Drag(onCell, onCell + Vector2{0, 200});
  EXPECT_EQ(clicks, 0);
  EXPECT_GT(Offset(), 0);
  // The centre is read again because the drag has carried the cell up with the content. A tap that
  // does not move must still click.
  Tap(cell.screenRect().center());
  EXPECT_EQ(clicks, 1);
}

// A level grid: rows of three slots, each row 200 units tall; records what the list asks.
class Grid : public IRecyclingListDelegate {
 public:
  int items = 300;
  int perRow = 3;
  std::vector<int> requested;  // data indexes, in order
  int built = 0;               // views made from the template

  // Rounds up so that a part-filled last row counts: 7 items give (7 + 2) / 3 = 3 rows, and none
  // give 0.
  int GetNumberOfCells(RecyclingList&) override { return (items + perRow - 1) / perRow; }
  float GetCellViewSize(RecyclingList&, int) override { return 200; }
  RecyclingCell* GetCellView(RecyclingList& list, int dataIndex, int) override {
    requested.push_back(dataIndex);
    // The list calls this builder only when it has no spare view to hand out, so `built` counts
    // new views while `requested` counts every request.
    RecyclingCell* cell = list.GetCellView([this](Engine& e, Transform* parent) {
      ++built;
      return e.CreateGameObject("Row", parent);
    });
    // The name is set on each request, because a reused view still carries the name of the row it
    // showed before.
    cell->gameObject().name = "Cell " + std::to_string(dataIndex * perRow) + " to " +
                              std::to_string(dataIndex * perRow + perRow - 1);
    return cell;
  }
};

class RecyclingListTest : public ScrollTest {
 protected:
  RecyclingListTest() {
    list = scroll->gameObject().AddComponent<RecyclingList>();
    list->delegate = &grid;
  }
  std::vector<int> Rows(int first, int last) {
    std::vector<int> rows;
    for (int i = first; i <= last; ++i) rows.push_back(i);
    return rows;
  }
  Grid grid;
  RecyclingList* list = nullptr;
};

TEST_F(RecyclingListTest, MakesViewsOnlyForTheRowsOnScreen) {
  list->ReloadData(0);
  EXPECT_EQ(list->numberOfCells(), 100);
  EXPECT_EQ(scroll->content->sizeDelta.y, 20000);
  EXPECT_EQ(grid.requested, Rows(0, 4));  // 1000 units of view, 200 per row
  EXPECT_EQ(grid.built, 5);
  EXPECT_EQ(list->verticalNormalizedPosition(), 1);

  // Each view sits at its row: row 2 spans 400..600 below the view's top (y = 1460).
  RecyclingCell* row2 = list->GetCellViewAtDataIndex(2);
  ASSERT_NE(row2, nullptr);
  EXPECT_EQ(row2->gameObject().name, "Cell 6 to 8");
  // Row 2 runs from y = 1460 - 400 = 1060 down to 860, across the view's full width of 600.
  testing::ExpectRectNear(RectTransform::Of(row2->gameObject()).screenRect(), {240, 860, 600, 200});
}

struct ScrollStep {
  float normalized;
  std::vector<int> visible;
};

TEST_F(RecyclingListTest, ScrollingAsksForRowsComingIntoViewAndReusesTheirViews) {
  list->ReloadData(0);
  // 100 rows of 200 make 20000 units, less the 1000 in view, so the travel is 19000. Being 300
  // down shows 300 to 1300, which touches rows 1 to 6, and the halfway point shows 9500 to 10500,
  // rows 47 to 52.
  const ScrollStep steps[] = {
      {1 - 100.0f / 19000, {0, 1, 2, 3, 4, 5}},  // 100 units down: row 5 peeks in
      {1 - 300.0f / 19000, {1, 2, 3, 4, 5, 6}},  // row 0 gone, row 6 in
      {0.5f, {47, 48, 49, 50, 51, 52}},          // 9500 units down
      {0, {95, 96, 97, 98, 99}},                 // the bottom
      {1, {0, 1, 2, 3, 4}},                      // and back to the top
  };
  for (const ScrollStep& step : steps) {
    grid.requested.clear();
    std::vector<int> before = list->visibleDataIndices();
    list->SetVerticalNormalizedPosition(step.normalized);
    EXPECT_EQ(list->visibleDataIndices(), step.visible) << step.normalized;
    // Only the rows that came into view were asked for.
    std::vector<int> entered;
    for (int row : step.visible)
      if (std::find(before.begin(), before.end(), row) == before.end()) entered.push_back(row);
    EXPECT_EQ(grid.requested, entered) << step.normalized;
  }
  EXPECT_EQ(grid.built, 6);  // never more views than rows on screen at once
}

// Scrolled by 450, the view shows 450 to 1450, which is rows 2 to 7. The rows that stay on screen
// through the four steps must not be asked for again, so only 5, 6 and 7 are.
TEST_F(RecyclingListTest, DraggingTheListBringsInTheNextRows) {
  scroll->inertia = false;
  list->ReloadData(0);
  grid.requested.clear();
  Drag({540, 600}, {540, 1050});  // 450 units up
  EXPECT_EQ(list->visibleDataIndices(), Rows(2, 7));
  EXPECT_EQ(grid.requested, Rows(5, 7));
}

// The factor passed to ReloadData runs the other way from the normalized position: 0 is the top
// and 1 the bottom.
struct GridCase {
  int items;
  int rows;
  float factor;
  std::vector<int> visible;
};

class GridSizeTest : public RecyclingListTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridSizeTest, HasARowForEveryThreeItems) {
  grid.items = GetParam().items;
  list->ReloadData(GetParam().factor);
  EXPECT_EQ(list->numberOfCells(), GetParam().rows);
  EXPECT_EQ(list->visibleDataIndices(), GetParam().visible);
}

// 34 rows are 6800 units tall, so the bottom shows rows 29 to 33. Three rows fit in the view
// whole, so both factors show the same ones.
INSTANTIATE_TEST_SUITE_P(Grids, GridSizeTest,
                         ::testing::Values(GridCase{100, 34, 1, {29, 30, 31, 32, 33}},
                                           GridCase{100, 34, 0, {0, 1, 2, 3, 4}},
                                           GridCase{7, 3, 0, {0, 1, 2}},
                                           GridCase{7, 3, 1, {0, 1, 2}}, GridCase{0, 0, 0, {}}));

// A reload asks for every visible row again, since the data may have changed, but it fills the
// five views that exist instead of building more.
TEST_F(RecyclingListTest, ReloadFillsTheVisibleRowsAgain) {
  list->ReloadData(0);
  grid.requested.clear();
  list->ReloadData(0);
  EXPECT_EQ(grid.requested, Rows(0, 4));
  EXPECT_EQ(grid.built, 5);
}

// Row 1 has a NaN height, which counts as 0, and the builder for row 2 returns null. The heights
// add up to 900, less than the view's 1000, so rows 1 and 2 are missing because of their answers
// and not because they are off screen.
TEST_F(RecyclingListTest, BadDelegateAnswersAreLoggedAndSkipped) {
  struct Broken : IRecyclingListDelegate {
    int GetNumberOfCells(RecyclingList&) override { return 4; }
    float GetCellViewSize(RecyclingList&, int i) override { return i == 1 ? std::nanf("") : 300; }
    RecyclingCell* GetCellView(RecyclingList& list, int i, int) override {
      if (i == 2) return list.GetCellView([](Engine&, Transform*) { return nullptr; });
      return list.GetCellView([](Engine& e, Transform* p) { return e.CreateGameObject("R", p); });
    }
  } broken;
  list->delegate = &broken;
  list->ReloadData(0);
  EXPECT_EQ(list->visibleDataIndices(), (std::vector<int>{0, 3}));  // row 1 is 0 tall
  EXPECT_TRUE(trace.HasLogContaining("built nothing"));

  list->delegate = nullptr;
  list->ReloadData(0);
  EXPECT_TRUE(list->visibleDataIndices().empty());
  EXPECT_TRUE(trace.HasLogContaining("has no delegate"));
}

}  // namespace
}  // namespace wrapple
