#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

#include "engine/application.h"
#include "engine/culture.h"
#include "engine/engine.h"
#include "engine/json_record.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

using Calls = std::vector<std::string>;

// Records every engine call it gets, with the value of `tagValue` at that moment.
class Probe : public Component {
 public:
  explicit Probe(Calls* calls, std::string name = "p") : calls_(calls), name_(std::move(name)) {}
  int tagValue = 0;
  void Awake() override { Add("Awake" + std::to_string(tagValue)); }
  void OnEnable() override { Add("OnEnable"); }
  void Start() override { Add("Start"); }
  void FixedUpdate() override { Add("FixedUpdate"); }
  void Update() override { Add("Update"); }
  void OnDisable() override { Add("OnDisable"); }
  void OnDestroy() override { Add("OnDestroy"); }
  void OnApplicationFocus(bool f) override { Add(f ? "Focus" : "Blur"); }

 private:
  void Add(const std::string& what) { calls_->push_back(name_ + "." + what); }
  Calls* calls_;
  std::string name_;
};

class EngineTest : public ::testing::Test {
 protected:
  EngineOptions Options() {
    EngineOptions o;
    o.trace = &trace;
    return o;
  }
  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) engine->Frame(dt);
  }
  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine = std::make_unique<Engine>(Options());
};

TEST_F(EngineTest, ComponentsGetTheirCallsInOrder) {
  Calls calls;
  engine->CreateGameObject("a")->AddComponent<Probe>(&calls);
  Frames(1, 0.02);
  EXPECT_EQ(calls, (Calls{"p.Awake0", "p.OnEnable", "p.Start", "p.FixedUpdate", "p.Update"}));
}

TEST_F(EngineTest, BuildScopeLetsBuildersSetFieldsBeforeAwake) {
  Calls calls;
  {
    Engine::BuildScope scope(*engine);
    auto* probe = engine->CreateGameObject("a")->AddComponent<Probe>(&calls);
    probe->tagValue = 7;
    EXPECT_TRUE(calls.empty());
  }
  EXPECT_EQ(calls, (Calls{"p.Awake7", "p.OnEnable"}));
}

TEST_F(EngineTest, InactiveObjectsWakeWhenFirstSwitchedOn) {
  Calls calls;
  GameObject* o = engine->CreateGameObject("a");
  o->SetActive(false);
  o->AddComponent<Probe>(&calls);
  Frames(2);
  EXPECT_TRUE(calls.empty());
  o->SetActive(true);
  EXPECT_EQ(calls, (Calls{"p.Awake0", "p.OnEnable"}));
  calls.clear();
  o->SetActive(false);
  EXPECT_EQ(calls, (Calls{"p.OnDisable"}));
}

TEST_F(EngineTest, ChildFollowsParentActivation) {
  Calls calls;
  GameObject* parent = engine->CreateGameObject("parent");
  GameObject* child = engine->CreateGameObject("child", &parent->transform());
  child->AddComponent<Probe>(&calls, "child");
  calls.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(calls, (Calls{"child.OnDisable"}));
}

// Records its Update and, on its Update in a chosen frame, switches things as a game would.
class Switcher : public Component {
 public:
  Switcher(Calls* calls, std::string name) : calls_(calls), name_(std::move(name)) {}
  std::function<void()> onUpdate;
  void Start() override { calls_->push_back(name_ + ".Start"); }
  void Update() override {
    calls_->push_back(name_ + ".Update");
    if (onUpdate) std::exchange(onUpdate, nullptr)();
  }

 private:
  Calls* calls_;
  std::string name_;
};

