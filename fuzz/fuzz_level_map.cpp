// A level map: read and checked as the game does before it builds a level. A map is either
// refused with a line naming it, or within every limit a level may hold, with world positions
// the builder can use.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "game/level_map.h"
#include "game/level_map_check.h"

using namespace wrapple;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  LevelMapResult parsed = ParseLevelMap(text, "AllLevel/level1.tmj");
  if (!parsed.map) {
    FUZZ_CHECK(parsed.error.rfind("AllLevel/level1.tmj: ", 0) == 0);
    return 0;
  }
  const LevelMap& map = *parsed.map;
  FUZZ_CHECK(map.width >= 1 && map.width <= kMaxMapTiles);
  FUZZ_CHECK(map.height >= 1 && map.height <= kMaxMapTiles);
  FUZZ_CHECK(map.tileWidth >= 1 && map.tileWidth <= kMaxTilePixels);
  std::size_t objects = 0, corners = 0;
  for (const MapLayer& layer : map.layers) {
    for (const MapObject& o : layer.objects) {
      ++objects;
      corners += o.points.size();
      FUZZ_CHECK(o.points.size() <= kMaxPolygonCorners);
      MapPlacement p = map.Place(o);
      FUZZ_CHECK(std::isfinite(p.position.x) && std::isfinite(p.position.y));
      for (Vector2 q : map.WorldPoints(o)) FUZZ_CHECK(std::isfinite(q.x) && std::isfinite(q.y));
    }
  }
  FUZZ_CHECK(objects <= kMaxMapObjects && corners <= kMaxMapCorners);
  LevelCheck check = CheckLevelMap(map);
  if (!check.error.empty()) FUZZ_CHECK(check.error.rfind("AllLevel/level1.tmj: ", 0) == 0);
  return 0;
}
