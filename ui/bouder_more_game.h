#pragma once

#include "data/get_more_game.h"
#include "engine/object.h"

namespace wrapple {

class RawImage;
class Text;

// One cross-promotion cell: a promoted game's icon and name in a frame. In the panel it shows
// the game at its position; used alone it offers the first game the player has not opened.
class BouderMoreGame : public Component {
 public:
  int index = 0;  // the cell's position in the panel
  Text* nameGameText = nullptr;
  RawImage* icon = nullptr;

  // Panel cell: shows the promoted game at `index`.
  void Display();
  // Panel cell's button: opens the game; nothing is remembered.
  void BtnClick();
  // Single cell's button: opens the first game not opened yet and remembers it, so that the
  // next filling of a single cell offers the one after it.
  void BtnMoreGame();
  // Single cell: shows the first game not opened yet, or hides the cell when there is none.
  void ShowFirstNotOpened();

 private:
  void Show(const GetMoreGame::InfoMoreGame& game);
};

}  // namespace wrapple
