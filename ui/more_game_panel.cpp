/*
 * Fills and lays out a horizontal row of promoted games. Load collects the cells once they exist
 * under the scroll content; Open then fetches the data controller, shows one cell per listed game
 * and has LayOutRow place them.
 */
#include "ui/more_game_panel.h"

#include <algorithm>

#include "data/datacontroller.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "ui/bouder_more_game.h"

namespace wrapple {

void MoreGamePanel::Open() {
  dataController = Datacontroller::instance.get();
  SetEnablePopupEnd();
}

void MoreGamePanel::SetEnablePopupEnd() {
  if (!dataController) return;
  const auto& games = dataController->moreGameLstToComingSoon.infoMoreGame;
  // With no games the panel's active state is left as it was, so a hidden panel stays hidden.
  if (games.empty()) return;
  gameObject().SetActive(true);
  const int count = static_cast<int>(games.size());
  int shown = 0;
  for (std::size_t k = 0; k < bouderMoreGame.size(); ++k) {
    BouderMoreGame* cell = bouderMoreGame[k];
    if (!cell) continue;
    const bool used = static_cast<int>(k) < count;
    cell->gameObject().SetActive(used);
    if (used) {
      cell->Display();
      ++shown;
    }
  }
  // Comes after the switching above, because LayOutRow measures and places active cells only.
  LayOutRow(shown);
  if (sc) sc->SetHorizontalNormalizedPosition(0);
}

void MoreGamePanel::Close() {
  gameObject().SetActive(false);
}

void MoreGamePanel::Load() {
  bouderMoreGame.clear();
  if (!sc || !sc->content) return;
  Transform& content = sc->content->transform();
  for (int i = 0; i < content.childCount(); ++i) {
    auto* cell = content.GetChild(i)->gameObject().GetComponent<BouderMoreGame>();
    if (!cell) continue;
    cell->index = i;
    bouderMoreGame.push_back(cell);
  }
}

void MoreGamePanel::LayOutRow(int shown) {
  if (!sc || !sc->content || !sc->viewRect()) return;
  float width = spacing;
  for (BouderMoreGame* cell : bouderMoreGame)
    if (cell && cell->gameObject().activeSelf())
      width += RectTransform::Of(cell->gameObject()).sizeDelta.x + spacing;
  const float view = sc->viewRect()->rect().width;
  RectTransform& content = *sc->content;
  content.sizeDelta.x = std::max(width, view);
  // Half the spare width goes on the left. Three cells 200 wide with spacing 16 take 664; in a
  // view of 952 the first starts at 16 + 144 = 160, and 160 stays free on the right.
  float x = spacing + (shown > 0 && width < view ? (view - width) * 0.5f : 0.0f);
  for (BouderMoreGame* cell : bouderMoreGame) {
    if (!cell || !cell->gameObject().activeSelf()) continue;
    RectTransform& rect = RectTransform::Of(cell->gameObject());
    rect.anchorMin = rect.anchorMax = {0, 0.5f};
    rect.pivot = {0, 0.5f};
    rect.SetAnchoredPosition({x, 0});
    x += rect.sizeDelta.x + spacing;
  }
}

}  // namespace wrapple
