/*
 * Checks that keys move a focus among the buttons on screen, press the focused one and close a
 * popup. SetUp builds the scene on the shared canvas, and each button's bound handler appends its
 * name to `pressed`, so a test can read back which handlers ran and in what order. Keys go through
 * Press, which sends one, runs a frame and returns the name of the focused object, or an empty
 * string when there is none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/keyboard_navigation.h"
#include "ui_fixture.h"

namespace wrapple {
namespace {

// Four buttons in a square, an invisible hotspot above them, and a popup (a shade over the
// whole screen with a close button) that starts closed.
class KeyboardTest : public testing::UiTest {
 protected:
  void SetUp() override {
    engine->config().Merge({{"KeyboardNavigation", {{"closeOperations", {"CloseMe"}}}}});
    nav = &engine->GetSystem<KeyboardNavigation>();
    nav->onBack = [this] { pressed.push_back("back"); };
    for (auto [name, x, y] :
         {std::tuple{"A", -200, 200}, {"B", 200, 200}, {"C", -200, -200}, {"D", 200, -200}})
      AddButton(name, {static_cast<float>(x), static_cast<float>(y)});
    AddButton("Hotspot", {0, 600})->gameObject().GetComponent<Image>()->color = {1, 1, 1, 0};
    RectTransform& shade = Stretch("Popup");
    AddImage(shade, {0, 0, 0, 0.5f});
    popup = &shade.gameObject();
    // "CloseMe" is the operation listed under closeOperations above, which ties this button to
    // escape. A click on it does two things: the bound handler records "Close" and the listener
    // hides the popup.
    Button* close = AddButton("Close", {0, 0}, &shade.transform(), "CloseMe");
    close->onClick.AddListener([this] { popup->SetActive(false); });
    popup->SetActive(false);
    Frame();
  }

  Button* AddButton(const std::string& name, Vector2 at, Transform* parent = nullptr,
                    const std::string& operation = "") {
    RectTransform& rect = Rect(name, {150, 150}, at, parent);
    AddImage(rect, {1, 1, 1, 1});
    auto* button = rect.gameObject().AddComponent<Button>();
    button->Bind(operation.empty() ? "Btn" + name : operation,
                 [this, name] { pressed.push_back(name); });
    return button;
  }

  std::string Press(const char* key) {
    engine->PressKey(key);
    Frame();
    GameObject* focused = nav->focused();
    return focused ? focused->name : "";
  }

  KeyboardNavigation* nav = nullptr;
  GameObject* popup = nullptr;
  std::vector<std::string> pressed;
};

TEST_F(KeyboardTest, ArrowsAndTabWalkTheVisibleButtonsAndEnterPressesTheFocusedOne) {
  EXPECT_EQ(Press("return"), "") << "nothing has the focus yet";
  struct Step {
    const char* key;
    const char* focused;
  };
  // The second right stays on B because no button lies further right. Tab goes A, B, C, D and
  // wraps round to A, passing over the hotspot, whose image has zero alpha.
  for (const Step& s : {Step{"down", "A"},
                        {"right", "B"},
                        {"right", "B"},
                        {"down", "D"},
                        {"left", "C"},
                        {"up", "A"},
                        {"tab", "B"},
                        {"tab", "C"},
                        {"tab", "D"},
                        {"tab", "A"}}) {
    SCOPED_TRACE(std::string(s.key) + " to " + s.focused);
    EXPECT_EQ(Press(s.key), s.focused);
  }
  Press("return");
  EXPECT_EQ(pressed, std::vector<std::string>{"A"});
  // A tap elsewhere takes the focus, and with it the ring.
  Tap({540 + 200, 960 - 200});
  EXPECT_EQ(nav->focused(), nullptr);
  EXPECT_EQ(pressed, (std::vector<std::string>{"A", "D"}));
}

TEST_F(KeyboardTest, AnOpenPopupHidesWhatIsBehindItAndEscapeClosesIt) {
  EXPECT_EQ(Press("down"), "A");
  popup->SetActive(true);
  // A still has the focus when the popup covers it, so the next arrow must jump to Close instead
  // of going on from A to C.
  Frame();
  EXPECT_EQ(Press("down"), "Close") << "only the popup's own buttons are in reach";
  EXPECT_EQ(Press("right"), "Close");
  Press("escape");
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_EQ(pressed, std::vector<std::string>{"Close"});
  // Nothing to close now: the scene decides.
  Press("escape");
  EXPECT_EQ(pressed, (std::vector<std::string>{"Close", "back"}));
}

}  // namespace
}  // namespace wrapple