// The frame's Update pass goes in creation order and sees each switch at the moment it reaches
// the component: switched off by an earlier one, a later one is passed over in that very frame;
// switched on, it is called in it; one switched on before it was ever started starts next frame,
// at its first place in the queue of starts.
TEST_F(EngineTest, UpdatePassSeesSwitchesMadeDuringIt) {
  Calls calls;
  auto make = [&](const char* name) {
    return engine->CreateGameObject(name)->AddComponent<Switcher>(&calls, name);
  };
  Switcher* a = make("a");
  Switcher* b = make("b");
  Switcher* c = make("c");
  GameObject* late = engine->CreateGameObject("late");
  late->SetActive(false);
  late->AddComponent<Switcher>(&calls, "late");
  Switcher* d = make("d");
  Frames(1);
  EXPECT_EQ(calls, (Calls{"a.Start", "b.Start", "c.Start", "d.Start", "a.Update", "b.Update",
                          "c.Update", "d.Update"}));
  calls.clear();
  a->onUpdate = [&] { c->gameObject().SetActive(false); };
  b->onUpdate = [&] {
    late->SetActive(true);
    d->SetEnabled(false);
  };
  Frames(1);
  EXPECT_EQ(calls, (Calls{"a.Update", "b.Update"}));
  calls.clear();
  a->onUpdate = [&] {
    d->SetEnabled(true);
    c->gameObject().SetActive(true);
  };
  Frames(1);
  EXPECT_EQ(calls,
            (Calls{"late.Start", "a.Update", "b.Update", "c.Update", "late.Update", "d.Update"}));
  // Added during the pass: waits for the next one.
  calls.clear();
  a->onUpdate = [&] { make("new"); };
  Frames(1);
  EXPECT_EQ(calls, (Calls{"a.Update", "b.Update", "c.Update", "late.Update", "d.Update"}));
  calls.clear();
  Frames(1);
  EXPECT_EQ(calls, (Calls{"new.Start", "a.Update", "b.Update", "c.Update", "late.Update",
                          "d.Update", "new.Update"}));
}

// Starts go in the order components were first switched on: one waiting on an inactive object
// since before another was made still starts first once both are on.
TEST_F(EngineTest, WaitingStartsKeepTheirPlace) {
  Calls calls;
  GameObject* first = engine->CreateGameObject("first");
  first->SetActive(false);
  first->AddComponent<Switcher>(&calls, "first");
  GameObject* holder = engine->CreateGameObject("holder");
  holder->SetActive(false);
  holder->AddComponent<Switcher>(&calls, "second");
  Frames(3);
  first->SetActive(true);
  first->SetActive(false);
  Frames(2);  // the first's entry went back to waiting, still ahead of the second's
  EXPECT_TRUE(calls.empty());
  holder->SetActive(true);
  first->SetActive(true);
  Frames(1);
  EXPECT_EQ(calls, (Calls{"first.Start", "second.Start", "first.Update", "second.Update"}));
}

TEST_F(EngineTest, ReferencesReadEmptyOnceDestroyed) {
  Calls calls;
  GameObject* o = engine->CreateGameObject("a");
  auto* probe = o->AddComponent<Probe>(&calls);
  Ref<GameObject> objectRef = o->ref();
  Ref<Probe> probeRef = MakeRef(probe);
  engine->Destroy(o);
  EXPECT_TRUE(objectRef) << "a destroy takes effect at the end of the frame";
  Frames(1);
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(probeRef);
  EXPECT_EQ(calls.back(), "p.OnDestroy");

  GameObject* b = engine->CreateGameObject("b");
  Ref<GameObject> bRef = b->ref();
  engine->DestroyImmediate(b);
  EXPECT_FALSE(bRef);
  EXPECT_EQ(engine->Find("b"), nullptr);
}

TEST_F(EngineTest, DestroyingAParentTakesItsChildren) {
  GameObject* parent = engine->CreateGameObject("parent");
  Ref<GameObject> child = engine->CreateGameObject("child", &parent->transform())->ref();
  engine->Destroy(parent);
  Frames(1);
  EXPECT_FALSE(child);
}

TEST_F(EngineTest, ScenesSwitchAtFrameEndAndKeepSurvivors) {
  Calls calls;
  engine->RegisterScene("one", [&](Engine& e) {
    e.CreateGameObject("scenery")->AddComponent<Probe>(&calls, "scenery");
    GameObject* keeper = e.CreateGameObject("keeper");
    keeper->AddComponent<Probe>(&calls, "keeper");
    e.DontDestroyOnLoad(keeper);
  });
  engine->RegisterScene("two", [&](Engine& e) { e.CreateGameObject("two-thing"); });
  engine->OpenFirstScene("one");
  Frames(1);
  Ref<GameObject> scenery = engine->Find("scenery")->ref();
  engine->LoadScene("two");
  EXPECT_EQ(engine->activeSceneName(), "one");
  Frames(1);
  EXPECT_EQ(engine->activeSceneName(), "two");
  EXPECT_FALSE(scenery);
  EXPECT_NE(engine->Find("keeper"), nullptr);
  EXPECT_NE(engine->Find("two-thing"), nullptr);
  auto scenes = trace.OfType("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1]["name"], "two");
}

TEST_F(EngineTest, BackgroundLoadWaitsForActivation) {
  engine->RegisterScene("start", [](Engine&) {});
  engine->RegisterScene("next", [](Engine&) {});
  engine->OpenFirstScene("start");
  auto op = engine->LoadSceneAsync("next");
  op->allowSceneActivation = false;
  Frames(30);
  EXPECT_EQ(engine->activeSceneName(), "start");
  EXPECT_FALSE(op->isDone());
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_EQ(engine->activeSceneName(), "next");
  EXPECT_TRUE(op->isDone());
}

TEST_F(EngineTest, UnknownSceneIsReportedAndIgnored) {
  engine->RegisterScene("start", [](Engine&) {});
  engine->OpenFirstScene("start");
  engine->LoadScene("nowhere");
  Frames(1);
  EXPECT_EQ(engine->activeSceneName(), "start");
  EXPECT_TRUE(trace.HasLogContaining("nowhere"));
}

TEST_F(EngineTest, FixedStepsFollowScaledTime) {
  Calls calls;
  engine->CreateGameObject("a")->AddComponent<Probe>(&calls);
  auto count = [&] { return std::count(calls.begin(), calls.end(), "p.FixedUpdate"); };
  Frames(60);  // one second at 60 frames per second
  EXPECT_EQ(count(), 50);
  Time::SetTimeScale(0);
  Frames(60);
  EXPECT_EQ(count(), 50);
  EXPECT_NEAR(Time::time(), 1.0, 1e-9);
  EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-9);
}

