/*
 * Runs the settings popup on the main menu against the shipped content, checking its switches,
 * language list, links, ad calls and the consent form it can bring back. Tests either call the
 * popup's methods directly or tap its controls through queued pointer events. Results are read
 * from the popup's objects, from the saved data, players and localization behind them, and from
 * the trace. Settings reach the disk store when the engine loses focus, and a restart then
 * launches a fresh engine on the same store file, so references into the old engine end there.
 */
#include "ui/setting_popup.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/launch.h"
#include "app/scenes.h"
#include "data/datacontroller.h"
#include "engine/localization/localization_manager.h"
#include "engine/services/outside_services.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"
#include "ui/menu_controller.h"
#include "ui/music_controller.h"
#include "ui/small_components.h"
#include "ui/ui_builder.h"

namespace wrapple {
namespace {

// The main menu with the shipped content and a store on disk, so that a second launch is a
// restart of the game.
class SettingPopUpTest : public ::testing::Test {
 protected:
  void SetUp() override { Launch(); }

  void Launch() {
    LaunchOptions options;
    options.contentRoots = {DefaultContentDir()};
    // The folder belongs to the fixture, so a later launch in the same test finds the data the
    // earlier one saved.
    options.storePath = (folder.path() / "store.db").string();
    options.firstScene = kMenuScene;
    options.trace = &trace;
    options.config = {{"Datacontroller", {{"debug", true}}}};
    options.http.simulated = true;
    // The old engine has to be gone first. Assigning straight over it would build the new one
    // while the old still held the same store file.
    engine.reset();
    engine = LaunchGame(options);
    if (!MenuController::instance) BuildMenuHost();
    // Lets the scene's components go through their first runs before a test touches them.
    Frames(2);
  }
  // The menu scene brings its own controller; until it does, the popups and the progress
  // label hang under one made here.
  void BuildMenuHost() {
    Engine::BuildScope scope(*engine);
    GameObject* canvas = ui::Canvas(*engine);
    auto* menu = canvas->AddComponent<MenuController>();
    // Popups opened through the menu are placed under this transform.
    menu->parentPopUp = &canvas->transform();
    Text* text = ui::AddText(*engine, canvas->transform(), "LevelText", "", 60, {0, 0, 0, 1},
                             {0.5f, 0.8f}, {600, 100});
    // The label needs both parts wired: the text it writes to and the localizer that supplies the
    // translated wording.
    auto* label = text->gameObject().AddComponent<TextNeedTranslate>();
    label->text = text;
    label->localize = text->gameObject().AddComponent<Localize>();
    menu->levelText = label;
  }
  // Every pointer or reference into the previous engine is dead after this call, so tests must
  // fetch the popup again with Open().
  void Restart() {
    engine->SetFocus(false);  // the game saves when it loses focus
    Launch();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
  }

  MenuController& menu() { return *MenuController::instance; }
  // The panel is created on the first opening and reused after that, so a reference from an
  // earlier call stays good until the engine is replaced.
  SettingPopUp& Open() {
    menu().ShowSettingPanel();
    return *menu().settingPanel;
  }
  SaveData& save() { return Datacontroller::instance->saveData; }
  MusicController& player() { return *MusicController::instance; }
  LocalizationManager& localization() { return engine->GetSystem<LocalizationManager>(); }
  // Finds the title by child names, so renaming "Card" or "Title" where the popup is built breaks
  // this lookup.
  std::string Title(SettingPopUp& popup) {
    return popup.transform().Find("Card")->Find("Title")->gameObject().GetComponent<Text>()->text;
  }

