/*
 * Builds real engines over a temporary folder of language files and checks which languages are
 * offered, how a term becomes text and how labels follow the current language. The fixture writes
 * a good set of files first; a test may spoil them, then calls Start to run an engine over them,
 * and only then asks for the manager or builds labels. The engine logs into the fixture's trace,
 * so tests can check the reports as well as the texts. The last test uses none of this and reads
 * the shipped content.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/localization/localization_manager.h"
#include "engine/localization/localize.h"
#include "engine/ui/text.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

class LocalizationTest : public ::testing::Test {
 protected:
  // "level xx" is in English alone, so asking for it in another language exercises the fallback.
  // German is both listed and disabled, and has no texts.
  LocalizationTest() {
    // The raw string needs a delimiter because "Spanish (Mexico)" holds a bracket followed by a
    // quote, which would end a plain raw string early.
    content.Write("config/Languages.json",
                  R"j({"languages": ["English", "Vietnamese", "Spanish (Mexico)", "German"],
                       "disabled": ["German"]})j");
    content.Write("i18n/English.json", R"({"play": "Play", "level xx": "Level xx"})");
    content.Write("i18n/Vietnamese.json", R"({"play": "Chơi"})");
    content.Write("i18n/Spanish (Mexico).json", R"({"play": "Jugar"})");
  }
  // A second call acts as a restart on the same content and store path. Labels, managers and
  // stores taken from the earlier engine are dead afterwards.
  Engine& Start() {
    EngineOptions o;
    o.contentRoots = {content.str()};
    o.storePath = storePath;
    o.trace = &trace;
    // The old engine must go first: the assignment alone would build the new one while the old one
    // still ran on the same store path.
    engine.reset();
    engine = std::make_unique<Engine>(o);
    return *engine;
  }
  // Looked up on each call, so it stays right after a restart. The engine is null until Start has
  // run.
  LocalizationManager& manager() { return engine->GetSystem<LocalizationManager>(); }
  // A label with a term, built as a template would build it.
  Text* Label(const std::string& term, bool active = true) {
    // The scope closes on return, after the term is set; tests read the translated text right
    // then, with no frame in between.
    Engine::BuildScope scope(*engine);
    GameObject* o = engine->CreateGameObject("label_" + term);
    o->SetActive(active);
    auto* text = o->AddComponent<Text>();
    o->AddComponent<Localize>()->term = term;
    return text;
  }

  testing::TempDir content;
  std::string storePath;
  testing::TraceCapture trace;
  // Declared last so that it is destroyed first, while the trace it points to and the content
  // folder still exist.
  std::unique_ptr<Engine> engine;
};

struct MatchCase {
  const char* asked;
  bool ignoreRegion;
  const char* found;  // "" for none
};

// Ignoring the region compares the names without their bracketed part, so "Spanish (Spain)" finds
// "Spanish (Mexico)" through "Spanish". It is no prefix match: "Eng" finds nothing. Without it,
// only the full name counts.
TEST_F(LocalizationTest, LanguagesMatchWithOrWithoutTheirRegion) {
  Start();
  const MatchCase cases[] = {
      {"English", false, "English"},
      {"English (United States)", true, "English"},
      {"English (United States)", false, ""},
      {"Spanish", true, "Spanish (Mexico)"},
      {"Spanish (Spain)", true, "Spanish (Mexico)"},
      {"Spanish (Mexico)", false, "Spanish (Mexico)"},
      {"Spanish", false, ""},
      {"German", true, ""},  // offered but disabled
      {"Eng", true, ""},
      {"", true, ""},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(std::string(c.asked) + (c.ignoreRegion ? " ignoring region" : ""));
    EXPECT_EQ(manager().FindLanguage(c.asked, c.ignoreRegion), c.found);
    EXPECT_EQ(manager().HasLanguage(c.asked, c.ignoreRegion), *c.found != '\0');
  }
  EXPECT_EQ(manager().Languages(),
            (std::vector<std::string>{"English", "Vietnamese", "Spanish (Mexico)"}));
}

TEST_F(LocalizationTest, TranslationFallsBackToEnglishThenToTheTerm) {
  Start();
  EXPECT_EQ(manager().CurrentLanguage(), "English");
  ASSERT_TRUE(manager().SetLanguage("Vietnamese"));
  EXPECT_EQ(manager().GetTranslation("play"), "Chơi");
  EXPECT_EQ(manager().GetTranslation("level xx"), "Level xx");
  EXPECT_EQ(manager().GetTranslation("windes3"), "windes3");
  // Asked twice on purpose: the log below must hold one line for the term, not two.
  EXPECT_EQ(manager().GetTranslation("windes3"), "windes3");
  std::vector<std::string> missing;
  for (auto& line : trace.Logs())
    if (line.find("has no text") != std::string::npos) missing.push_back(line);
  EXPECT_EQ(missing, (std::vector<std::string>{"The term 'level xx' has no text in Vietnamese",
                                               "The term 'windes3' has no text in Vietnamese"}));
}

TEST_F(LocalizationTest, BrokenOrMissingTextsFallBackToEnglish) {
  content.Write("i18n/Vietnamese.json", "{\"play\": ");
  std::filesystem::remove(content.path() / "i18n/Spanish (Mexico).json");
  Start();
  manager().SetLanguage("Vietnamese");
  EXPECT_EQ(manager().GetTranslation("play"), "Play");
  // The name without a region is accepted, and the log then names the language it stood for,
  // "Spanish (Mexico)".
  manager().SetLanguage("Spanish");
  EXPECT_EQ(manager().GetTranslation("play"), "Play");
  EXPECT_TRUE(trace.HasLogContaining("texts for Vietnamese are not a JSON object"));
  EXPECT_TRUE(trace.HasLogContaining("no texts for Spanish (Mexico)"));
}

TEST_F(LocalizationTest, BadLanguageListOffersEnglish) {
  content.Write("config/Languages.json", R"({"languages": "English, Vietnamese"})");
  Start();
  EXPECT_EQ(manager().Languages(), (std::vector<std::string>{"English"}));
  EXPECT_EQ(manager().CurrentLanguage(), "English");
  EXPECT_EQ(manager().GetTranslation("play"), "Play");
  EXPECT_TRUE(trace.HasLogContaining("Languages.languages is not a list"));
}

TEST_F(LocalizationTest, ChoiceIsStagedAndKeptOnlyOnceTheGameSaves) {
  testing::TempDir data;
  storePath = data.str() + "/store.db";
  Start();
  ASSERT_TRUE(manager().SetLanguage("Vietnamese"));
  EXPECT_EQ(engine->store().GetString(LocalizationManager::kStoreKey), "Vietnamese");
  Start();  // quit without a save
  EXPECT_EQ(manager().CurrentLanguage(), "English");
  manager().SetLanguage("Vietnamese");
  // Only this makes the choice outlast the engine; the same choice made before the previous
  // restart was lost without it.
  ASSERT_TRUE(engine->store().Save());
  Start();
  EXPECT_EQ(manager().CurrentLanguage(), "Vietnamese");
  EXPECT_EQ(manager().GetTranslation("play"), "Chơi");
  engine.reset();  // closes the store before its folder goes
}

TEST_F(LocalizationTest, UnknownChoiceChangesNothing) {
  Start();
  EXPECT_FALSE(manager().SetLanguage("Klingon"));
  EXPECT_FALSE(manager().SetLanguage("German"));
  EXPECT_EQ(manager().CurrentLanguage(), "English");
  EXPECT_FALSE(engine->store().HasKey(LocalizationManager::kStoreKey));
}

TEST_F(LocalizationTest, RememberedLanguageNoLongerOfferedFallsBackToTheDefault) {
  content.Write("config/Languages.json",
                R"({"languages": ["English", "Vietnamese"], "default": "Vietnamese"})");
  Start();
  // Set after the start but before the language is first asked for, so the test relies on the
  // manager not having settled on a language yet.
  engine->store().SetString(LocalizationManager::kStoreKey, "German");
  EXPECT_EQ(manager().CurrentLanguage(), "Vietnamese");
  EXPECT_TRUE(trace.HasLogContaining("remembered language 'German' is not offered"));
}

TEST_F(LocalizationTest, LanguageChangeRewritesEveryLabel) {
  Start();
  Text* play = Label("play");
  Text* level = Label("level xx");
  Text* hidden = Label("play", false);
  EXPECT_EQ(play->text, "Play");
  EXPECT_EQ(level->text, "Level xx");
  level->text = "Level 3/120";  // the menu puts its numbers in place of the marker
  // Switching it on once gives it its English text, so that a stale "Play" can be told from a
  // label never translated.
  hidden->gameObject().SetActive(true);
  hidden->gameObject().SetActive(false);
  Text* gone = Label("play");
  engine->Destroy(&gone->gameObject());
  // A frame passes between the destruction and the language change, so the change must cope with a
  // label that was registered and has gone. The pointer must not be used again.
  engine->Frame(1.0 / 60);

  manager().SetLanguage("Spanish");
  EXPECT_EQ(play->text, "Jugar");
  EXPECT_EQ(level->text, "Level xx") << "the caller puts its numbers in again";
  EXPECT_EQ(hidden->text, "Play");
  hidden->gameObject().SetActive(true);
  EXPECT_EQ(hidden->text, "Jugar") << "a label switched off catches up when it comes back";
}

// The counterpart of the catching up above: with the language unchanged, switching on must not
// overwrite the caller's numbers. A new term does replace them, at once.
TEST_F(LocalizationTest, LabelKeepsItsEditedTextWhenSwitchedBackOn) {
  Start();
  Text* level = Label("level xx");
  level->text = "Level 7/120";
  level->gameObject().SetActive(false);
  level->gameObject().SetActive(true);
  EXPECT_EQ(level->text, "Level 7/120");
  level->gameObject().GetComponent<Localize>()->SetTerm("play");
  EXPECT_EQ(level->text, "Play");
}

TEST_F(LocalizationTest, TermWithoutATextIsReportedOnce) {
  Start();
  Engine::BuildScope scope(*engine);
  auto* l = engine->CreateGameObject("bare")->AddComponent<Localize>();
  l->term = "play";
  l->OnLocalize();
  l->OnLocalize();
  EXPECT_EQ(trace.Logs(), (std::vector<std::string>{"'bare' has a term to translate but no text"}));
}

// The shipped languages: a term added to English and not to every offered language would show
// in English to players of that language.
TEST(ShippedTranslations, EveryOfferedLanguageTranslatesEveryEnglishTerm) {
  EngineOptions o;
  o.contentRoots = {std::string(WRAPPLE_TEST_DATA) + "/../content"};
  Engine engine(o);
  // A missing file gives a null value and broken JSON a discarded one, as parse is told not to
  // throw. Neither is an object, so one check on the result catches both.
  auto read = [&engine](const std::string& language) {
    auto text = engine.resources().LoadText("i18n/" + language);
    return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  };
  const nlohmann::json english = read("English");
  ASSERT_TRUE(english.is_object() && !english.empty());
  const auto& languages = engine.GetSystem<LocalizationManager>().Languages();
  // A list that cannot be read leaves English alone on offer, and comparing English with itself
  // would pass without proving much.
  EXPECT_GE(languages.size(), 3u);
  for (const std::string& language : languages) {
    SCOPED_TRACE(language);
    const nlohmann::json terms = read(language);
    ASSERT_TRUE(terms.is_object()) << "i18n/" << language << ".json is missing or unreadable";
    for (auto& [term, text] : english.items()) {
      auto it = terms.find(term);
      EXPECT_TRUE(it != terms.end() && it->is_string() && !it->get<std::string>().empty())
          << "no text for '" << term << "'";
    }
  }
}

}  // namespace
}  // namespace wrapple
