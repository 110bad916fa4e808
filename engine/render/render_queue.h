#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/renderer.h"

namespace wrapple {

class Engine;

// Where a world drawable goes in the back-to-front order: by sortingOrder, then farther ones
// (larger depth) first, then by sequence (a renderer's creation index).
struct RenderSortKey {
  int order = 0;
  float depth = 0;
  std::uint64_t sequence = 0;

  static RenderSortKey Of(const Renderer& renderer) {
    return {renderer.sortingOrder, renderer.SortDepth(), renderer.creationIndex()};
  }
  // True when this one is drawn first.
  bool operator<(const RenderSortKey& other) const;
};

// The world renderers that are on, back to front.
std::vector<Renderer*> WorldRenderQueue(const Engine& engine);

}  // namespace wrapple
