/*
 * Maps a scroll offset to the rows it uncovers and keeps a view for those rows alone. ReloadData
 * asks the delegate for row sizes, turns them into running tops, sizes the content, sets the
 * scroll position and calls RefreshVisible. After that, movement reported by the ScrollRect leads
 * back to RefreshVisible, which recycles views that have left and asks the delegate for those
 * entering. The delegate is expected to answer through GetCellView, so a view travels from active_
 * to pool_ and back. Row indices are valid only against the sizes_ and tops_ of the latest reload.
 */
#include "engine/ui/recycling_list.h"

#include <algorithm>
#include <cmath>

#include "engine/check.h"
#include "engine/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace wrapple {

ScrollRect* RecyclingList::Scroll() {
  ScrollRect* sr = scrollRect ? scrollRect : gameObject().GetComponent<ScrollRect>();
  if ((!sr || !sr->content) && !warned_) {
    warned_ = true;
    engine().logger().Write(LogLevel::Warning, "Recycling list '" + gameObject().name +
                                                   "' has no scroll view with a content rect");
  }
  if (!sr || !sr->content) return nullptr;
  // Scroll runs on nearly every call, so without this flag each one would add another listener.
  // The listener checks its reference because the list may be gone by the time the scroll view
  // moves.
  if (!hooked_) {
    hooked_ = true;
    sr->onValueChanged.AddListener([self = MakeRef(this)](Vector2) {
      if (RecyclingList* list = self.get()) list->RefreshVisible();
    });
  }
  return sr;
}

void RecyclingList::ReloadData(float scrollPositionFactor) {
  ScrollRect* sr = Scroll();
  if (!sr) return;
  // Views go to the pool before the delegate is asked for anything, so the rebuild below can reuse
  // them.
  for (auto& [index, ref] : active_)
    if (RecyclingCell* cell = ref.get()) Recycle(*cell);
  active_.clear();

  int count = delegate ? delegate->GetNumberOfCells(*this) : 0;
  if (!delegate)
    engine().logger().Write(LogLevel::Warning,
                            "Recycling list '" + gameObject().name + "' has no delegate");
  if (count < 0) {
    engine().logger().Write(LogLevel::Warning, "Recycling list '" + gameObject().name +
                                                   "' was given a negative row count");
    count = 0;
  }
  sizes_.assign(count, 0);
  tops_.assign(count, 0);
  float y = 0;
  for (int i = 0; i < count; ++i) {
    float size = delegate->GetCellViewSize(*this, i);
    if (!(size >= 0) || !std::isfinite(size)) size = 0;  // a broken size hides the row
    // Spacing goes between rows, not after the last: sizes 100, 100, 100 with spacing 10 give tops
    // 0, 110, 220 and a height of 320. A row of size 0 still takes its spacing.
    if (i > 0) y += spacing;
    tops_[i] = y;
    sizes_[i] = size;
    y += size;
  }
  height_ = y;

  RectTransform* content = sr->content;
  content->anchorMin = {0, 1};
  content->anchorMax = {1, 1};
  content->pivot = {0.5f, 1};
  content->sizeDelta = {0, height_};
  content->SetAnchoredPosition({0, content->anchoredPosition().y});
  float factor = std::isfinite(scrollPositionFactor) ? scrollPositionFactor : 0;
  // The factor counts down from the top while the scroll view counts 1 as the top, hence the flip:
  // 0.25 becomes 0.75.
  sr->SetVerticalNormalizedPosition(1 - std::clamp(factor, 0.0f, 1.0f));
  // Needed even after the position was set: the scroll view reports nothing when the content did
  // not move, and the views were all recycled above.
  RefreshVisible();
}

RecyclingCell* RecyclingList::GetCellView(const Resources::TemplateBuilder& prefab,
                                          const std::string& identifier) {
  auto& pool = pool_[identifier];
  // The latest recycled view comes first. A reference that yields null, its view being gone, is
  // dropped and the next one is tried.
  while (!pool.empty()) {
    Ref<RecyclingCell> ref = pool.back();
    pool.pop_back();
    if (RecyclingCell* cell = ref.get()) {
      cell->gameObject().SetActive(true);
      return cell;
    }
  }
  ScrollRect* sr = Scroll();
  if (!sr || !prefab) return nullptr;
  GameObject* object = nullptr;
  {
    Engine::BuildScope scope(engine());
    object = prefab(engine(), &sr->content->transform());
  }
  WRAPPLE_BAD_DATA_IF(!object, Error,
                      "Recycling list '" + gameObject().name + "': the cell template '" +
                          identifier + "' built nothing",
                      nullptr);
  RecyclingCell* cell = object->GetComponent<RecyclingCell>();
  if (!cell) cell = object->AddComponent<RecyclingCell>();
  // Recycle files the view under this identifier, so it returns to the pool it is looked up in.
  cell->cellIdentifier = identifier;
  return cell;
}

