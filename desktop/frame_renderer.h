#pragma once

#include <vector>

#include "desktop/font_cache.h"
#include "desktop/sprite_cache.h"
#include "engine/math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace wrapple {

class Camera;
class Engine;
class ParticleEffect;
class SkeletonAnimation;
class SpriteRenderer;
struct FlatGeometry;
struct GameArea;
struct UiDrawItem;

// Draws one frame of the game with an SDL renderer: the world through the main camera, back to
// front, then the UI on top. The renderer's viewport is the game's screen, of the application's
// screen size in pixels. The same code serves the window and the headless screenshots.
class FrameRenderer {
 public:
  FrameRenderer(SDL_Renderer* renderer, Engine& engine);

  void Draw();
  SpriteCache& sprites() { return sprites_; }
  // A window's frame: a neutral border over the whole target, the game inside `area`.
  void DrawInArea(const GameArea& area);

  // A skeleton's picture of w x h pixels in its SVG measures this many world units at scale 1.
  static constexpr float kSkeletonPixelsPerUnit = 100;

 private:
  void DrawOnce();
  void DrawWorld(const Camera& camera);
  void DrawSprite(const Camera& camera, const SpriteRenderer& sprite);
  void DrawFlat(const Camera& camera, const FlatGeometry& geometry, Color color);
  void DrawParticles(const Camera& camera, const ParticleEffect& effect);
  void DrawSkeleton(const Camera& camera, const SkeletonAnimation& skeleton);
  void DrawUiItem(const UiDrawItem& item);
  void DrawUiImage(const UiDrawItem& item);
  void DrawUiText(const UiDrawItem& item);
  void DrawFocusRing();
  // A textured quad, corners in pixels in the order bottom-left, bottom-right, top-right, top-left.
  void Quad(const SpriteCache::Texture& texture, const Vector2 (&corners)[4],
            const Vector2 (&uv)[4], Color color);
  void Geometry(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                const std::vector<int>& indices);
  Vector2 ToPixels(const Camera& camera, Vector3 world) const;

  SDL_Renderer* renderer_;
  Engine& engine_;
  SpriteCache sprites_;
  FontCache fonts_;
  int width_ = 1, height_ = 1;
};

}  // namespace wrapple