  testing::TempDir folder;
  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine;
};

// One row per switch. Member pointers let a single test body read the matching flag, looks and
// audio source for each. The saved flags are negative: true means the setting is off, so the "off"
// look follows the flag and the "on" look is its opposite.
struct SwitchCase {
  const char* name;
  std::function<void(SettingPopUp&)> press;
  bool SaveData::*flag;
  GameObject* SettingPopUp::*onLook;
  GameObject* SettingPopUp::*offLook;
  // The source the setting mutes at once; nullptr when it mutes none.
  AudioSource* MusicController::*source;
};

const SwitchCase kSwitches[] = {
    {"music", [](SettingPopUp& p) { p.BtnMusic(); }, &SaveData::offmusic, &SettingPopUp::onMusic,
     &SettingPopUp::offMusic, &MusicController::music},
    {"sound", [](SettingPopUp& p) { p.BtnSound(); }, &SaveData::offsound, &SettingPopUp::onSound,
     &SettingPopUp::offSound, &MusicController::soundOther},
    {"vibration", [](SettingPopUp& p) { p.BtnVibra(); }, &SaveData::offvibra,
     &SettingPopUp::onVibra, &SettingPopUp::offVibra, nullptr},
};

TEST_F(SettingPopUpTest, EachSwitchAppliesAtOnceShowsItsLookAndIsKeptOnReopening) {
  for (const SwitchCase& c : kSwitches) {
    SCOPED_TRACE(c.name);
    SettingPopUp& popup = Open();
    // The starting value is read rather than assumed, and all the checks below are written
    // relative to it.
    const bool before = save().*c.flag;
    c.press(popup);
    EXPECT_EQ(save().*c.flag, !before);
    EXPECT_EQ((popup.*c.offLook)->activeSelf(), !before);
    EXPECT_EQ((popup.*c.onLook)->activeSelf(), before);
    if (c.source) {
      EXPECT_EQ((player().*c.source)->mute, !before) << "muted at once";
    }
    popup.CloseMe();
    Frames(1);
    // The result is not needed: reopening shows the same object that popup already refers to.
    Open();
    EXPECT_EQ((popup.*c.offLook)->activeSelf(), !before) << "the same state on reopening";
    // Besides testing the way back, this restores the setting, so the next row starts from an
    // untouched state.
    c.press(popup);
    EXPECT_EQ(save().*c.flag, before) << "a second press switches it back";
    popup.CloseMe();
  }
}

TEST_F(SettingPopUpTest, TurningSoundOffSilencesItsOwnClick) {
  SettingPopUp& popup = Open();
  trace.records.clear();
  // The new setting has to reach the audio source before the click is played. The click is still
  // started, and so still traced, but muted; with the order reversed it would be heard once more.
  popup.BtnSound();
  auto clicks = trace.OfType("sound");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0]["clip"], "click");
  EXPECT_EQ(clicks[0]["muted"], true);
  trace.records.clear();
  // The same order works the other way: the source is unmuted first, so this click sounds.
  popup.BtnSound();
  ASSERT_EQ(trace.OfType("sound").size(), 1u);
  EXPECT_EQ(trace.OfType("sound")[0]["muted"], false) << "turning it on again is heard";
}

TEST_F(SettingPopUpTest, SettingsAndLanguageSurviveARestart) {
  SettingPopUp& popup = Open();
  popup.BtnMusic();
  popup.BtnVibra();
  popup.BtnShowMultiLanguage();
  // This just highlights the entry; the language changes with the confirming call after it.
  popup.ClickLanguage(2);
  popup.SelectLanguageBtn();
  Restart();
  EXPECT_TRUE(save().offmusic);
  // Left untouched before the restart, which shows that the saved settings are kept apart from one
  // another.
  EXPECT_FALSE(save().offsound);
  EXPECT_TRUE(save().offvibra);
  EXPECT_TRUE(player().music->mute) << "the saved setting is applied at start";
  EXPECT_EQ(localization().CurrentLanguage(), "Spanish");
  SettingPopUp& again = Open();
  EXPECT_TRUE(again.offMusic->activeSelf());
  EXPECT_TRUE(again.onSound->activeSelf());
  EXPECT_TRUE(again.offVibra->activeSelf());
  // The index is found again from the stored language name: "Spanish" is entry 2 of the list.
  EXPECT_EQ(again.CurrentLanguageIndex(), 2);
  EXPECT_EQ(again.label->text, "Español");
  EXPECT_EQ(again.languageImg->sprite, again.laguageS[2]);
}

