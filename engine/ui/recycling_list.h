#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/resources.h"

namespace wrapple {

class RecyclingList;
class ScrollRect;

// One row view of a RecyclingList. Row views derive from it (or get a plain one).
class RecyclingCell : public Component {
 public:
  int dataIndex = -1;  // the row it shows now
  int cellIndex = -1;  // the same as dataIndex: the list does not loop
  std::string cellIdentifier;
};

// What a RecyclingList asks of the code that owns its data.
class IRecyclingListDelegate {
 public:
  virtual ~IRecyclingListDelegate() = default;
  virtual int GetNumberOfCells(RecyclingList& list) = 0;
  // The row's height in UI units.
  virtual float GetCellViewSize(RecyclingList& list, int dataIndex) = 0;
  // The row's view, filled with its data: take it from list.GetCellView(...).
  virtual RecyclingCell* GetCellView(RecyclingList& list, int dataIndex, int cellIndex) = 0;
};

// A vertical list on a ScrollRect that keeps views only for the rows on screen: a row that
// scrolls out of the viewport gives its view back to a pool, and a row that scrolls in asks the
// delegate for a view, which it takes from the pool when it can. The list lays out the scroll
// view's content (top-anchored, as tall as all rows) and places each row view across its width.
class RecyclingList : public Component {
 public:
  ScrollRect* scrollRect = nullptr;            // nullptr: the one on this object
  IRecyclingListDelegate* delegate = nullptr;  // must outlive the list (its owner, usually)
  float spacing = 0;                           // between rows, UI units

  // Asks the delegate for everything again and rebuilds the views on screen.
  // `scrollPositionFactor` 0 shows the first row at the top, 1 scrolls to the end.
  void ReloadData(float scrollPositionFactor = 0);

  // A view built by `prefab` under the list's content: a recycled one of the same
  // `identifier` when there is one, else a new one. nullptr (logged) when the template builds
  // nothing.
  RecyclingCell* GetCellView(const Resources::TemplateBuilder& prefab,
                             const std::string& identifier = {});
  // The same with a template by path (engine.Instantiate).
  RecyclingCell* GetCellView(const std::string& templatePath);

  // 1 shows the first row at the top, 0 the last row at the bottom.
  float verticalNormalizedPosition();
  void SetVerticalNormalizedPosition(float value);

  int numberOfCells() const { return static_cast<int>(sizes_.size()); }
  // The view showing this row, or nullptr when the row is not on screen.
  RecyclingCell* GetCellViewAtDataIndex(int dataIndex) const;
  // The rows on screen, in order.
  std::vector<int> visibleDataIndices() const;

 private:
  ScrollRect* Scroll();
  void RefreshVisible();
  void Recycle(RecyclingCell& cell);
  void Place(RecyclingCell& cell, int dataIndex);

  std::vector<float> sizes_;
  std::vector<float> tops_;  // each row's top, down from the content's top
  float height_ = 0;
  std::map<int, Ref<RecyclingCell>> active_;
  std::map<std::string, std::vector<Ref<RecyclingCell>>> pool_;
  bool hooked_ = false;
  bool refreshing_ = false;
  bool warned_ = false;
};

}  // namespace wrapple
