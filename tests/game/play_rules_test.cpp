#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/save_progress.h"
#include "game/level_manager.h"
#include "ui/new_thing_card.h"

namespace wrapple {
namespace {

// The rules behind the stars, the names of a loss and the first-meeting cards, and the words
// every language must have for them.

TEST(StarRuleTest, BendsAgainstThePar) {
  struct Case {
    int bends, par, stars;
  };
  const Case cases[] = {
      {0, 0, 3},  {2, 2, 3}, {1, 2, 3},   // within the par
      {3, 2, 2},  {4, 2, 2}, {1, 0, 2},   // up to two more
      {5, 2, 1},  {3, 0, 1}, {30, 4, 1},  // beyond
      {7, -1, 3},                         // a level without a par: every win is a full one
  };
  for (const Case& c : cases)
    EXPECT_EQ(LevelManager::StarsFor(c.bends, c.par), c.stars)
        << c.bends << " bends, par " << c.par;
}

TEST(StarRuleTest, TheBestResultPerLevelIsKept) {
  SaveProgress progress;
  EXPECT_TRUE(progress.Earn(4, 2));
  EXPECT_EQ(progress.stars, (std::vector<int>{0, 0, 0, 0, 2}));
  EXPECT_FALSE(progress.Earn(4, 1)) << "a worse win keeps the best";
  EXPECT_FALSE(progress.Earn(4, 2));
  EXPECT_TRUE(progress.Earn(4, 3));
  EXPECT_EQ(progress.StarsOf(4), 3);
  EXPECT_EQ(progress.StarsOf(9), 0) << "a level not reached yet";
  EXPECT_EQ(progress.StarsOf(-1), 0);
  EXPECT_FALSE(progress.Earn(-1, 3));
  EXPECT_TRUE(progress.Earn(0, 7));
  EXPECT_EQ(progress.StarsOf(0), 3) << "never more than three";
}

std::vector<std::string> AllCauseTerms() {
  std::vector<std::string> terms = {LoseCause{true, true}.Term()};
  for (int kind = 0; kind <= static_cast<int>(TypeObj::ConLac); ++kind)
    for (bool arm : {false, true}) {
      LoseCause cause;
      cause.known = true;
      cause.kind = static_cast<TypeObj>(kind);
      cause.byArm = arm;
      terms.push_back(cause.Term());
    }
  return terms;
}

TEST(LoseCauseTest, EachKindAndPartHasItsTerm) {
  LoseCause arm{true, false, TypeObj::Normal, true};
  EXPECT_EQ(arm.Term(), "losecause_Normal_arm");
  LoseCause hand{true, false, TypeObj::ConLac, false};
  EXPECT_EQ(hand.Term(), "losecause_ConLac_hand");
  LoseCause few{true, true, TypeObj::Laser, true, 1, 2};
  EXPECT_EQ(few.Term(), "losecause_fewgoals") << "coming back short is no hazard's doing";
  EXPECT_EQ(AllCauseTerms().size(), 15u);
}

// Every word the loss, the cards, the pause and the ending show, in every shipped language,
// and the numbers of a short return where the popup puts them.
TEST(PlayWordsTest, EveryLanguageHasThem) {
  std::vector<std::string> terms = AllCauseTerms();
  for (const NewThingCard::Kind& kind : NewThingCard::Kinds())
    for (const char* part : {"_title", "_body"})
      terms.push_back(std::string("newthing_") + kind.name + part);
  for (const char* term : {"pause_title", "resume", "restart", "levels", "settings", "alldone"})
    terms.push_back(term);
  for (const char* language : {"English", "Spanish", "Vietnamese"}) {
    SCOPED_TRACE(language);
    std::ifstream in(std::string(WRAPPLE_CONTENT_DIR) + "/i18n/" + language + ".json");
    ASSERT_TRUE(in.good());
    nlohmann::json words = nlohmann::json::parse(in);
    for (const std::string& term : terms) {
      ASSERT_TRUE(words.contains(term)) << term;
      EXPECT_FALSE(words[term].get<std::string>().empty()) << term;
    }
    std::string few = words["losecause_fewgoals"];
    EXPECT_NE(few.find("xx"), std::string::npos);
    EXPECT_NE(few.find("yy"), std::string::npos);
  }
}

}  // namespace
}  // namespace wrapple