TEST_F(SettingPopUpTest, HighlightingWithoutConfirmingChangesNothing) {
  SettingPopUp& popup = Open();
  popup.BtnShowMultiLanguage();
  EXPECT_TRUE(popup.multiLanguagePanel->activeSelf());
  // The highlight is one marker object moved under the icon of the chosen entry, so its parent
  // tells which entry is highlighted. At first that is entry 0, the language in use.
  EXPECT_EQ(popup.languageSelect->transform().parent(), &popup.languageIcon[0]->transform());
  popup.ClickLanguage(1);
  EXPECT_EQ(popup.languageSelect->transform().parent(), &popup.languageIcon[1]->transform());
  // A zero local position puts the marker right on its new icon, with no offset left from the
  // previous one.
  EXPECT_EQ(popup.languageSelect->transform().localPosition(), Vector3(0, 0, 0));
  popup.BtnCloseMultiLanguage();
  EXPECT_FALSE(popup.multiLanguagePanel->activeSelf());
  EXPECT_EQ(localization().CurrentLanguage(), "English");
  EXPECT_EQ(popup.label->text, "English");
  EXPECT_EQ(Title(popup), "Settings");
  popup.CloseMe();
  // Showing the list again sets the highlight from the language in use, dropping the choice of
  // entry 1 that was never confirmed.
  Open().BtnShowMultiLanguage();
  EXPECT_EQ(popup.HighlightedLanguageIndex(), 0) << "the language in use is highlighted again";
  EXPECT_EQ(popup.languageSelect->transform().parent(), &popup.languageIcon[0]->transform());
}

TEST_F(SettingPopUpTest, ConfirmingALanguageRewritesTheScreenAndTheMenuLabel) {
  // Fills the label while English is in use, so that there is a text with numbers to compare with
  // after the change.
  menu().SetLevelText();
  const std::string english = menu().levelText->text->text;
  SettingPopUp& popup = Open();
  popup.BtnShowMultiLanguage();
  popup.ClickLanguage(2);
  popup.SelectLanguageBtn();
  EXPECT_EQ(localization().CurrentLanguage(), "Spanish");
  EXPECT_EQ(popup.label->text, "Español") << "named in its own language";
  EXPECT_EQ(popup.languageImg->sprite, "art/ui/flag_spanish.svg");
  EXPECT_EQ(Title(popup), "Ajustes");
  EXPECT_TRUE(popup.multiLanguagePanel->activeSelf()) << "the list stays open until closed";
  // Confirming writes the choice to the store at once, without waiting for the game to lose focus.
  EXPECT_EQ(engine->store().GetString(LocalizationManager::kStoreKey), "Spanish");
  // A search from position 0 that does not return 0 means the text lacks the "Level " prefix.
  // Without that prefix and a slash there are no numbers to compare, and the test is skipped from
  // here, after the checks above have run.
  if (english.rfind("Level ", 0) != 0 || english.find('/') == std::string::npos)
    GTEST_SKIP() << "the menu does not fill its progress label yet: '" << english << "'";
  // The prefix "Level " is six characters long, so substr(6) keeps just the numbers: "Level 1/20"
  // must become "Nivel 1/20".
  EXPECT_EQ(menu().levelText->text->text, "Nivel " + english.substr(6)) << "same numbers";
}

struct ConfirmCase {
  const char* listed;  // the name the list gives the entry
  const char* result;  // the language in use afterwards
  const char* shown;   // what the language button then reads
};

