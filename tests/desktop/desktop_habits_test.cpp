/*
 * These tests run the real DesktopWindow loop on SDL's dummy driver and watch what the game is
 * told. A test queues SDL events or asks the application to quit, then calls Run, which works
 * through the queue and returns once a quit is seen. Small recorder components on the engine note
 * focus losses, keys and pauses, and the assertions read them after Run has returned. Whatever
 * ends the loop must therefore be queued or arranged beforehand, or Run would not come back.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "desktop/desktop_window.h"
#include "engine/engine.h"

namespace wrapple {
namespace {

TEST(WindowSizeTest, KeepsItsPhoneShapeAndFitsTheScreen) {
  struct Case {
    int usableW, usableH, width, height;
  };
  // A window that fits keeps its size. Otherwise it gets nine tenths of the tighter side and keeps
  // its shape: 1040 usable points give a height of 936 and a width of 936 * 450 / 975 = 432, while
  // a usable width of 400 gives 360x780. An unknown screen of 0x0 changes nothing.
  const DesktopWindowOptions phone;  // 450x975
  for (const Case& c :
       {Case{2560, 1400, 450, 975}, Case{1920, 1040, 432, 936}, Case{1366, 728, 302, 655},
        Case{400, 2000, 360, 780}, Case{0, 0, 450, 975}}) {
    DesktopWindowOptions fitted = phone.FittedTo(c.usableW, c.usableH);
    EXPECT_EQ(fitted.width, c.width) << c.usableW << "x" << c.usableH;
    EXPECT_EQ(fitted.height, c.height) << c.usableW << "x" << c.usableH;
  }
}

// Stands in for the game's data holder, which saves whenever the application loses focus.
class FocusRecorder : public Component {
 public:
  void OnApplicationFocus(bool hasFocus) override {
    if (!hasFocus) ++saves;
  }
  int saves = 0;
};

// The window on SDL's dummy video driver: no screen needed, real event handling.
class DesktopWindowTest : public ::testing::Test {
 protected:
  // The driver is chosen before the window is made, as SDL reads the variable when video starts. A
  // skip here leaves engine and saver null; the test body is then not run, but TearDown still is,
  // and resetting null pointers is harmless.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    window = std::make_unique<DesktopWindow>();
    if (!window->ok()) GTEST_SKIP() << "no window: " << window->error();
    engine = std::make_unique<Engine>(EngineOptions{});
    saver = engine->CreateGameObject("Datacontroller")->AddComponent<FocusRecorder>();
  }
  void TearDown() override {
    // The engine goes before the window it ran in. It also owns the saver component, so that
    // pointer must not be used after this.
    engine.reset();
    window.reset();
  }
  // SDL copies the event into its queue, so a local one is enough. A result of 1 means queued; 0
  // means an event filter dropped it.
  void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  void PushWindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    Push(e);
  }
  bool Saved() { return saver->saves > 0; }

  std::unique_ptr<DesktopWindow> window;
  std::unique_ptr<Engine> engine;
  FocusRecorder* saver = nullptr;
};

TEST_F(DesktopWindowTest, TheCloseButtonSavesBeforeQuitting) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
  window->Run(*engine);
  EXPECT_TRUE(Saved());
}

// Stands in for the game: notes the keys it is given by name.
class KeyRecorder : public Component {
 public:
  void Update() override {
    // Keys are noted in the order of this list within a frame, not in the order pressed, and a key
    // outside the list, such as "a", is not noted at all.
    for (const char* name : {"escape", "up", "down", "left", "right", "tab", "return"})
      if (engine().GetKeyDown(name)) keys.push_back(name);
  }
  std::vector<std::string> keys;
};

// Escape is the game's back button, F11 and Alt+Enter belong to the window: neither closes it.
TEST_F(DesktopWindowTest, KeysGoToTheGameExceptTheFullScreenOnes) {
  auto* recorder = engine->CreateGameObject("Keys")->AddComponent<KeyRecorder>();
  auto key = [this](SDL_Keycode code, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    e.key.keysym.mod = mod;
    Push(e);
  };
  const bool wasFullscreen = window->fullscreen();
  for (SDL_Keycode code : {SDLK_ESCAPE, SDLK_DOWN, SDLK_RETURN, SDLK_a}) key(code);
  key(SDLK_F11);
  // Alt+Enter has to be taken by the window: passed on, it could show up as a second "return".
  // Together with F11 twice it makes three switches, and an odd number leaves the mode changed.
  key(SDLK_RETURN, KMOD_LALT);
  key(SDLK_F11);
  // The game asks to close a few frames later, as the menu's Escape does.
  struct QuitLater : Component {
    int frames = 0;
    void Update() override {
      // Quits on the third update, which leaves earlier frames for the queued keys to reach the
      // recorder.
      if (++frames == 3) engine().application().Quit();
    }
  };
  engine->CreateGameObject("Quitter")->AddComponent<QuitLater>();
  window->Run(*engine);
  EXPECT_EQ(recorder->keys, (std::vector<std::string>{"escape", "down", "return"}));
  EXPECT_TRUE(Saved());
  EXPECT_NE(window->fullscreen(), wasFullscreen) << "three switches leave it switched";
}

TEST_F(DesktopWindowTest, AQuitAskedByTheGameSavesToo) {
  // The request is made before the loop starts, so Run has to notice it without any SDL event and
  // still report the lost focus.
  engine->application().Quit();
  window->Run(*engine);
  EXPECT_TRUE(Saved());
}

TEST_F(DesktopWindowTest, TheClockStandsStillWhileMinimised) {
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  // Closed a moment later, from the task bar, still minimised.
  SDL_AddTimer(
      200,
      [](Uint32, void*) -> Uint32 {
        // SDL calls this on its timer thread, where pushing an event is allowed. Returning 0 keeps
        // the timer from firing again.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        return 0;
      },
      nullptr);
  std::vector<bool> told;
  window->Run(*engine, [&told](bool minimised) { told.push_back(minimised); });
  // No frame at all may run between the minimise and the quit, and the callback hears the minimise
  // just once.
  EXPECT_EQ(engine->time().frameCount, 0);
  EXPECT_TRUE(engine->application().isPaused);
  EXPECT_EQ(told, std::vector<bool>{true});
  EXPECT_TRUE(Saved());
}

// Hears the pause changes: paused on leaving for the background, not paused on coming back.
class PauseRecorder : public Component {
 public:
  void OnApplicationPause(bool paused) override { heard.push_back(paused); }
  std::vector<bool> heard;
};

TEST_F(DesktopWindowTest, BehindAnotherWindowOrMinimisedTheGameIsAwayUntilItIsInFrontAgain) {
  using E = SDL_WindowEventID;
  // Losing focus and being minimised are two reasons to be away but give one pause between them.
  // The return is reported only when both are over, whichever ends first, so a restored window
  // without focus stays paused.
  const struct {
    const char* name;
    std::vector<E> events;
    std::vector<bool> pauses;
  } cases[] = {
      {"another window in front, then this one",
       {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
       {true, false}},
      {"minimised and restored",
       {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
        SDL_WINDOWEVENT_FOCUS_GAINED},
       {true, false}},
      {"restored after the focus came back",
       {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
        SDL_WINDOWEVENT_RESTORED},
       {true, false}},
      {"restored but not yet in front",
       {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_RESTORED},
       {true}},
      {"focus it already had", {SDL_WINDOWEVENT_FOCUS_GAINED}, {}},
  };
  // All cases share one window and engine. The fourth ends with the game away, yet the fifth
  // expects no change at all, so that state must not carry over into the next Run.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* recorder = engine->CreateGameObject("Recorder")->AddComponent<PauseRecorder>();
    for (E id : c.events) PushWindowEvent(id);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    window->Run(*engine);
    EXPECT_EQ(recorder->heard, c.pauses);
    // Removes this case's recorder so that it does not go on listening during the following cases.
    engine->DestroyImmediate(&recorder->gameObject());
  }
}

}  // namespace
}  // namespace wrapple