// A component whose routines tell what they saw.
class Runner : public Component {
 public:
  Calls seen;
  Routine Seconds(double s, std::string label) {
    seen.push_back(label + " begins");
    co_await WaitForSeconds(s);
    seen.push_back(label + " at " + std::to_string(Time::time()).substr(0, 4));
  }
  Routine Realtime(double s) {
    co_await WaitForSecondsRealtime(s);
    seen.push_back("realtime done");
  }
  Routine Outer() {
    seen.push_back("outer begins");
    co_await Seconds(0.5, "inner");
    seen.push_back("outer ends");
  }
  Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("broken step");
  }
  // A popup closing itself from its own routine: the code runs on to its next wait, then the
  // routine is gone.
  Routine SwitchesItselfOff(int framesFirst) {
    for (int i = 0; i < framesFirst; ++i) co_await NextFrame();
    gameObject().SetActive(false);
    seen.push_back("after off");
    co_await NextFrame();
    seen.push_back("never");
  }
  Routine SwitchesOffInside() {
    co_await SwitchesItselfOff(1);
    seen.push_back("never");
  }
  Routine Forever() {
    while (true) {
      co_await NextFrame();
      seen.push_back("tick");
    }
  }
};

TEST_F(EngineTest, RoutinesWaitInGameTimeOrRealTime) {
  auto* r = engine->CreateGameObject("r")->AddComponent<Runner>();
  r->StartCoroutine(r->Seconds(0.5, "game"));
  r->StartCoroutine(r->Realtime(0.5));
  EXPECT_EQ(r->seen, (Calls{"game begins"}));
  Time::SetTimeScale(0);
  Frames(40);
  EXPECT_EQ(r->seen, (Calls{"game begins", "realtime done"}));
  Time::SetTimeScale(1);
  Frames(31);
  EXPECT_EQ(r->seen.back(), "game at 0.50");
}

TEST_F(EngineTest, SubRoutineFinishesBeforeItsCallerGoesOn) {
  auto* r = engine->CreateGameObject("r")->AddComponent<Runner>();
  r->StartCoroutine(r->Outer());
  Frames(40);
  EXPECT_EQ(r->seen, (Calls{"outer begins", "inner begins", "inner at 0.50", "outer ends"}));
  EXPECT_EQ(engine->RunningRoutines(), 0u);
}

TEST_F(EngineTest, RoutinesStopWithTheirObject) {
  GameObject* o = engine->CreateGameObject("r");
  auto* r = o->AddComponent<Runner>();
  r->StartCoroutine(r->Forever());
  Frames(3);
  EXPECT_EQ(r->seen.size(), 3u);
  o->SetActive(false);
  EXPECT_EQ(engine->RunningRoutines(), 0u);
  o->SetActive(true);
  r->StartCoroutine(r->Forever());
  engine->Destroy(o);
  Frames(1);
  EXPECT_EQ(engine->RunningRoutines(), 0u);
}