TEST_F(SettingPopUpTest, ConfirmingAppliesOnlyLanguagesTheGameHas) {
  const ConfirmCase cases[] = {
      {"Klingon", "English", "English"},
      {"", "English", "English"},
      // A region of an offered language is that language.
      {"Spanish (Mexico)", "Spanish", "Español"},
  };
  for (const ConfirmCase& c : cases) {
    SCOPED_TRACE(c.listed);
    // Each case starts from English. Opening then finds English at entry 0, so a remembered index
    // of 1 at the end can come only from confirming.
    ASSERT_TRUE(localization().SetLanguage("English"));
    SettingPopUp& popup = Open();
    const std::string flagBefore = popup.languageImg->sprite;
    // Replaces the name at entry 1 in the live popup, so confirming that entry asks for the listed
    // name of this case.
    popup.languageName[1] = c.listed;
    popup.BtnShowMultiLanguage();
    popup.ClickLanguage(1);
    popup.SelectLanguageBtn();
    EXPECT_EQ(localization().CurrentLanguage(), c.result);
    EXPECT_EQ(popup.CurrentLanguageIndex(), 1) << "the remembered index moves either way";
    const bool changed = std::string(c.result) != "English";
    EXPECT_EQ(popup.label->text, c.shown);
    // Asks whether the flag changed, not which one it became: entry 1 still has its own picture,
    // whatever name was put on it.
    EXPECT_EQ(popup.languageImg->sprite != flagBefore, changed);
    popup.CloseMe();
  }
}

TEST_F(SettingPopUpTest, OpeningFindsTheLanguageInUseByItsExactName) {
  ASSERT_TRUE(localization().SetLanguage("Vietnamese"));
  SettingPopUp& popup = Open();
  EXPECT_EQ(popup.CurrentLanguageIndex(), 1);
  EXPECT_EQ(popup.label->text, "Tiếng Việt");
  EXPECT_EQ(popup.languageImg->sprite, "art/ui/flag_vietnamese.svg");
  // The list icons take their pictures from the same array and index as the flag on the language
  // button.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(popup.languageIcon[i]->sprite, popup.laguageS[i]);
  popup.CloseMe();
  // An entry spelled with a region is not the language in use: the index stays.
  popup.languageName[2] = "Spanish (Spain)";
  // The index was 1 from the Vietnamese opening above. The exact search now finds no "Spanish",
  // and a failed search must leave 1 in place rather than fall back to 0.
  ASSERT_TRUE(localization().SetLanguage("Spanish"));
  Open();
  EXPECT_EQ(popup.CurrentLanguageIndex(), 1);
}

TEST_F(SettingPopUpTest, AListIndexOutsideTheListIsIgnored) {
  SettingPopUp& popup = Open();
  popup.BtnShowMultiLanguage();
  // One index past the end and one below zero; both must leave the highlight on entry 0, where
  // opening the list put it.
  popup.ClickLanguage(7);
  popup.ClickLanguage(-1);
  EXPECT_EQ(popup.HighlightedLanguageIndex(), 0);
  EXPECT_TRUE(trace.HasLogContaining("No language at list index 7"));
}