RecyclingCell* RecyclingList::GetCellView(const std::string& templatePath) {
  // The path doubles as the pool identifier, so views of different templates do not mix.
  return GetCellView(
      [templatePath](Engine& e, Transform* parent) { return e.Instantiate(templatePath, parent); },
      templatePath);
}

float RecyclingList::verticalNormalizedPosition() {
  ScrollRect* sr = Scroll();
  return sr ? sr->verticalNormalizedPosition() : 1;
}

void RecyclingList::SetVerticalNormalizedPosition(float value) {
  if (ScrollRect* sr = Scroll()) {
    sr->SetVerticalNormalizedPosition(value);
    RefreshVisible();
  }
}

RecyclingCell* RecyclingList::GetCellViewAtDataIndex(int dataIndex) const {
  auto it = active_.find(dataIndex);
  return it == active_.end() ? nullptr : it->second.get();
}

std::vector<int> RecyclingList::visibleDataIndices() const {
  std::vector<int> rows;
  for (const auto& [index, ref] : active_)
    if (ref) rows.push_back(index);
  return rows;
}

void RecyclingList::RefreshVisible() {
  // The delegate's GetCellView may move the list and so call back in here; a nested pass would
  // change active_ under the loops below.
  if (refreshing_) return;
  ScrollRect* sr = Scroll();
  if (!sr) return;
  RectTransform* view = sr->viewRect();
  if (!view) return;
  refreshing_ = true;
  // The content hangs from the viewport's top: its y offset is how far it has scrolled.
  float top = sr->content->anchoredPosition().y;
  float bottom = top + view->rect().height;
  // Rows that only touch an edge of the viewport do not count, nor do rows of size 0.
  auto visible = [&](int i) {
    return sizes_[i] > 0 && tops_[i] < bottom && tops_[i] + sizes_[i] > top;
  };

  // Leaving rows are recycled before new ones are requested, so one pass can hand the same view
  // from one end to the other.
  for (auto it = active_.begin(); it != active_.end();) {
    RecyclingCell* cell = it->second.get();
    if (cell && it->first < numberOfCells() && visible(it->first)) {
      ++it;
      continue;
    }
    if (cell) Recycle(*cell);
    it = active_.erase(it);
  }
  // Rows are in order: the first visible one is the first whose bottom is below `top`.
  int first = static_cast<int>(std::upper_bound(tops_.begin(), tops_.end(), top) - tops_.begin());
  // Steps back to the last row starting at or above `top`, which may still reach into view. With
  // tops 0, 110, 220 and `top` 105 the search gives 1 and the loop starts at row 0, which
  // visible() then rejects if it ends at 100.
  first = std::max(0, first - 1);
  for (int i = first; i < numberOfCells() && tops_[i] < bottom; ++i) {
    if (!visible(i) || active_.count(i)) continue;
    RecyclingCell* cell = delegate ? delegate->GetCellView(*this, i, i) : nullptr;
    // A row without a view stays out of active_, so the next refresh asks for it again.
    if (!cell) continue;
    Place(*cell, i);
    active_[i] = MakeRef(cell);
  }
  refreshing_ = false;
}

void RecyclingList::Recycle(RecyclingCell& cell) {
  cell.gameObject().SetActive(false);
  pool_[cell.cellIdentifier].push_back(MakeRef(&cell));
}

void RecyclingList::Place(RecyclingCell& cell, int dataIndex) {
  ScrollRect* sr = Scroll();
  if (cell.transform().parent() != &sr->content->transform())
    cell.transform().SetParent(&sr->content->transform(), false);
  cell.dataIndex = dataIndex;
  cell.cellIndex = dataIndex;
  RectTransform& rt = RectTransform::Of(cell.gameObject());
  rt.anchorMin = {0, 1};
  rt.anchorMax = {1, 1};
  rt.pivot = {0.5f, 1};
  rt.sizeDelta = {0, sizes_[dataIndex]};
  // Tops grow downwards while UI y grows upwards, so the sign flips: top 110 becomes y -110.
  rt.SetAnchoredPosition({0, -tops_[dataIndex]});
  cell.gameObject().SetActive(true);
}

}  // namespace wrapple
