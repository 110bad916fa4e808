// Cross-promotion with a real list server on 127.0.0.1: the fetch at start-up and its bound,
// the two lists, the menu's single cell and the result popup's panel and cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "app/launch.h"
#include "data/datacontroller.h"
#include "desktop/sdl_image_decoder.h"
#include "engine/ui/button.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "game/result_panel.h"
#include "support/local_server.h"
#include "support/temp_dir.h"
#include "support/test_launch.h"
#include "support/trace_capture.h"
#include "ui/bouder_more_game.h"
#include "ui/menu_controller.h"
#include "ui/more_game_panel.h"

namespace wrapple {
namespace {

constexpr const char* kOwnGame = "com.wrapple.ropearm";

std::string IconSvg(const std::string& colour) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><rect width="64" )"
         R"(height="64" fill=")" +
         colour + R"("/></svg>)";
}

// A PNG's signature and header for a picture of side x side pixels, then no real data.
std::string PngWithoutData(unsigned char high, unsigned char low) {
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (int axis = 0; axis < 2; ++axis) png += std::string{'\0', '\0', char(high), char(low)};
  return png + std::string("\x08\x06\0\0\0", 5) + std::string(64, '\0');
}

struct Promoted {
  Promoted(int index_, std::string icon_, std::string package_ = "com.example.game",
           std::string link_ = "")
      : index(index_),
        icon(std::move(icon_)),
        package(std::move(package_)),
        link(std::move(link_)) {}
  int index;
  std::string icon;  // path on the server; "" for no icon address
  std::string package;
  std::string link;  // "" for https://example.com/<index>
};

class MoreGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& http = server.server();
    http.Get("/list.json", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex);
      res.set_content(listBody, "application/json");
    });
    http.Get(R"(/icon/(\w+)\.svg)", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(IconSvg("#" + std::string(req.matches[1]).substr(0, 6)), "image/svg+xml");
    });
    http.Get("/garbage.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(PngWithoutData(0, 8), "image/png");
    });
    http.Get("/huge.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(PngWithoutData(0x13, 0x88), "image/png");  // 5000 x 5000
    });
    http.Get("/heavy.svg", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<svg>" + std::string(3 * 1024 * 1024, ' ') + "</svg>", "image/svg+xml");
    });
    server.Start();
  }

  void Serve(const std::string& body) {
    std::lock_guard lock(mutex);
    listBody = body;
  }
  void Serve(const std::vector<Promoted>& games) {
    nlohmann::json list = nlohmann::json::array();
    for (const Promoted& g : games)
      list.push_back(
          {{"index", g.index},
           {"nameGame", "Game " + std::to_string(g.index)},
           {"link", g.link.empty() ? "https://example.com/" + std::to_string(g.index) : g.link},
           {"linkIcon", g.icon.empty() ? "" : server.Url(g.icon)},
           {"packageName", g.package}});
    Serve(nlohmann::json{{"infoMoreGame", list}}.dump());
  }

  // A run from the start-up screen up to the menu (the first bar takes 3.5 s), on a catalogue
  // of three levels, with the list server configured unless `address` says otherwise.
  void Launch(std::vector<std::pair<std::string, double>> delays = {},
              std::optional<std::string> address = std::nullopt) {
    LaunchOptions options = testing::TestLaunchOptions(content, 3, 1, "", trace);
    options.storePath = (content.path() / "store.sqlite3").string();
    options.imageDecoder = std::make_shared<SdlImageDecoder>();
    options.config = {
        {"Datacontroller",
         {{"debug", true}, {"urlAdroid", address.value_or(server.Url("/list.json"))}}}};
    for (auto& [path, seconds] : delays)
      options.http.delays.emplace_back(server.Url(path), seconds);
    result = nullptr;
    engine.reset();
    trace.records.clear();
    engine = LaunchGame(options);
    Frames(230);
    ASSERT_EQ(engine->activeSceneName(), "Taptoplay");
  }
  // Saves as leaving the game does, then starts the next run on the same store.
  void Restart() {
    engine->SetFocus(false);
    Launch();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
  }

  Datacontroller& data() { return *Datacontroller::instance; }
  static std::vector<int> Indexes(const GetMoreGame& list) {
    std::vector<int> out;
    for (auto& e : list.infoMoreGame) out.push_back(e->index);
    return out;
  }
  std::vector<int> Single() { return Indexes(data().moreGameLst); }
  std::vector<int> All() { return Indexes(data().moreGameLstToComingSoon); }
  // The name a cell shows while it is shown, "" while it is hidden.
  static std::string Showing(BouderMoreGame* cell) {
    if (!cell || !cell->gameObject().activeInHierarchy()) return "";
    EXPECT_NE(cell->icon->texture, nullptr) << "a shown cell has its icon";
    return cell->nameGameText->text;
  }
  std::string MenuCell() { return Showing(MenuController::instance->moreGameObj); }
  // The result popup of the catalogue's last level (or of the first one), opened on a win.
  ResultPanel& OpenResult(bool lastLevel = true) {
    if (!result) {
      GameObject* popup =
          engine->Instantiate("ResultPanel_0", MenuController::instance->parentPopUp);
      result = popup->GetComponent<ResultPanel>();
      result->SetRect();
    }
    data().saveData.currentLevel = lastLevel ? 2 : 0;
    result->OpenMe("WinPanel_anim");
    Frames(1);
    return *result;
  }
  std::vector<std::string> PanelCells() {
    std::vector<std::string> names;
    for (BouderMoreGame* cell : result->moreGamePanel->bouderMoreGame)
      names.push_back(Showing(cell));
    return names;
  }
  std::vector<std::string> Opened() {
    std::vector<std::string> urls;
    for (auto& r : trace.OfType("open_url")) urls.push_back(r["url"]);
    return urls;
  }
  bool Logged(const std::string& text) {
    auto logs = trace.Logs();
    return std::find(logs.begin(), logs.end(), text) != logs.end();
  }

  testing::LocalServer server;
  std::mutex mutex;
  std::string listBody;
  testing::TempDir content;
  testing::TraceCapture trace;
  std::unique_ptr<Engine> engine;
  ResultPanel* result = nullptr;
};