TEST_F(EngineTest, RoutineThatSwitchesItsObjectOffEndsAtItsNextWait) {
  for (int framesFirst : {0, 2}) {
    GameObject* o = engine->CreateGameObject("popup");
    auto* r = o->AddComponent<Runner>();
    r->StartCoroutine(r->SwitchesItselfOff(framesFirst));
    Frames(4);
    EXPECT_EQ(r->seen, (Calls{"after off"})) << framesFirst;
    EXPECT_EQ(engine->RunningRoutines(), 0u);
  }
  GameObject* o = engine->CreateGameObject("popup");
  auto* r = o->AddComponent<Runner>();
  r->StartCoroutine(r->SwitchesOffInside());
  Frames(4);
  EXPECT_EQ(r->seen, (Calls{"after off"}));
  EXPECT_EQ(engine->RunningRoutines(), 0u);
}

TEST_F(EngineTest, FailingRoutineIsLoggedNotFatal) {
  auto* r = engine->CreateGameObject("r")->AddComponent<Runner>();
  r->StartCoroutine(r->Throws());
  Frames(3);
  EXPECT_TRUE(trace.HasLogContaining("broken step"));
  EXPECT_EQ(engine->RunningRoutines(), 0u);
}

TEST_F(EngineTest, FocusReachesActiveComponents) {
  Calls calls;
  engine->CreateGameObject("a")->AddComponent<Probe>(&calls, "on");
  GameObject* off = engine->CreateGameObject("b");
  off->AddComponent<Probe>(&calls, "off");
  off->SetActive(false);
  calls.clear();
  engine->SetFocus(false);
  EXPECT_EQ(calls, (Calls{"on.Blur"}));
}

TEST_F(EngineTest, LoggerSwitchedOffWritesNothing) {
  Debug::LogError("before");
  engine->logger().SetEnabled(false);
  Debug::LogError("hidden");
  EXPECT_TRUE(trace.HasLogContaining("before"));
  EXPECT_FALSE(trace.HasLogContaining("hidden"));
}

TEST_F(EngineTest, TransformsComposeParentPoses) {
  GameObject* parent = engine->CreateGameObject("parent");
  parent->transform().SetLocalPosition({1, 2, 0});
  parent->transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
  parent->transform().SetLocalScale({2, 2, 1});
  GameObject* child = engine->CreateGameObject("child", &parent->transform());
  child->transform().SetLocalPosition({1, 0, 0});
  Vector3 world = child->transform().position();
  EXPECT_NEAR(world.x, 1, 1e-5);
  EXPECT_NEAR(world.y, 4, 1e-5);
  Vector3 back = parent->transform().InverseTransformPoint(world);
  EXPECT_NEAR(back.x, 1, 1e-5);
  EXPECT_NEAR(back.y, 0, 1e-5);
  child->transform().SetParent(nullptr, true);
  EXPECT_NEAR(child->transform().position().y, 4, 1e-5);
}

// Creation order breaks ties in ray casts, contacts and drawing; an engine made after another
// (or beside it) must number its components from the start, or a test's outcome would hang on
// the tests run before it.
TEST(EngineSerialTest, EachEngineNumbersItsOwnComponents) {
  auto serials = [](Engine& e) {
    std::vector<std::uint64_t> out;
    for (int i = 0; i < 3; ++i)
      out.push_back(e.CreateGameObject("o")->AddComponent<Component>()->creationSerial());
    return out;
  };
  const std::vector<std::uint64_t> fresh = {1, 2, 3};
  auto first = std::make_unique<Engine>(EngineOptions{});
  EXPECT_EQ(serials(*first), fresh);
  {
    Engine beside{EngineOptions{}};
    EXPECT_EQ(serials(beside), fresh);
  }
  first.reset();
  Engine after{EngineOptions{}};
  EXPECT_EQ(serials(after), fresh);
}

TEST(WallClockTest, SimulatedClockMovesWithTimeAndSteps) {
  WallClock clock(1000);
  EXPECT_DOUBLE_EQ(clock.Now(2.5), 1002.5);
  clock.Advance(31);
  EXPECT_DOUBLE_EQ(clock.Now(2.5), 1033.5);
}

TEST(ResourcesTest, OverlaysComeFirstAndPathsStayInside) {
  testing::TempDir overlay, shipped;
  shipped.Write("TextAsset/Level.json", "shipped");
  shipped.Write("TextAsset/Other.txt", "other");
  overlay.Write("TextAsset/Level.json", "overlay");
  shipped.Write("secret.json", "outside");
  Resources resources;
  resources.SetRoots({overlay.str(), shipped.str()});
  EXPECT_EQ(resources.LoadText("TextAsset/Level"), "overlay");
  EXPECT_EQ(resources.LoadText("TextAsset/Other"), "other");
  EXPECT_EQ(resources.LoadText("TextAsset/Missing"), std::nullopt);
  EXPECT_EQ(resources.LoadText("TextAsset/../secret"), std::nullopt);
  EXPECT_EQ(resources.LoadText(shipped.str() + "/secret"), std::nullopt);
}