TEST_F(SettingPopUpTest, VideoChannelOpensOnlyAWebAddress) {
  SettingPopUp& popup = Open();
  // A copy, because the loop overwrites the popup's own link with each case.
  const std::string shipped = popup.linkYoutube;
  const struct {
    std::string link;
    bool opened;
  } cases[] = {{shipped, true}, {"javascript:alert(1)", false}, {"file:///etc/passwd", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    popup.linkYoutube = c.link;
    trace.records.clear();
    popup.BtnYoutube();
    auto opened = trace.OfType("open_url");
    // A refused address must leave no open request at all, so the count is checked before the
    // first record is read.
    ASSERT_EQ(opened.size(), c.opened ? 1u : 0u);
    if (c.opened) {
      EXPECT_EQ(opened[0]["url"], c.link);
    }
    EXPECT_EQ(trace.OfType("sound").size(), 1u) << "the click plays either way";
  }
  EXPECT_EQ(shipped.rfind("https://", 0), 0u) << "the shipped address is configured";
}

TEST_F(SettingPopUpTest, OpenHidesTheBannerAndCloseMovesTheRectangleBack) {
  // Both ways of opening must make the same ad calls: the first pass builds the panel, the second
  // switches the existing one back on.
  for (int visit = 0; visit < 2; ++visit) {  // created, then reopened
    SCOPED_TRACE(visit);
    trace.records.clear();
    SettingPopUp& popup = Open();
    EXPECT_EQ(trace.AdOps(), (std::vector<std::string>{"show_mrec:bottom", "hide_banner"}));
    // Separates the calls of closing from those of opening, so each list can be compared exactly,
    // order included.
    trace.records.clear();
    popup.CloseMe();
    EXPECT_EQ(trace.AdOps(), (std::vector<std::string>{"show_mrec:center", "show_banner"}));
    EXPECT_EQ(trace.OfType("sound").size(), 1u) << "closing clicks after the popup is off";
  }
}

TEST_F(SettingPopUpTest, EveryListedLanguageIsOfferedAndHasItsIcon) {
  SettingPopUp& popup = Open();
  ASSERT_GE(popup.languageName.size(), 3u);
  // The three lists are used in step, one index naming the language, its flag file and its icon.
  // The sizes are asserted so that the loop below cannot read past the shorter of them.
  ASSERT_EQ(popup.languageName.size(), popup.laguageS.size());
  ASSERT_EQ(popup.languageName.size(), popup.languageIcon.size());
  for (std::size_t i = 0; i < popup.languageName.size(); ++i) {
    SCOPED_TRACE(popup.languageName[i]);
    EXPECT_TRUE(localization().HasLanguage(popup.languageName[i], false));
    EXPECT_TRUE(engine->resources().FindFile(popup.laguageS[i], {""}).has_value());
  }
}

// A player looks for their language by the name they read it in, on the button and in the list.
TEST_F(SettingPopUpTest, EachLanguageIsShownByItsOwnName) {
  const std::pair<const char*, const char*> shown[] = {
      {"English", "English"}, {"Vietnamese", "Tiếng Việt"}, {"Spanish", "Español"}};
  SettingPopUp& popup = Open();
  ASSERT_EQ(popup.languageName.size(), std::size(shown));
  for (std::size_t i = 0; i < std::size(shown); ++i) {
    SCOPED_TRACE(shown[i].first);
    // The table is matched by position, so a change in the order of the shipped list stops the
    // test here with the entry's name.
    ASSERT_EQ(popup.languageName[i], shown[i].first);
    Transform* name = popup.languageIcon[i]->transform().Find("Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->gameObject().GetComponent<Text>()->text, shown[i].second);
    ASSERT_TRUE(localization().SetLanguage(shown[i].first));
    // The language was changed behind the popup's back, so the button has to be refreshed by hand
    // while the popup stays open.
    popup.DisplaySetting();
    EXPECT_EQ(popup.label->text, shown[i].second);
  }
}

// Presses and releases the pointer at the centre of the popup's control bound to `operation`.
void TapControl(Engine& engine, SettingPopUp& popup, const std::string& operation,
                const std::string& argument) {
  // Walks the popup's tree with an explicit stack, taking the last transform added each time,
  // until a match is found or nothing is left.
  std::vector<Transform*> open{&popup.transform()};
  Button* found = nullptr;
  while (!open.empty() && !found) {
    Transform* t = open.back();
    open.pop_back();
    auto* b = t->gameObject().GetComponent<Button>();
    // The argument is compared too because entries of the language list share one operation:
    // "ClickLanguage" with "2" and with "1" are different buttons. Hidden or disabled buttons are
    // passed over, since a press could not reach them.
    if (b && b->boundOperation == operation && b->boundArgument == argument &&
        b->isActiveAndEnabled())
      found = b;
    for (Transform* child : t->children()) open.push_back(child);
  }
  // A fatal failure leaves just this helper, not the calling test; the caller goes on, and its own
  // check after the tap then fails as well.
  ASSERT_NE(found, nullptr) << operation;
  // The press is aimed at a screen position rather than at the button, so a control covered by
  // another one or laid out off the screen does not answer and the test shows it.
  Vector2 centre = RectTransform::Of(found->gameObject()).screenRect().center();
  // Queued events are handled by the next frame. Press and release get a frame each, as with a
  // real finger.
  engine.QueuePointer({PointerEvent::Kind::Down, centre});
  engine.Frame(1.0 / 60);
  engine.QueuePointer({PointerEvent::Kind::Up, centre});
  engine.Frame(1.0 / 60);
}

TEST_F(SettingPopUpTest, EveryControlAnswersAPressAtItsCentre) {
  SettingPopUp& popup = Open();
  // Lets the freshly opened popup be laid out before screen positions are read from it.
  Frames(1);
  // The order matters. The language entries can be pressed only while the list is open, entry 1 is
  // the last one highlighted and so the one confirmed, and closing the popup comes last because it
  // hides every other control. Each condition captures by reference and is read after its tap.
  const struct {
    const char* operation;
    const char* argument;
    std::function<bool()> done;
  } steps[] = {
      {"BtnMusic", "", [&] { return save().offmusic; }},
      {"BtnSound", "", [&] { return save().offsound; }},
      {"BtnVibra", "", [&] { return save().offvibra; }},
      {"BtnShowMultiLanguage", "", [&] { return popup.multiLanguagePanel->activeSelf(); }},
      {"ClickLanguage", "2", [&] { return popup.HighlightedLanguageIndex() == 2; }},
      {"ClickLanguage", "1", [&] { return popup.HighlightedLanguageIndex() == 1; }},
      {"SelectLanguageBtn", "", [&] { return localization().CurrentLanguage() == "Vietnamese"; }},
      {"BtnCloseMultiLanguage", "", [&] { return !popup.multiLanguagePanel->activeSelf(); }},
      {"BtnYoutube", "", [&] { return !trace.OfType("open_url").empty(); }},
      {"CloseMe", "", [&] { return !popup.gameObject().activeSelf(); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(step.operation) + " " + step.argument);
    TapControl(*engine, popup, step.operation, step.argument);
    EXPECT_TRUE(step.done());
  }
}

TEST_F(SettingPopUpTest, AdChoicesAsksAgainAndTheNewAnswerOutlivesARestart) {
  SettingPopUp& popup = Open();
  Frames(1);
  TapControl(*engine, popup, "BtnAdChoices", "");
  // Gives the consent form a frame to come up before its button is looked for.
  Frames(1);
  auto decline = FindButtonCentre(*engine, "BtnConsentDecline");
  ASSERT_TRUE(decline) << "the consent form is over the settings";
  // Game time stands still under the form, yet the frames below still deliver the pointer events,
  // so the form can be answered.
  EXPECT_EQ(engine->time().timeScale, 0);
  engine->QueuePointer({PointerEvent::Kind::Down, *decline});
  engine->Frame(1.0 / 60);
  engine->QueuePointer({PointerEvent::Kind::Up, *decline});
  Frames(2);
  EXPECT_FALSE(FindButtonCentre(*engine, "BtnConsentDecline"));
  EXPECT_EQ(engine->time().timeScale, 1);
  EXPECT_TRUE(popup.gameObject().activeSelf()) << "back on the settings";

  Restart();
  // Checks both the stored answer and what the new engine makes of it: after "declined" no ads may
  // be requested.
  EXPECT_EQ(engine->store().GetString("consent"), "declined");
  EXPECT_FALSE(engine->GetSystem<OutsideServices>().consent().CanRequestAds());
}

}  // namespace
}  // namespace wrapple
