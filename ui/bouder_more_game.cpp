#include "ui/bouder_more_game.h"

#include "ads/event_controller.h"
#include "data/datacontroller.h"
#include "engine/engine.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "ui/menu_controller.h"
#include "ui/music_controller.h"

namespace wrapple {

namespace {

// The entry at `at` of a list of the data controller, or nullptr.
const GetMoreGame::InfoMoreGame* Entry(GetMoreGame Datacontroller::*list, int at) {
  Datacontroller* data = Datacontroller::instance.get();
  if (!data || at < 0) return nullptr;
  const auto& games = (data->*list).infoMoreGame;
  return at < static_cast<int>(games.size()) ? games[at].get() : nullptr;
}

void ClickSound() {
  if (MusicController* music = MusicController::instance.get()) music->SoundClickButton();
}

}  // namespace

void BouderMoreGame::Show(const GetMoreGame::InfoMoreGame& game) {
  if (icon) icon->texture = game.myTexture;
  if (nameGameText) nameGameText->text = game.nameGame;
}

void BouderMoreGame::Display() {
  if (const auto* game = Entry(&Datacontroller::moreGameLstToComingSoon, index)) Show(*game);
}

void BouderMoreGame::BtnClick() {
  const auto* game = Entry(&Datacontroller::moreGameLstToComingSoon, index);
  if (!game) return;
  // Only http and https addresses open; anything else is logged and left alone.
  engine().application().OpenURL(game->link);
  ClickSound();
  EventController::MORE_GAME();
}

void BouderMoreGame::BtnMoreGame() {
  Datacontroller* data = Datacontroller::instance.get();
  // The cell is hidden when there is no game left to offer; a tap then has nothing to open.
  if (!data || data->moreGameLst.infoMoreGame.empty()) return;
  auto& games = data->moreGameLst.infoMoreGame;
  std::shared_ptr<GetMoreGame::InfoMoreGame> game = games.front();
  engine().application().OpenURL(game->link);
  data->saveMoreGame.indexClicked.push_back(game->index);
  games.erase(games.begin());
  ClickSound();
  if (MenuController* menu = MenuController::instance.get()) menu->LoadMoreGame();
  EventController::MORE_GAME();
}

void BouderMoreGame::ShowFirstNotOpened() {
  const auto* game = Entry(&Datacontroller::moreGameLst, 0);
  if (game) Show(*game);
  gameObject().SetActive(game != nullptr);
}

}  // namespace wrapple
