// The runner reads key names from its own table; the window gets keys from SDL. Both must agree
// on every name SDL knows, in any case, and on every one-character name.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "desktop/keyboard.h"

namespace wrapple {
namespace {

// Gives "" in two cases: SDL does not know the name, or it knows the key but the game has no use
// for it.
std::string SdlReading(const std::string& name) {
  SDL_Keycode code = SDL_GetKeyFromName(name.c_str());
  return code == SDLK_UNKNOWN ? "" : EngineKeyName(code);
}

// The cast matters for bytes above 127: a negative char passed to tolower or toupper is undefined
// behaviour.
std::string InCase(std::string name, int (*change)(int)) {
  for (char& c : name) c = static_cast<char>(change(static_cast<unsigned char>(c)));
  return name;
}

TEST(KeyNames, EveryScancodeNameReadsAsSdlReadsItInAnyCase) {
  std::set<std::string> gameKeyNames;
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
    std::string name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
    // Many scancodes have no name, and there is nothing to compare for them.
    if (name.empty()) continue;
    for (const std::string& spelled : {name, InCase(name, ::tolower), InCase(name, ::toupper)})
      EXPECT_EQ(EngineKeyNameFromSdlName(spelled), SdlReading(spelled)) << "'" << spelled << "'";
    if (!SdlReading(name).empty()) gameKeyNames.insert(name);
  }
  // Counts names as SDL spells them, each once. Without this the test would also pass if both
  // readings were always empty.
  EXPECT_EQ(gameKeyNames.size(), 11u) << "the game's keys, AC Back and Keypad Enter among them";
}

TEST(KeyNames, OneCharacterNamesAreTheKeysCharacters) {
  // Starts at 1 because a zero byte would end the C string SDL is given, making it an empty name.
  for (int c = 1; c < 256; ++c) {
    std::string name(1, static_cast<char>(c));
    EXPECT_EQ(EngineKeyNameFromSdlName(name), SdlReading(name)) << "character " << c;
  }
  EXPECT_EQ(EngineKeyNameFromSdlName(" "), "space");
  EXPECT_EQ(EngineKeyNameFromSdlName("\x1b"), "escape");
}

TEST(KeyNames, OtherNamesAreNoKeyOfTheGame) {
  for (const char* name : {"", "Esc", "Escape ", " Escape", "Enter", "Keypad  Enter", "A", "F1",
                           "Ret\xc3\xbcrn", "\xc3\xa9"}) {
    EXPECT_EQ(EngineKeyNameFromSdlName(name), SdlReading(name)) << "'" << name << "'";
    // The first check only shows that both readings agree; this one makes sure they agree on no
    // key. "A" and "F1" are real keys to SDL, while "Escape " fails on its trailing space.
    EXPECT_EQ(EngineKeyNameFromSdlName(name), "") << "'" << name << "'";
  }
}

}  // namespace
}  // namespace wrapple
