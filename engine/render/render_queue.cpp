/*
 * Gathers the switched-on renderers of live, active objects and orders them for drawing. Each
 * renderer's key is computed once before the sort, so SortDepth is not called again while keys are
 * compared.
 */
#include "engine/render/render_queue.h"

#include <algorithm>
#include <tuple>

#include "engine/engine.h"

namespace wrapple {

bool RenderSortKey::operator<(const RenderSortKey& other) const {
  // Negating depth puts the larger one first: at equal order, depth 5 becomes -5 and precedes
  // depth 2 at -2.
  return std::tuple(order, -depth, sequence) <
         std::tuple(other.order, -other.depth, other.sequence);
}

std::vector<Renderer*> WorldRenderQueue(const Engine& engine) {
  std::vector<std::pair<RenderSortKey, Renderer*>> entries;
  for (const auto& object : engine.objects()) {
    if (object->destroyed() || !object->activeInHierarchy()) continue;
    for (const auto& component : object->components())
      if (auto* r = detail::ComponentAs<Renderer>(*component); r && r->enabled() && !r->destroyed())
        entries.emplace_back(RenderSortKey::Of(*r), r);
  }
  // std::sort may reorder equal keys, so ties in order and depth rely on sequence.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Renderer*> queue;
  queue.reserve(entries.size());
  for (const auto& e : entries) queue.push_back(e.second);
  return queue;
}

}  // namespace wrapple
