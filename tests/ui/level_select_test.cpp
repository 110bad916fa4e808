/*
 * Drives the level grid through a running engine with simulated frames and pointer events, and
 * checks its rows, opening scroll, slot looks, taps, drags and view reuse. Tests call Open with a
 * catalogue size and a highest level; it builds the scene, writes the record and runs one frame,
 * after which the grid can be read through grid(), list(), Row and Slot. The catalogue and the
 * singletons are process-wide statics, so they are reset before and after a run. Levels count from
 * 0 in the code and from 1 on screen, three to a row.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/scenes.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "engine/animation/animator.h"
#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"
#include "support/trace_capture.h"
#include "ui/manager_level_mode1.h"
#include "ui/manager_slot_level.h"
#include "ui/menu_controller.h"
#include "ui/ui_builder.h"

namespace wrapple {
namespace {

// The level grid opened from a screen through the popup creation rule, over a catalogue of
// `levels` entries, with a stand-in main menu that only holds the loading panel.
class LevelSelectTest : public ::testing::Test {
 protected:
  void Open(int levels, int highest) {
    // Clears what an earlier test in the same process left in the statics, before the new engine's
    // objects set them again.
    ResetProcessStatics();
    EngineOptions options;
    options.trace = &trace;
    engine = std::make_unique<Engine>(options);
    engine->application().screenWidth = 1080;
    engine->application().screenHeight = 2340;
    RegisterSelectLevelTemplate(*engine);
    DataParam::createLevel.info.clear();
    for (int i = 1; i <= levels; ++i) DataParam::createLevel.info.push_back({i, i});
    {
      Engine::BuildScope scope(*engine);
      auto* data = engine->CreateGameObject("Datacontroller")->AddComponent<Datacontroller>();
      data->Configure({{"debug", true}}, {});
      GameObject* canvas = ui::Canvas(*engine);
      screen =
          engine->CreateGameObject("Screen", &canvas->transform())->AddComponent<UIProperties>();
      screen->parentPopUp = &canvas->transform();
      loadingPanel = engine->CreateGameObject("LoadingPanel", &canvas->transform());
      ui::Stretch(*loadingPanel);
      loadingPanel->SetActive(false);
      // Never switched on: the grid needs only the menu's loading panel.
      GameObject* menuObject = engine->CreateGameObject("Menu");
      menuObject->SetActive(false);
      auto* menu = menuObject->AddComponent<MenuController>();
      menu->loadingPanel = loadingPanel;
      MenuController::instance = MakeRef(menu);
    }
    // The record must be in place before the grid's first run, which uses it for the opening
    // scroll and for the state of the slots it fills. A later change reaches a row only when that
    // row is filled again.
    save().hightestLevel = highest;
    screen->ShowSelectLevel();
    Frames(1);  // the grid's first run fills it
  }

  void TearDown() override {
    // The engine goes first, so its objects are destroyed while the statics they may use still
    // stand.
    engine.reset();
    ResetProcessStatics();  // the catalogue is process-wide
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
  }
  SaveData& save() { return Datacontroller::instance->saveData; }
  ManagerLevelMode1& grid() { return *screen->selectLevel; }
  RecyclingList& list() { return *grid().scroller; }
  // Null when the list has no view for the row, or has one of another type.
  ManagerSlotLevel* Row(int row) {
    return dynamic_cast<ManagerSlotLevel*>(list().GetCellViewAtDataIndex(row));
  }
  // The slot of a level (zero-based), which must be on screen.
  SlotLevel& Slot(int level) {
    // With three slots to a row, level 7 is slot 1 of row 2. The check is non-fatal because the
    // fatal kind cannot be used in a function that returns a value.
    ManagerSlotLevel* row = Row(level / 3);
    EXPECT_NE(row, nullptr) << "row of level " << level << " is not on screen";
    return *row->slotLevelView.at(level % 3);
  }
  // Counts the row views that still exist, hidden ones included, so views kept for reuse are in
  // the total as well as those on screen.
  int RowViews() const {
    int views = 0;
    for (auto& o : engine->objects())
      views += !o->destroyed() && o->GetComponent<ManagerSlotLevel>();
    return views;
  }
  // Presses and releases on the slot showing this number, as a player's tap.
  void TapSlot(int shownNumber) {
    auto centre = FindButtonCentre(*engine, "BtnSelectLevel", std::to_string(shownNumber));
    // A fatal failure leaves only this helper; the calling test goes on to its own checks.
    ASSERT_TRUE(centre.has_value()) << "no slot " << shownNumber << " on screen";
    engine->QueuePointer({PointerEvent::Kind::Down, *centre});
    Frames(1);
    engine->QueuePointer({PointerEvent::Kind::Up, *centre});
    Frames(1);
  }

  // Declared before the engine, which holds a pointer to it, so that it is destroyed after the
  // engine.
  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine;
  UIProperties* screen = nullptr;
  GameObject* loadingPanel = nullptr;
};

// The rows are the levels divided by three, rounded up: 100 levels give 34 rows, and the last one
// starts at zero-based level 99 with one slot in use.
struct ShapeCase {
  int levels;
  int rows;
  int shownInLastRow;  // slots with a level in the last row
};

class LevelGridShape : public LevelSelectTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(LevelGridShape, RowsAreTheLevelsInThreesAndTheLastRowIsPadded) {
  const ShapeCase c = GetParam();
  // For 100 levels the highest is 99, in row 33, so the last row has a view without any scrolling.
  // The max keeps an empty catalogue at 0 instead of -1.
  Open(c.levels, std::max(0, c.levels - 1));  // the grid opens at its last row
  EXPECT_EQ(grid().GetNumberOfCells(list()), c.rows);
  EXPECT_EQ(list().numberOfCells(), c.rows);
  EXPECT_EQ(static_cast<int>(grid()._data.size()), c.levels);
  // An empty catalogue has no last row to look up, so the case ends once it is clear that no view
  // was made.
  if (c.rows == 0) {
    EXPECT_EQ(RowViews(), 0);
    return;
  }
  ManagerSlotLevel* last = Row(c.rows - 1);
  ASSERT_NE(last, nullptr);
  int first = (c.rows - 1) * 3;
  // The name spans a full three even when the row is padded: 100 levels give first = 99 and the
  // name "Cell 99 to 101".
  EXPECT_EQ(last->gameObject().name,
            "Cell " + std::to_string(first) + " to " + std::to_string(first + 2));
  for (int i = 0; i < 3; ++i) {
    SlotLevel& slot = *last->slotLevelView[i];
    bool shown = i < c.shownInLastRow;
    EXPECT_EQ(slot.container->gameObject().activeSelf(), shown) << "slot " << i;
    if (shown) {
      EXPECT_EQ(slot.text->text, std::to_string(first + i + 1));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogues, LevelGridShape,
                         ::testing::Values(ShapeCase{100, 34, 1}, ShapeCase{99, 33, 3},
                                           ShapeCase{2, 1, 2}, ShapeCase{0, 0, 0}),
                         [](const auto& info) {
                           return std::to_string(info.param.levels) + "Levels";
                         });

// The position is 1 at the top and 0 at the bottom. For 100 levels, 34 rows of 280 make 9520
// units, and taking off the 1230 of the view leaves 8290 to scroll. Highest 50 is in row 16; with
// four whole rows in view, row 13 leads, so the offset is 13 * 280 = 3640 and the position about
// 0.561.
struct ScrollCase {
  int levels;
  int highest;
  float position;
  int rowOnScreen;  // shown whole: the highest level's row
};

class OpeningScroll : public LevelSelectTest, public ::testing::WithParamInterface<ScrollCase> {};

// The grid opens scrolled by whole rows, no further than it takes to show the highest level's
// row whole, and within a row of the end at the end. (With 280-unit rows in a 1230-unit view,
// four rows show whole.)
TEST_P(OpeningScroll, OpensWithTheHighestRowWholeAndSnapsToTheEnds) {
  const ScrollCase c = GetParam();
  Open(c.levels, c.highest);
  EXPECT_NEAR(list().verticalNormalizedPosition(), c.position, 1e-4f);
  ManagerSlotLevel* row = Row(c.rowOnScreen);
  ASSERT_NE(row, nullptr);
  UiRect view = RectTransform::Of(list().gameObject()).screenRect();
  UiRect shown = RectTransform::Of(row->gameObject()).screenRect();
  // Half a unit of slack absorbs float rounding. Just the vertical extent is compared.
  EXPECT_GE(shown.y, view.y - 0.5f);
  EXPECT_LE(shown.yMax(), view.yMax() + 0.5f);
}

// Highest 96 is in row 32, which would put row 29 on top at 8120; the 170 units left of 8290 are
// less than a row, so the grid goes to the end. Forty levels make 14 rows and 2690 units of
// scroll; highest 20 is in row 6, so row 3 leads.
INSTANTIATE_TEST_SUITE_P(
    HighestReached, OpeningScroll,
    ::testing::Values(ScrollCase{100, 0, 1, 0},                         // at the top
                      ScrollCase{100, 6, 1, 2},                         // row 2 shows whole there
                      ScrollCase{100, 50, 1 - 13 * 280 / 8290.0f, 16},  // rows 13 to 16 whole
                      ScrollCase{100, 96, 0, 32},                       // a row from the end
                      ScrollCase{100, -4, 1, 0},  // a broken record: the nearest end
                      ScrollCase{100, 250, 0, 33},
                      // The shipped forty: the first rows are never cut while they fit.
                      ScrollCase{40, 3, 1, 1}, ScrollCase{40, 9, 1, 3},
                      ScrollCase{40, 20, 1 - 3 * 280 / 2690.0f, 6}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so -4 is spelled Minus4.
      int h = info.param.highest;
      return std::to_string(info.param.levels) + "Levels" +
             (h < 0 ? "Minus" + std::to_string(-h) : std::to_string(h)) + "Reached";
    });

struct SlotCase {
  int level;  // zero-based
  int state;  // 0 locked, 1 highest, 2 passed
};

class SlotStates : public LevelSelectTest, public ::testing::WithParamInterface<SlotCase> {};

// With highest 7, levels 0 to 6 are passed, 7 is the highest and those from 8 on are locked. The
// same state number picks both the sprite and the shadow colour, and state 0 alone shows the lock.
TEST_P(SlotStates, PictureShadowAndLockFollowTheHighestLevel) {
  const SlotCase c = GetParam();
  Open(100, 7);
  SlotLevel& slot = Slot(c.level);
  EXPECT_EQ(slot.indexLevel, c.level);
  EXPECT_EQ(slot.text->text, std::to_string(c.level + 1));
  EXPECT_EQ(slot.container->sprite, grid().sps[c.state]);
  EXPECT_EQ(slot.shadow->effectColor, grid().colors[c.state]);
  EXPECT_EQ(slot.lockLevel->activeSelf(), c.state == 0);
}

INSTANTIATE_TEST_SUITE_P(HighestEight, SlotStates,
                         ::testing::Values(SlotCase{0, 2}, SlotCase{6, 2}, SlotCase{7, 1},
                                           SlotCase{8, 0}, SlotCase{14, 0}),
                         [](const auto& info) {
                           return "Level" + std::to_string(info.param.level + 1);
                         });

TEST_F(LevelSelectTest, AFirstRunShowsLevelOneAsTheHighestAndLocksTheRest) {
  Open(100, 0);
  EXPECT_FLOAT_EQ(list().verticalNormalizedPosition(), 1);
  EXPECT_EQ(Slot(0).container->sprite, grid().sps[1]);
  EXPECT_FALSE(Slot(0).lockLevel->activeSelf());
  for (int row : list().visibleDataIndices())
    for (SlotLevel* slot : Row(row)->slotLevelView)
      EXPECT_EQ(slot->lockLevel->activeSelf(), slot->indexLevel > 0) << slot->indexLevel;
}

// A passed level's slot shows its best stars lit and the rest dim; a level played but never
// won (the highest) and a locked one show none.
TEST_F(LevelSelectTest, PassedSlotsShowTheStarsEarned) {
  Open(100, 5);
  SaveProgress& progress = Datacontroller::instance->saveProgress;
  progress.stars = {3, 2, 1, 0, 3, 3};  // level 4 skipped, level 6 won and not yet passed
  // The rows were filled by Open, before the stars were set. Going to the end and back makes the
  // first rows leave the view and be filled again.
  list().SetVerticalNormalizedPosition(0);
  list().SetVerticalNormalizedPosition(1);
  // Dim stars stay active and differ in their sprite, so the sprite tells a lit star, not its
  // visibility.
  auto lit = [&](int level) {
    int n = 0;
    for (Image* star : Slot(level).stars) {
      EXPECT_TRUE(star->gameObject().activeSelf()) << "level " << level + 1;
      n += star->sprite == "art/ui/star_slot_lit.svg";
    }
    return n;
  };
  EXPECT_EQ(lit(0), 3);
  EXPECT_EQ(lit(1), 2);
  EXPECT_EQ(lit(2), 1);
  EXPECT_EQ(lit(3), 0);
  // Level 5 has three stars recorded but is still the highest, not passed. Levels 6 and 8 are
  // locked and lie beyond the six recorded entries.
  for (int level : {5, 6, 8})
    for (Image* star : Slot(level).stars)
      EXPECT_FALSE(star->gameObject().activeSelf()) << "level " << level + 1;
}

TEST_F(LevelSelectTest, TappingALockedSlotShakesTheLockAndChangesNothing) {
  Open(100, 7);
  // Slot 9 is level 8, so a tap that wrongly chose it would replace this 2.
  save().currentLevel = 2;
  TapSlot(9);
  EXPECT_EQ(Slot(8).animLock->currentState(), "LockAnim");
  EXPECT_EQ(save().currentLevel, 2);
  EXPECT_FALSE(loadingPanel->activeSelf());
  EXPECT_TRUE(grid().gameObject().activeSelf());
}

TEST_F(LevelSelectTest, TappingAnOpenSlotChoosesItsLevelAndShowsTheLoadingPanelInFront) {
  Open(100, 7);
  TapSlot(5);
  EXPECT_EQ(save().currentLevel, 4);
  EXPECT_TRUE(loadingPanel->activeSelf());
  Transform& parent = *loadingPanel->transform().parent();
  // The last child is drawn over its siblings, so being last is what puts the panel in front.
  EXPECT_EQ(parent.GetChild(parent.childCount() - 1), &loadingPanel->transform());
  EXPECT_TRUE(Slot(4).animLock->currentState().empty());
  EXPECT_FALSE(engine->store().HasKey("savedata")) << "chosen in memory only";
}

TEST_F(LevelSelectTest, DraggingTheGridScrollsItWithoutChoosingALevel) {
  Open(100, 7);
  auto centre = FindButtonCentre(*engine, "BtnSelectLevel", "5");
  ASSERT_TRUE(centre.has_value());
  engine->QueuePointer({PointerEvent::Kind::Down, *centre});
  Frames(1);
  // The pointer moves 60 further each frame, 600 in all, so the release comes far from the press.
  // A plain tap on this slot would have set the current level to 4.
  for (int step = 1; step <= 10; ++step) {
    engine->QueuePointer({PointerEvent::Kind::Move, *centre + Vector2{0, 60.0f * step}});
    Frames(1);
  }
  engine->QueuePointer({PointerEvent::Kind::Up, *centre + Vector2{0, 600}});
  Frames(1);
  // Highest 7 is in row 2, so the grid opened at exactly 1; anything lower comes from the drag.
  EXPECT_LT(list().verticalNormalizedPosition(), 1);
  EXPECT_EQ(save().currentLevel, 0);
  EXPECT_FALSE(loadingPanel->activeSelf());
}

TEST_F(LevelSelectTest, RowsFilledAgainOnScrollReadTheSavedRecordAfresh) {
  Open(100, 0);
  save().hightestLevel = 5;
  EXPECT_TRUE(Slot(4).lockLevel->activeSelf()) << "a row on screen keeps what it showed";
  list().SetVerticalNormalizedPosition(0);
  list().SetVerticalNormalizedPosition(1);
  EXPECT_FALSE(Slot(4).lockLevel->activeSelf());
  EXPECT_EQ(Slot(4).container->sprite, grid().sps[2]);
  EXPECT_EQ(Slot(5).container->sprite, grid().sps[1]);
  EXPECT_TRUE(Slot(6).lockLevel->activeSelf());
}

TEST_F(LevelSelectTest, OnlyTheRowsOnScreenExistWhileScrollingThroughThreeHundredLevels) {
  Open(300, 0);
  int onScreen = static_cast<int>(list().visibleDataIndices().size());
  ASSERT_GT(onScreen, 0);
  EXPECT_LT(onScreen, 10);
  int most = RowViews();
  // A hundred rows of 280 less the view leave 26770 units, so a step moves about 134, under half a
  // row, and no row is jumped over. The last step lands on position 0.
  for (int step = 0; step <= 200; ++step) {
    list().SetVerticalNormalizedPosition(1 - step / 200.0f);
    most = std::max(most, RowViews());
    for (int row : list().visibleDataIndices()) {
      ManagerSlotLevel* view = Row(row);
      ASSERT_EQ(view->gameObject().name,
                "Cell " + std::to_string(row * 3) + " to " + std::to_string(row * 3 + 2));
      ASSERT_EQ(view->slotLevelView[0]->text->text, std::to_string(row * 3 + 1));
    }
  }
  // A 1230-unit view touches five rows when it starts on a row's edge at the top, and six at some
  // offsets in between, hence the one extra.
  EXPECT_LE(most, onScreen + 1) << "views are recycled, not made per row";
  std::vector<int> rows = list().visibleDataIndices();
  EXPECT_EQ(rows.back(), 99);
}

TEST_F(LevelSelectTest, BackClosesTheGridAndBringsTheMediumRectangleBack) {
  Open(30, 3);
  auto centre = FindButtonCentre(*engine, "BtnBack");
  ASSERT_TRUE(centre.has_value());
  engine->QueuePointer({PointerEvent::Kind::Down, *centre});
  engine->QueuePointer({PointerEvent::Kind::Up, *centre});
  Frames(1);
  EXPECT_FALSE(grid().gameObject().activeSelf());
  auto ads = trace.OfType("ad");
  // Fatal, because the checks below read the last element, which an empty list does not have.
  ASSERT_FALSE(ads.empty());
  EXPECT_EQ(ads.back()["op"], "show_mrec");
  EXPECT_EQ(ads.back()["position"], "center");
  // Reopened, it is the same grid, still where it was.
  ManagerLevelMode1* first = &grid();
  // Highest 3 is in row 1, which opens at position 1. Moving to 0 first would reveal an opening
  // scroll that ran a second time.
  list().SetVerticalNormalizedPosition(0);
  screen->ShowSelectLevel();
  Frames(1);
  EXPECT_EQ(&grid(), first);
  EXPECT_FLOAT_EQ(list().verticalNormalizedPosition(), 0);
}

}  // namespace
}  // namespace wrapple
