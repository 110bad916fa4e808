/*
 * Turns a sprite's size and transform into four world corners with matching texture coordinates.
 * Flips change only the coordinates; the corners stay put.
 */
#include "engine/render/sprite_renderer.h"

namespace wrapple {

SpriteQuad SpriteRenderer::WorldQuad() const {
  float hx = size.x * 0.5f, hy = size.y * 0.5f;
  const Transform& t = transform();
  SpriteQuad quad;
  quad.corners = {t.TransformPoint({-hx, -hy, 0}), t.TransformPoint({hx, -hy, 0}),
                  t.TransformPoint({hx, hy, 0}), t.TransformPoint({-hx, hy, 0})};
  // With flipX, u0 is 1 and u1 is 0, so left corners sample the picture's right edge.
  float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
  float vTop = flipY ? 1.0f : 0.0f, vBottom = 1.0f - vTop;
  quad.uv = {Vector2{u0, vBottom}, Vector2{u1, vBottom}, Vector2{u1, vTop}, Vector2{u0, vTop}};
  return quad;
}

}  // namespace wrapple
