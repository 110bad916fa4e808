#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/launch.h"
#include "app/scenes.h"
#include "engine/ad_service.h"
#include "engine/localization/localization_manager.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/temp_dir.h"
#include "ui/menu_controller.h"
#include "ui/setting_popup.h"

namespace wrapple {
namespace {

// Lengths of words on the menu and the settings face in every shipped language, against the
// boxes they sit in. Text is measured at a generous average glyph width, as the drawn font
// has no wider average in these languages.
class FrontEndLayoutTest : public ::testing::Test {
 protected:
  static constexpr float kGlyphWidth = 0.55f;  // of the font size

  void SetUp() override {
    LaunchOptions options;
    options.contentRoots = {DefaultContentDir()};
    options.firstScene = kMenuScene;
    options.http.simulated = true;
    engine = LaunchGame(options);
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
  }
  LocalizationManager& localization() { return engine->GetSystem<LocalizationManager>(); }

  static float EstimatedWidth(const Text& text) {
    int glyphs = 0;
    for (unsigned char c : text.text) glyphs += (c & 0xC0) != 0x80;  // UTF-8 code points
    return static_cast<float>(glyphs) * kGlyphWidth * static_cast<float>(text.fontSize);
  }
  static UiRect Box(Transform& at) { return RectTransform::Of(at.gameObject()).rect(); }
  static UiRect OnScreen(Transform& at) { return RectTransform::Of(at.gameObject()).screenRect(); }
  static void ExpectFits(Transform& at) {
    const Text& text = *at.gameObject().GetComponent<Text>();
    EXPECT_LE(EstimatedWidth(text), Box(at).width) << at.gameObject().name << ": " << text.text;
  }
  static void ExpectApart(Transform& a, Transform& b) {
    UiRect both = UiRect::Intersect(OnScreen(a), OnScreen(b));
    EXPECT_TRUE(both.width <= 0 || both.height <= 0)
        << a.gameObject().name << " overlaps " << b.gameObject().name;
  }

  std::unique_ptr<Engine> engine;
};

TEST_F(FrontEndLayoutTest, MenuCaptionsStayOnOneLineInEveryLanguage) {
  Transform& screen = engine->Find("UI_Menu")->transform();
  for (const std::string& language : localization().Languages()) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(localization().SetLanguage(language));
    for (const char* button : {"BtnSelectMap", "BtnSetting", "BtnRemoveAds"}) {
      Transform& caption = *screen.Find(button)->Find("Caption");
      ExpectFits(caption);
      UiRect box = OnScreen(caption);
      EXPECT_GE(box.x, 0) << button;
      EXPECT_LE(box.xMax(), static_cast<float>(engine->application().screenWidth)) << button;
    }
  }
}

// The menu shows the banner at its foot and the medium rectangle at its middle: on a tall and
// a short screen its controls and labels stay out of both, and the hero takes what is left
// between the rectangle and the title.
TEST_F(FrontEndLayoutTest, TheMenuLeavesRoomForItsAds) {
  Transform& screen = engine->Find("UI_Menu")->transform();
  for (auto [width, height] : {std::pair{1080, 2340}, std::pair{1080, 1920}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    engine->application().screenWidth = width;
    engine->application().screenHeight = height;
    Frames(1);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float s = std::min(w / 1080, h / 1920);
    const Vector2 mrec = AdSlots::kMRecSize * s;
    const UiRect banner{0, 0, w, AdSlots::kBannerHeight * s};
    const UiRect middle{(w - mrec.x) / 2, (h - mrec.y) / 2, mrec.x, mrec.y};
    std::vector<Transform*> controls;
    for (const char* name :
         {"Title", "LevelBadge", "BtnTaptoplay", "BtnSelectMap", "BtnSetting", "BtnRemoveAds"})
      controls.push_back(screen.Find(name));
    for (const char* name : {"BtnSelectMap", "BtnSetting", "BtnRemoveAds"})
      controls.push_back(screen.Find(name)->Find("Caption"));
    controls.push_back(screen.Find("LevelBadge")->Find("TxtLevel"));
    for (Transform* control : controls) {
      ASSERT_NE(control, nullptr);
      for (const UiRect& ad : {banner, middle}) {
        UiRect both = UiRect::Intersect(OnScreen(*control), ad);
        EXPECT_TRUE(both.width <= 0 || both.height <= 0) << control->gameObject().name;
      }
    }
    UiRect hero = OnScreen(*screen.Find("HeroRow")->Find("Hero"));
    EXPECT_GE(hero.y, middle.yMax());
    EXPECT_LE(hero.yMax(), OnScreen(*screen.Find("Title")).y);
    EXPECT_GE(hero.height, 200 * s) << "room enough to see the hero";
  }
}

TEST_F(FrontEndLayoutTest, SettingRowsKeepTheirNamesClearOfTheirControls) {
  MenuController& menu = *MenuController::instance;
  menu.ShowSettingPanel();
  SettingPopUp& popup = *menu.settingPanel;
  Frames(1);
  Transform& card = *popup.transform().Find("Card");
  const std::pair<const char*, const char*> rows[] = {{"Name_music", "BtnMusic"},
                                                      {"Name_sound", "BtnSound"},
                                                      {"Name_vibration", "BtnVibra"},
                                                      {"Name_language", "BtnShowMultiLanguage"}};
  Transform& pick = *card.Find("BtnShowMultiLanguage");
  for (const std::string& language : localization().Languages()) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(localization().SetLanguage(language));
    for (auto [name, control] : rows) {
      ExpectFits(*card.Find(name));
      ExpectApart(*card.Find(name), *card.Find(control));
    }
  }
  // The language button: each offered name beside its flag, inside the button.
  Transform& label = *pick.Find("Label");
  ExpectApart(label, *pick.Find("LanguageImg"));
  for (const std::string& name : popup.languageOwnName) {
    popup.label->text = name;
    ExpectFits(label);
  }
}

}  // namespace
}  // namespace wrapple