TEST(ConfigTest, OverridesWinAndBadTypesKeepDefaults) {
  testing::TempDir content;
  content.Write("config/Thing.json", R"({"flag": true, "count": "three", "url": "a"})");
  content.Write("config/Broken.json", "not json");
  EngineOptions options;
  testing::TraceCapture trace;
  options.trace = &trace;
  options.contentRoots = {content.str()};
  Engine engine(options);
  engine.config().Merge({{"Thing", {{"url", "b"}}}});
  const auto& values = engine.config().Get("Thing");
  bool flag = false;
  int count = 5;
  std::string url;
  Config::Read(values, "Thing", "flag", flag);
  Config::Read(values, "Thing", "count", count);
  Config::Read(values, "Thing", "url", url);
  EXPECT_TRUE(flag);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(url, "b");
  EXPECT_TRUE(engine.config().Get("Broken").empty());
  EXPECT_TRUE(engine.config().Get("Nobody").empty());
}

struct Sample {
  bool on = false;
  int n = 0;
  std::string s;
  std::vector<int> list;
};
}  // namespace

template <>
struct RecordFields<Sample> {
  static constexpr auto fields =
      std::make_tuple(Field("on", &Sample::on), Field("n", &Sample::n), Field("s", &Sample::s),
                      Field("list", &Sample::list));
};

namespace {

TEST(JsonRecordTest, WritesCompactInFieldOrder) {
  Sample s{true, -3, "x\"y", {1, 2}};
  EXPECT_EQ(WriteRecord(s), R"({"on":true,"n":-3,"s":"x\"y","list":[1,2]})");
  EXPECT_EQ(WriteRecord(Sample{}), R"({"on":false,"n":0,"s":"","list":[]})");
}

TEST(JsonRecordTest, ReadsByNameAndRejectsWrongTypes) {
  struct Case {
    const char* text;
    bool ok;
    int n;
  };
  const Case cases[] = {
      {R"({"n":4})", true, 4},
      {R"({ "list" : [7] , "n" : 2 , "on": true })", true, 2},
      {R"({"unknown":1,"n":9})", true, 9},
      {R"({"n":"4"})", false, 0},
      {R"({"n":4.5})", false, 0},
      {R"({"n":3000000000})", false, 0},
      {R"({"on":1})", false, 0},
      {R"({"list":[1,null]})", false, 0},
      {R"([1,2])", false, 0},
  };
  for (const auto& c : cases) {
    Sample s;
    std::string error;
    bool ok = FromJson(nlohmann::json::parse(c.text), s, error);
    EXPECT_EQ(ok, c.ok) << c.text << " " << error;
    if (ok) {
      EXPECT_EQ(s.n, c.n) << c.text;
    } else {
      EXPECT_FALSE(error.empty()) << c.text;
    }
  }
}

TEST(CultureTest, NumbersUseADecimalPoint) {
  EXPECT_TRUE(Culture::SetCurrent("en-us"));
  EXPECT_FALSE(Culture::SetCurrent("vi-vn"));
  EXPECT_EQ(Culture::FormatFixed(1234.5, 2), "1234.50");
  EXPECT_EQ(std::to_string(0.5).substr(0, 3), "0.5");
}

TEST(ApplicationTest, OnlyWebAddressesOpen) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"https://example.org/app", true},
      {"HTTP://example.org", true},
      {"http://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://a b", false},
      {"https://x\n--flag", false},
      {"", false},
      {"market://details?id=x", false},
      {"https://play.example.org/store/apps/details?id=com.x&hl=en#top", true},
      {"https://user:pass@example.org/", false},
      {"https://example.org@evil.example/", false},
      {"https://example.org/\u202Egpj.exe", false},  // right-to-left override
      {"https://ex\u0430mple.org/", false},          // Cyrillic a in the host
      {"https://xn--exmple-4nf.org/", true},         // the same host written as punycode
      {"https://example.org/a\tb", false},
      {"https:///path-only", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Application::IsOpenableUrl(c.url), c.ok) << c.url;
  EXPECT_TRUE(Application::IsOpenableUrl("https://example.org/" + std::string(2000, 'a')));
  EXPECT_FALSE(Application::IsOpenableUrl("https://example.org/" + std::string(200000, 'a')));
}

}  // namespace
}  // namespace wrapple
