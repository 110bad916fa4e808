#pragma once

#include <vector>

#include "engine/ref.h"
#include "engine/resources.h"
#include "engine/ui/recycling_list.h"
#include "ui/pop_up_properties.h"
#include "ui/slot_level.h"

namespace wrapple {

class Engine;
struct SaveData;

// The level-select popup: every level of the catalogue as a numbered slot in a scrolling grid
// of rows, of which only those on screen exist as views.
class ManagerLevelMode1 : public PopUpProperties, public IRecyclingListDelegate {
 public:
  std::vector<LevelItem> _data;
  RecyclingList* scroller = nullptr;
  Resources::TemplateBuilder cellViewPrefab;  // builds one ManagerSlotLevel row
  int numberOfCellsPerRow = 3;
  float sizeSlots = 0;
  GameObject* btnRemoveAds = nullptr;
  SlotSprites sps;
  static Ref<ManagerLevelMode1> selectLv;
  SlotColors colors;

  void Start() override;

  void LoadData();
  // Scrolls so that the row holding `level` (0-based) shows whole.
  void ShowRowOf(int level);
  int GetNumberOfCells(RecyclingList& list) override;
  float GetCellViewSize(RecyclingList& list, int dataIndex) override;
  RecyclingCell* GetCellView(RecyclingList& list, int dataIndex, int cellIndex) override;

  void BtnBack();
  void BtnRemoveAds();

  // The saved record as the grid reads it: through its data controller once laid out, else
  // the data singleton's; nullptr when there is neither.
  static SaveData* SavedRecord();
};

void RegisterSelectLevelTemplate(Engine& engine);

}  // namespace wrapple
