// The cross-promotion half of Datacontroller: fetching the promoted games and their icons at
// start-up, and the two lists the cells show.
#include <algorithm>

#include "data/datacontroller.h"
#include "engine/engine.h"

namespace wrapple {

bool Datacontroller::calculate = false;

namespace {

// A list of a few dozen games is a few kilobytes.
constexpr std::size_t kListMaxBytes = 1024u * 1024u;

// Icons are shown a few hundred pixels large: a store icon of 1024x1024 is the most we take.
ImageLimits IconLimits() {
  ImageLimits limits;
  limits.maxBytes = 2u * 1024u * 1024u;
  limits.maxPixels = 1024 * 1024;
  limits.svgSide = 512;
  return limits;
}

}  // namespace

void Datacontroller::StartMoreGameFetch() {
  if (url.empty() || moreGameFetchEnded_) return;
  auto www = WebRequest::Get(url);
  www->maxBodyBytes = kListMaxBytes;
  moreGameListPending_ = true;
  moreGameRoutines_.push_back(StartCoroutine(WaitForRequest(std::move(www))));
}

Routine Datacontroller::WaitForRequest(std::shared_ptr<WebRequest> request) {
  co_await request->SendWebRequest();
  moreGameListPending_ = false;
  if (request->isNetworkError || request->isHttpError) {
    Debug::LogError("======WWW Error: " + request->error);
  } else {
    Debug::LogError("=====WWW Ok!: " + request->text);
    std::string error, leftOut;
    if (auto list = ReadMoreGameList(request->text, error, leftOut)) {
      getMoreGame = std::move(*list);
      if (!leftOut.empty()) Debug::LogError("=====Promoted games list: " + leftOut + "=====");
    } else {
      Debug::LogError("=====Promoted games list not used, " + error + "=====");
    }
  }
  for (std::size_t i = 0; i < getMoreGame.infoMoreGame.size(); ++i)
    SetImage(getMoreGame.infoMoreGame[i]->linkIcon, static_cast<int>(i));
}

void Datacontroller::SetImage(const std::string& address, int i) {
  moreGameRoutines_.push_back(StartCoroutine(DownloadImage(address, i)));
}

Routine Datacontroller::DownloadImage(std::string address, int i) {
  if (i < 0 || i >= static_cast<int>(getMoreGame.infoMoreGame.size())) co_return;
  // Held by the entry itself: the list may be replaced while the icon is on its way.
  std::shared_ptr<GetMoreGame::InfoMoreGame> entry = getMoreGame.infoMoreGame[i];
  auto www = WebRequest::GetTexture(std::move(address), IconLimits());
  ++moreGameIconsPending_;
  co_await www->SendWebRequest();
  --moreGameIconsPending_;
  if (www->isNetworkError || www->isHttpError || www->isDataError) {
    Debug::LogError("======" + www->error);
    co_return;
  }
  texture = www->texture;
  entry->myTexture = www->texture;
  Debug::LogError("======texture ok");
}

void Datacontroller::EndMoreGameFetch() {
  if (moreGameFetchEnded_) return;
  moreGameFetchEnded_ = true;
  const int unfinished = (moreGameListPending_ ? 1 : 0) + moreGameIconsPending_;
  for (RoutineHandle handle : moreGameRoutines_) StopCoroutine(handle);
  moreGameRoutines_.clear();
  moreGameListPending_ = false;
  moreGameIconsPending_ = 0;
  if (unfinished > 0)
    Debug::LogError(
        "=====Promoted games: " + std::to_string(unfinished) +
        (unfinished == 1 ? " download" : " downloads") +
        " not finished by the end of the first loading bar, left for the next run=====");
}

void Datacontroller::CalculateListMoreGameBegin() {
  if (calculate) return;
  // Whatever has not arrived by now would never enter the lists of this run.
  EndMoreGameFetch();
  const std::string& own = engine().application().identifier;
  const std::vector<int>& opened = saveMoreGame.indexClicked;
  for (const auto& e : getMoreGame.infoMoreGame) {
    if (e->packageName == own || !e->myTexture) continue;
    if (std::find(opened.begin(), opened.end(), e->index) == opened.end())
      moreGameLst.infoMoreGame.push_back(e);
    moreGameLstToComingSoon.infoMoreGame.push_back(e);
  }
  calculate = true;
}

void Datacontroller::CreateTestMoreGame() {
  getMoreGame.infoMoreGame.clear();
  for (int k = 0; k < 3; ++k) {
    auto entry = std::make_shared<GetMoreGame::InfoMoreGame>();
    entry->index = k;
    entry->nameGame = "Game" + std::to_string(k + 1);
    getMoreGame.infoMoreGame.push_back(std::move(entry));
  }
  Debug::LogError(WriteMoreGameList(getMoreGame));
}

}  // namespace wrapple
