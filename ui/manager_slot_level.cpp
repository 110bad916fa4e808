/*
 * Builds a row of evenly spaced level slots and fills it with a run of consecutive levels.
 */
#include "ui/manager_slot_level.h"

#include "engine/engine.h"
#include "engine/ui/rect_transform.h"

namespace wrapple {

void ManagerSlotLevel::SetData(const std::vector<LevelItem>& data, int startingIndex,
                               const SlotSprites& sps, const SlotColors& colors) {
  for (std::size_t i = 0; i < slotLevelView.size(); ++i) {
    long index = static_cast<long>(startingIndex) + static_cast<long>(i);
    bool inside = index >= 0 && index < static_cast<long>(data.size());
    // Slots past the end get nullptr: with 10 levels, a row starting at 9 fills its first slot and
    // passes null to the other two.
    slotLevelView[i]->SetData(inside ? &data[index] : nullptr, sps, colors);
  }
}

GameObject* BuildSlotLevelRow(Engine& engine, Transform* parent, int slots, Vector2 slotSize) {
  GameObject* root = engine.CreateGameObject("Cell", parent);
  RectTransform::Of(*root);
  auto* row = root->AddComponent<ManagerSlotLevel>();
  for (int i = 0; i < slots; ++i) {
    // Centre of the slot's equal share of the width: 1/6, 1/2 and 5/6 for three slots.
    float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(slots);
    row->slotLevelView.push_back(BuildSlotLevel(engine, root->transform(), {x, 0.5f}, slotSize));
  }
  return root;
}

}  // namespace wrapple