TEST_F(MoreGameTest, AListOfOnlyThisGameShowsNothingAnywhere) {
  Serve({{1, "/icon/ff0000.svg", kOwnGame}});
  Launch();
  EXPECT_TRUE(Logged("======texture ok")) << "its icon came, and still it is never shown";
  EXPECT_TRUE(All().empty());
  EXPECT_EQ(MenuCell(), "");
  OpenResult();
  EXPECT_EQ(Showing(result->moreGameObj), "");
  EXPECT_FALSE(result->moreGamePanel->gameObject().activeSelf());
}

// Each way an icon can fail leaves its game out of both lists for the run, with its line.
TEST_F(MoreGameTest, AGameWhoseIconFailsIsLeftOutOfBothLists) {
  struct Case {
    const char* icon;
    const char* line;
  };
  const Case cases[] = {
      {"/nowhere.png", "======HTTP/1.1 404 Not Found"},
      {"", "======Empty address"},
      {"/garbage.png", "======Image could not be decoded: "},
      {"/huge.png", "======Image of 5000x5000 pixels is over the limit of 1048576 pixels"},
      {"/heavy.svg", "======Response body too large (over 2 MiB)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icon);
    Serve({{1, "/icon/ff0000.svg"}, {2, c.icon}, {3, "/icon/0000ff.svg"}});
    Launch();
    EXPECT_EQ(Single(), (std::vector<int>{1, 3}));
    EXPECT_EQ(All(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(trace.HasLogContaining(c.line));
    EXPECT_EQ(data().getMoreGame.infoMoreGame.size(), 3u);
  }
}

TEST_F(MoreGameTest, OpeningFromASingleCellOffersTheNextGameAndIsRememberedAcrossRuns) {
  Serve({{7, "/icon/ff0000.svg"}, {4, "/icon/00ff00.svg"}, {9, "/icon/0000ff.svg"}});
  Launch();
  ASSERT_EQ(MenuCell(), "Game 7");
  MenuController::instance->moreGameObj->BtnMoreGame();
  EXPECT_EQ(Opened(), std::vector<std::string>{"https://example.com/7"});
  EXPECT_EQ(data().saveMoreGame.indexClicked, std::vector<int>{7});
  EXPECT_EQ(Single(), (std::vector<int>{4, 9}));
  // The result popup fills its cell anew each time it opens: the next game.
  EXPECT_EQ(Showing(OpenResult(false).moreGameObj), "Game 4");
  EXPECT_FALSE(result->moreGamePanel->gameObject().activeSelf()) << "not the last level";

  Restart();
  EXPECT_EQ(Single(), (std::vector<int>{4, 9}));
  EXPECT_EQ(All(), (std::vector<int>{7, 4, 9}));
  EXPECT_EQ(MenuCell(), "Game 4");
  OpenResult();
  EXPECT_EQ(PanelCells(), (std::vector<std::string>{"Game 7", "Game 4", "Game 9", "", "", ""}));
}

// The panel shows one cell per game while it has cells; opening a game there is not
// remembered.
TEST_F(MoreGameTest, ThePanelShowsAsManyGamesAsItHasCellsAndRemembersNothing) {
  struct Case {
    int games;
    int shown;
  };
  for (Case c : {Case{2, 2}, Case{8, 6}}) {
    SCOPED_TRACE(c.games);
    std::vector<Promoted> games;
    for (int i = 0; i < c.games; ++i)
      games.push_back({i, "/icon/00ff" + std::to_string(10 + i) + ".svg"});
    Serve(games);
    Launch();
    OpenResult();
    std::vector<std::string> cells = PanelCells();
    ASSERT_EQ(cells.size(), 6u);
    for (int k = 0; k < 6; ++k)
      EXPECT_EQ(cells[k], k < c.shown ? "Game " + std::to_string(k) : "") << "cell " << k;
    trace.records.clear();
    result->moreGamePanel->bouderMoreGame[1]->BtnClick();
    EXPECT_EQ(Opened(), std::vector<std::string>{"https://example.com/1"});
    EXPECT_TRUE(data().saveMoreGame.indexClicked.empty());
    EXPECT_EQ(Single().size(), static_cast<std::size_t>(c.games));
  }
}

// Whatever has not come by the time the first bar fills stays out of this run.
TEST_F(MoreGameTest, WhatArrivesAfterTheFirstLoadingBarWaitsForTheNextRun) {
  struct Case {
    const char* late;
    const char* line;
  };
  const Case cases[] = {
      {"/list.json",
       "=====Promoted games: 1 download not finished by the end of the first "
       "loading bar, left for the next run====="},
      {"/icon/",
       "=====Promoted games: 2 downloads not finished by the end of the first loading "
       "bar, left for the next run====="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.late);
    Serve({{1, "/icon/ff0000.svg"}, {2, "/icon/00ff00.svg"}});
    Launch({{c.late, 5.0}});
    EXPECT_TRUE(All().empty());
    EXPECT_EQ(MenuCell(), "");
    EXPECT_TRUE(Logged(c.line));
    Frames(180);  // past the delay: nothing comes in late
    EXPECT_FALSE(trace.HasLogContaining("texture ok"));
    EXPECT_EQ(engine->http().InFlight(), 0u);
  }
}

// A body that is JSON but not a list of games leaves an empty list and one line; entries of
// the wrong shape are left out and the others kept.
TEST_F(MoreGameTest, ABodyOfAnotherShapeLeavesAListAndOneLine) {
  const std::string good =
      nlohmann::json{
          {"index", 5}, {"nameGame", "Kept"}, {"linkIcon", server.Url("/icon/ff0000.svg")}}
          .dump();
  struct Case {
    std::string body;
    std::vector<int> kept;
    const char* line;  // "" for none
  };
  const Case cases[] = {
      {"[]", {}, "=====Promoted games list not used, expected an object, found array====="},
      {"null", {}, "=====Promoted games list not used, expected an object, found null====="},
      {R"({"infoMoreGame":{"index":1}})",
       {},
       "=====Promoted games list not used, infoMoreGame: expected an array, found object====="},
      {"{\"infoMoreGame\":[", {}, "=====Promoted games list not used, it is not JSON====="},
      {std::string(100000, '[') + std::string(100000, ']'),
       {},
       "=====Promoted games list not used, it is nested deeper than 16 levels====="},
      {R"({"games":[]})", {}, ""},
      {"{\"infoMoreGame\":[{\"index\":\"3\"}," + good + ",7]}",
       {5},
       "=====Promoted games list: 2 entries left out (entry 0: index: expected integer, found "
       "string)====="},
      {"{\"infoMoreGame\":[{\"index\":1.0,\"nameGame\":4}," + good + "]}",
       {5},
       "=====Promoted games list: 1 entry left out (entry 0: nameGame: expected string, found "
       "number)====="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 60));
    Serve(c.body);
    Launch();
    EXPECT_EQ(Indexes(data().getMoreGame), c.kept);
    EXPECT_EQ(All(), c.kept);
    int lines = 0;
    for (auto& text : trace.Logs()) lines += text.rfind("=====Promoted games list", 0) == 0;
    EXPECT_EQ(lines, std::string(c.line).empty() ? 0 : 1);
    if (!std::string(c.line).empty()) {
      EXPECT_TRUE(Logged(c.line));
    }
  }
}

TEST_F(MoreGameTest, WithNoAddressNothingIsFetchedShownOrLogged) {
  Serve({{1, "/icon/ff0000.svg"}});
  Launch({}, "");
  for (auto& r : trace.OfType("http")) EXPECT_EQ(r["url"], "") << "only the catalogue's";
  EXPECT_EQ(trace.Logs(),
            (std::vector<std::string>{
                "", "========= onAppOpen, onMrect, onBanner: True,  True,  True",
                "======WWW Error Level: Empty address", "=======Load info level from local:t",
                "!IsAdAvailable app open => return"}))
      << "the start-up's own lines, remote configuration's and the menu's app-open request "
         "among them";
  EXPECT_EQ(MenuCell(), "");
}

// A link that is not http or https is never handed to the system; a tap with no game left
// to offer does nothing at all.
TEST_F(MoreGameTest, ABadLinkIsRefusedAndAnEmptyCellDoesNothing) {
  Serve({{3, "/icon/ff0000.svg", "com.example.game", "javascript:alert(1)"}});
  Launch();
  BouderMoreGame& cell = *MenuController::instance->moreGameObj;
  cell.BtnMoreGame();
  EXPECT_TRUE(Opened().empty());
  EXPECT_TRUE(trace.HasLogContaining("Refused to open the address 'javascript:alert(1)'"));
  EXPECT_EQ(data().saveMoreGame.indexClicked, std::vector<int>{3});
  ASSERT_TRUE(Single().empty());
  const std::size_t records = trace.records.size();
  cell.BtnMoreGame();
  EXPECT_EQ(trace.records.size(), records);
  EXPECT_EQ(data().saveMoreGame.indexClicked, std::vector<int>{3});
}

}  // namespace
}  // namespace wrapple
