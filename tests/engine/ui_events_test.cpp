/*
 * Checks how pointer and keyboard input reaches UI controls: which graphic takes a press, when a
 * press becomes a click or a drag, how focus moves, and how a text field edits its contents. The
 * fixture creates buttons that count their clicks by name and popups that fill the screen. Tests
 * queue pointer events, typed text or keys, and Frame lets the event system process them before
 * results are read. Tests of interrupted presses depend on where that frame falls between down and
 * up.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "tests/engine/ui_fixture.h"

namespace wrapple {
namespace {

using testing::UiTest;

// A drag surface as game code writes one: not a UI control, just the three handlers.
class Surface : public Component,
                public IPointerDownHandler,
                public IDragHandler,
                public IPointerUpHandler {
 public:
  // One entry per handler call, in order, so a test can compare the whole sequence at once.
  std::vector<std::string> calls;
  void OnPointerDown(const PointerEventData& e) override { Add("down", e.position); }
  void OnDrag(const PointerEventData& e) override { Add("drag", e.position); }
  void OnPointerUp(const PointerEventData& e) override { Add("up", e.position); }

 private:
  void Add(const char* what, Vector2 p) {
    // The coordinates are cut to whole pixels, which keeps the expected strings short; the tests
    // use whole positions.
    calls.push_back(std::string(what) + " " + std::to_string(int(p.x)) + "," +
                    std::to_string(int(p.y)));
  }
};

class UiEventsTest : public UiTest {
 protected:
  // A 200x100 button, centred unless moved, counting its clicks by name.
  Button* MakeButton(const std::string& name, Vector2 position = {}, Transform* parent = nullptr) {
    RectTransform& rt = Rect(name, {200, 100}, position, parent);
    // The image gives the button an area that the pointer can hit.
    AddImage(rt);
    auto* button = rt.gameObject().AddComponent<Button>();
    // The name is captured by value, because the parameter is a reference that may be gone by the
    // time of the click.
    button->onClick.AddListener([this, name] { ++clicks[name]; });
    return button;
  }
  // A full-screen popup with a background that takes the pointer.
  RectTransform& Popup(const std::string& name, Transform* parent = nullptr) {
    RectTransform& rt = Stretch(name, parent);
    AddImage(rt);
    return rt;
  }
  EventSystem& events() { return engine->GetSystem<EventSystem>(); }

  // The middle of a 1080x1920 screen.
  const Vector2 centre{540, 960};
  // Comparing the whole map also proves that no other button was clicked. Reading a missing name
  // with [] adds it with a count of 0.
  std::map<std::string, int> clicks;
};

TEST_F(UiEventsTest, TheFrontMostPopupTakesTheTap) {
  RectTransform& first = Popup("First");
  MakeButton("BtnFirst", {}, &first.transform());
  // Created later under the same parent, so it lies in front of the first popup until the siblings
  // are reordered.
  RectTransform& second = Popup("Second");
  MakeButton("BtnSecond", {}, &second.transform());

  Tap(centre);
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"BtnSecond", 1}}));

  first.transform().SetAsLastSibling();
  Tap(centre);
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"BtnFirst", 1}, {"BtnSecond", 1}}));

  first.gameObject().SetActive(false);  // a closed popup lets the tap through
  Tap(centre);
  EXPECT_EQ(clicks["BtnSecond"], 2);
}

// One way a cover can relate to the button beneath it, with the number of clicks the button should
// receive.
struct CoverCase {
  const char* name;
  bool raycastTarget;
  bool active;
  int canvasOrder;  // the cover's canvas; the button's has order 0
  int clicks;
};

// WithParamInterface adds parameters to an existing fixture. TestWithParam would bring in a second
// ::testing::Test base.
class CoveredButtonTest : public UiEventsTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoveredButtonTest, OnlyGetsTheTapWhenNothingTakesItFirst) {
  const CoverCase& c = GetParam();
  MakeButton("Btn");
  // Made after the button, so with equal canvas order the cover counts as being in front.
  Canvas* coverCanvas = MakeCanvas("CoverCanvas", c.canvasOrder);
  RectTransform& cover = Popup("Cover", &coverCanvas->transform());
  cover.gameObject().GetComponent<Image>()->raycastTarget = c.raycastTarget;
  cover.gameObject().SetActive(c.active);
  Tap(centre);
  EXPECT_EQ(clicks["Btn"], c.clicks);
}

INSTANTIATE_TEST_SUITE_P(Covers, CoveredButtonTest,
                         ::testing::Values(CoverCase{"Covered", true, true, 0, 0},
                                           CoverCase{"NotARaycastTarget", false, true, 0, 1},
                                           CoverCase{"CoverInactive", true, false, 0, 1},
                                           CoverCase{"CoverInLowerCanvas", true, true, -1, 1},
                                           CoverCase{"CoverInHigherCanvas", true, true, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A sequence of pointer events and the complete set of clicks it must cause; an empty map means no
// click at all.
struct PressCase {
  const char* name;
  std::vector<PointerEvent> events;
  std::map<std::string, int> clicks;
};

class ClickTest : public UiEventsTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(ClickTest, NeedsDownAndUpOnTheSameButton) {
  MakeButton("A", {0, 0});
  MakeButton("B", {0, 300});
  // The whole sequence is queued before a single frame, so events arriving together must still be
  // handled one by one and in order.
  for (const PointerEvent& e : GetParam().events) engine->QueuePointer(e);
  Frame();
  EXPECT_EQ(clicks, GetParam().clicks);
}

using K = PointerEvent::Kind;
// At one pixel per unit, button A spans x 440..640, y 910..1010, and B lies 300 higher. kNowhere
// is outside both.
const Vector2 kOnA{540, 960}, kOnB{540, 1260}, kNowhere{100, 100};

// Leaving the button while pressed does not cancel the click as long as the release is back on it.
// In LostReleaseThenTap a second down arrives without an up, and the new press replaces the old
// one, so B gets nothing.
INSTANTIATE_TEST_SUITE_P(
    Presses, ClickTest,
    ::testing::Values(
        PressCase{"DownUpOnA", {{K::Down, kOnA}, {K::Up, kOnA}}, {{"A", 1}}},
        PressCase{"DownOnAUpOnB", {{K::Down, kOnA}, {K::Up, kOnB}}, {}},
        PressCase{"DownOnAUpOutside", {{K::Down, kOnA}, {K::Up, kNowhere}}, {}},
        PressCase{"DownOutsideUpOnA", {{K::Down, kNowhere}, {K::Up, kOnA}}, {}},
        PressCase{"LeavesAndComesBack",
                  {{K::Down, kOnA}, {K::Move, kNowhere}, {K::Move, kOnA}, {K::Up, kOnA}},
                  {{"A", 1}}},
        PressCase{"UpWithoutDown", {{K::Up, kOnA}}, {}},
        PressCase{
            "LostReleaseThenTap", {{K::Down, kOnB}, {K::Down, kOnA}, {K::Up, kOnA}}, {{"A", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiEventsTest, NonInteractableButtonIgnoresTapsAndStillCoversWhatIsBehind) {
  MakeButton("Behind");
  Button* skip = MakeButton("Skip");
  skip->interactable = false;
  Tap(centre);
  // Neither button was clicked: Skip refuses the tap but still keeps it from Behind. It is not
  // selected either.
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(events().currentSelected(), nullptr);

  skip->interactable = true;
  Tap(centre);
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"Skip", 1}}));

  skip->SetEnabled(false);  // a switched-off component gets nothing either
  Tap(centre);
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"Skip", 1}}));
}

TEST_F(UiEventsTest, ButtonSwitchedOffDuringThePressGetsNoClick) {
  Button* b = MakeButton("Btn");
  Down(centre);
  // This frame delivers the press while the button is still active, so the switch-off falls
  // between down and up.
  Frame();
  b->gameObject().SetActive(false);
  Up(centre);
  Frame();
  EXPECT_TRUE(clicks.empty());
}

TEST_F(UiEventsTest, ADragSurfaceGetsDownDragAndUpWhereverThePointerGoes) {
  RectTransform& rt = Stretch("DragSurface");
  AddImage(rt, {1, 1, 1, 0});  // invisible, but it takes the pointer
  auto* surface = rt.gameObject().AddComponent<Surface>();
  Down({500, 500});
  Move({505, 500});  // under the drag threshold
  Move({500, 530});
  Move({-50, 2000});  // off screen: still this surface's drag
  Up({-50, 2000});
  Frame();
  // The 5 pixel move is not reported. The 30 pixel move passes the threshold, and from then on
  // moves are delivered even outside the surface, as is the release.
  EXPECT_EQ(surface->calls, (std::vector<std::string>{"down 500,500", "drag 500,530",
                                                      "drag -50,2000", "up -50,2000"}));

  surface->calls.clear();
  Popup("Shop");  // a covering popup keeps the surface from the pointer
  Down({500, 500});
  Up({500, 500});
  Frame();
  EXPECT_TRUE(surface->calls.empty());
}

TEST_F(UiEventsTest, ADisabledSurfaceGetsNoEvents) {
  RectTransform& rt = Stretch("DragSurface");
  AddImage(rt, {1, 1, 1, 0});
  auto* surface = rt.gameObject().AddComponent<Surface>();
  surface->SetEnabled(false);
  Down({500, 500});
  // 200 pixels, far beyond the distance that started a drag in the test above, so the empty list
  // is due to the disabled component.
  Move({500, 700});
  Up({500, 700});
  Frame();
  EXPECT_TRUE(surface->calls.empty());
}

TEST_F(UiEventsTest, APressSelectsTheControlUnderIt) {
  Button* b = MakeButton("Btn");
  Tap(centre);
  EXPECT_EQ(events().currentSelected(), &b->gameObject());
  // A press on empty space clears the selection instead of leaving the old control selected.
  Tap({100, 100});
  EXPECT_EQ(events().currentSelected(), nullptr);
}

class InputFieldTest : public UiEventsTest {
 protected:
  // The field spans x 340..740, y 910..1010, so a tap at the centre focuses it and one at (100,
  // 100) misses. The listener keeps each finished text, which lets tests count how often an edit
  // ended.
  InputFieldTest() {
    RectTransform& rt = Rect("InputTextSearch", {400, 100});
    AddImage(rt);
    field = rt.gameObject().AddComponent<InputField>();
    RectTransform& label = Stretch("Text", &rt.transform());
    field->textComponent = label.gameObject().AddComponent<Text>();
    field->onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
  }
  // Queues the text, then the key if one is given, and runs one frame, so a key such as return
  // arrives together with the text before it.
  void Type(const std::string& text, const std::string& key = {}) {
    engine->TypeText(text);
    if (!key.empty()) engine->PressKey(key);
    Frame();
  }
  InputField* field = nullptr;
  std::vector<std::string> ended;
};

TEST_F(InputFieldTest, TakesTypedTextWhileFocused) {
  Type("9");
  EXPECT_EQ(field->text, "");  // not focused yet
  Tap(centre);
  ASSERT_TRUE(field->isFocused());
  Type("12");
  Type("", "backspace");
  Type("3");
  // "12" loses its last character to backspace and gains a 3. The shown text component must follow
  // the field's own text.
  EXPECT_EQ(field->text, "13");
  EXPECT_EQ(field->textComponent->text, "13");
  EXPECT_TRUE(ended.empty());
  Tap({100, 100});  // a press elsewhere ends the edit
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"13"}));
  Type("4");
  EXPECT_EQ(field->text, "13");
}

TEST_F(InputFieldTest, ReturnEndsTheEditOnce) {
  Tap(centre);
  Type("7", "return");
  // The 7 typed in the same frame is part of the finished text, so typing is applied before the
  // return key.
  EXPECT_EQ(ended, (std::vector<std::string>{"7"}));
  EXPECT_EQ(events().currentSelected(), nullptr);
  Tap({100, 100});
  // The edit is already over, so a press elsewhere must not report it a second time.
  EXPECT_EQ(ended.size(), 1u);
}

TEST_F(InputFieldTest, KeepsToTheLimitAndWholeCharacters) {
  field->characterLimit = 3;
  Tap(centre);
  // The limit counts characters, not bytes: the accented letter takes two bytes, so the accepted
  // text is three characters in four bytes.
  Type("a\xC3\xA9z!");  // a, e-acute, z, ! : the fourth does not fit
  EXPECT_EQ(field->text, "a\xC3\xA9z");
  Type("", "backspace");
  Type("", "backspace");
  // The second backspace must remove both bytes of the accented letter. Taking one byte would
  // leave a broken UTF-8 sequence behind the "a".
  EXPECT_EQ(field->text, "a");
}

// A whole-number field takes digits and a minus sign in front only; whatever else is typed
// (letters, blanks, a second sign) never reaches its text.
TEST_F(InputFieldTest, AWholeNumberFieldTakesOnlyWhatMakesANumber) {
  field->contentType = InputField::ContentType::IntegerNumber;
  Tap(centre);
  // The rows build on one another, as the field is not cleared between them. "-5" adds just the 5,
  // because its sign would not be in front. The last literal is split because a 6 directly after
  // \xA9 would be read as part of the hex escape.
  const std::pair<const char*, const char*> typed[] = {{"12", "12"},
                                                       {"abc", "12"},
                                                       {"3 4", "1234"},
                                                       {"-5", "12345"},
                                                       {"\xC3\xA9"
                                                        "6",
                                                        "123456"}};
  for (auto [keys, text] : typed) {
    Type(keys);
    EXPECT_EQ(field->text, text) << "after typing " << keys;
  }
  // Cleared so that the first minus sign is in front and accepted; the second one is dropped.
  field->text.clear();
  Type("-3-");
  EXPECT_EQ(field->text, "-3");
}

TEST_F(UiEventsTest, FindsButtonsByNameOrBoundOperation) {
  Button* menu = MakeButton("BtnTaptoplay", {0, -400});
  // The button's own name differs from the name it is bound under, so finding it as "BtnSkip"
  // shows that the lookup uses the binding.
  Button* skipPlay = MakeButton("SkipGameplay", {300, 600});
  skipPlay->Bind(
      "BtnSkip", [] {}, "skip");
  RectTransform& result = Popup("ResultPanel");
  Button* skipResult = MakeButton("SkipResult", {0, 200}, &result.transform());
  skipResult->Bind(
      "BtnSkip", [this] { ++clicks["BtnSkip(result)"]; }, "skip_result");
  Button* hidden = MakeButton("BtnHidden");
  hidden->gameObject().SetActive(false);

  // Works out the centre from the screen rectangle, independently of FindButtonCentre.
  auto centreOf = [](Button* b) {
    return b->gameObject().GetComponent<RectTransform>()->screenRect().center();
  };
  EXPECT_EQ(FindButton(*engine, "BtnTaptoplay"), menu);
  EXPECT_EQ(FindButtonCentre(*engine, "BtnTaptoplay"), centreOf(menu));
  // With the operation given, a single button matches, and it is returned even though the result
  // popup covers it.
  EXPECT_EQ(FindButton(*engine, "BtnSkip", "skip"), skipPlay);
  // Two match: the one a tap can reach (the other is under the result popup).
  EXPECT_EQ(FindButton(*engine, "BtnSkip"), skipResult);
  // An inactive button is not found by name, and an unknown name gives an empty optional rather
  // than some default point.
  EXPECT_EQ(FindButton(*engine, "BtnHidden"), nullptr);
  EXPECT_EQ(FindButtonCentre(*engine, "BtnNothing"), std::nullopt);

  // Tapping the returned point must run the function bound in the popup, which shows that the
  // lookup and the event system agree on what is reachable.
  Tap(*FindButtonCentre(*engine, "BtnSkip"));
  EXPECT_EQ(clicks["BtnSkip(result)"], 1);
}

}  // namespace
}  // namespace wrapple
