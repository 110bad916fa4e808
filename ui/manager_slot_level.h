#pragma once

#include <vector>

#include "engine/ui/recycling_list.h"
#include "ui/slot_level.h"

namespace wrapple {

class Engine;

// One row of the level grid, a view the grid's list recycles: its slots, left to right.
class ManagerSlotLevel : public RecyclingCell {
 public:
  std::vector<SlotLevel*> slotLevelView;

  // Slot i shows data[startingIndex + i], or nothing past the end of the list.
  void SetData(const std::vector<LevelItem>& data, int startingIndex, const SlotSprites& sps,
               const SlotColors& colors);
};

// The row's template: `slots` slots of `slotSize`, spread evenly across the row.
GameObject* BuildSlotLevelRow(Engine& engine, Transform* parent, int slots, Vector2 slotSize);

}  // namespace wrapple
