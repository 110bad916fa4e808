#pragma once

#include <vector>

#include "engine/object.h"

namespace wrapple {

class BouderMoreGame;
class Datacontroller;
class ScrollRect;

// The cross-promotion row inside the result popup: a horizontal scroll of cells, one per
// promoted game that can be shown, opened when the last level of the catalogue is won.
class MoreGamePanel : public Component {
 public:
  std::vector<BouderMoreGame*> bouderMoreGame;  // the cells, in order
  ScrollRect* sc = nullptr;
  float spacing = 16;  // UI units between cells and at the row's ends

  void Open();
  void SetEnablePopupEnd();
  void Close();
  // Fills `bouderMoreGame` from the children of the scroll view's content, in child order.
  void Load();

 private:
  // Lines up the first `shown` cells from the left, centred when they do not fill the view.
  void LayOutRow(int shown);

  Datacontroller* dataController = nullptr;
};

}  // namespace wrapple
