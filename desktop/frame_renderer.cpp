/*
 * Paints a frame in layers: the background colour, the world's renderers and skeletons merged into
 * one sorted list, the UI graphics, and last the keyboard's focus ring. World shapes are turned
 * into pixel corners through the camera and end up as SDL triangles, while UI items are copied or
 * filled as upright rectangles. Pictures and text come from the two caches, asked for at the size
 * they have on screen. The screen size is read at the start of each pass, and the later steps rely
 * on that height to flip y, since the engine counts from the bottom and SDL from the top.
 */
#include "desktop/frame_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "desktop/game_area.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render_queue.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/keyboard_navigation.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"

namespace wrapple {

namespace {

// Behind everything when a scene has no camera: a neutral grey.
constexpr Color kNoCamera{0.2f, 0.2f, 0.2f, 1};
// Around the game area in a window that is not phone-shaped.
constexpr SDL_Color kBorder{0x1e, 0x1e, 0x1e, 0xff};
// The keyboard's focus: a warm yellow that reads on the sky, the cards and the buttons.
constexpr SDL_Color kFocusRing{0xff, 0xc8, 0x28, 0xff};

// Clamping comes first, so a colour beyond the range saturates instead of wrapping round in the
// cast: 1.7 gives 255, and 0.5 gives 127.5, rounded to 128.
Uint8 Channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(Color c) {
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

float Distance(Vector2 a, Vector2 b) {
  return (a - b).magnitude();
}

// A zero vector stays zero rather than being divided by its length, so a sprite with a collapsed
// edge gets no outline growth in that direction.
Vector3 Normalized(Vector3 v) {
  float m = v.magnitude();
  return m > 0 ? v / m : Vector3{};
}

FontCache::Align Horizontal(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft:
      return FontCache::Align::Left;
    case TextAnchor::UpperRight:
    case TextAnchor::MiddleRight:
    case TextAnchor::LowerRight:
      return FontCache::Align::Right;
    default:
      return FontCache::Align::Center;
  }
}

// 0 top, 1 middle, 2 bottom.
int Vertical(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight:
      return 0;
    case TextAnchor::LowerLeft:
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight:
      return 2;
    default:
      return 1;
  }
}

}  // namespace

// The renderer and the engine are only borrowed and must outlive this object, whose caches use
// them too.
FrameRenderer::FrameRenderer(SDL_Renderer* renderer, Engine& engine)
    : renderer_(renderer),
      engine_(engine),
      sprites_(renderer, engine.resources(), engine.logger()),
      fonts_(renderer, engine.logger(), engine.resources()) {}

void FrameRenderer::Draw() {
  // A frame that lacks pictures is drawn again once they are rasterized, all at once.
  sprites_.BeginFrame();
  DrawOnce();
  // The second pass starts by filling the whole viewport, so nothing of the incomplete first one
  // shows through.
  if (sprites_.Prepare()) DrawOnce();
  sprites_.EndFrame(engine_.activeSceneName());
  fonts_.EndFrame();
}

void FrameRenderer::DrawOnce() {
  // At least 1, so later divisions and flips have a usable size even when the application reports
  // none.
  width_ = std::max(engine_.application().screenWidth, 1);
  height_ = std::max(engine_.application().screenHeight, 1);
  // This mode applies to fills and to triangles without a texture; without it translucent UI
  // boxes, lines and particles would come out opaque.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderSetClipRect(renderer_, nullptr);

  Camera* camera = Camera::Main(engine_);
  SDL_Color bg = ToSdl(camera ? camera->backgroundColor : kNoCamera);
  // The alpha is fixed at 255 because blending is on: a camera colour with a lower alpha would let
  // the previous picture shine through.
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  SDL_RenderFillRect(renderer_, nullptr);  // the viewport only, unlike a clear

  if (camera) DrawWorld(*camera);
  ForEachUiGraphic(engine_, [this](const UiDrawItem& item) { DrawUiItem(item); });
  // The last UI item leaves its clip rectangle set, which would cut off the ring.
  SDL_RenderSetClipRect(renderer_, nullptr);
  DrawFocusRing();
  fonts_.EndFrame();
}

void FrameRenderer::DrawFocusRing() {
  GameObject* focused = engine_.GetSystem<KeyboardNavigation>().focused();
  auto* rect = focused ? focused->GetComponent<RectTransform>() : nullptr;
  if (!rect) return;
  // The rectangle counts from the bottom, so its upper edge yMax becomes the smaller SDL y. In a
  // screen 880 high the band is 4, and a control spanning y 50 to 90 gets a ring from 880 - 90 - 4
  // = 786 to 880 - 50 + 4 = 834.
  UiRect r = rect->screenRect();
  // A band around the control, thick enough to see on a phone-sized window.
  const float band = std::max(4.0f, static_cast<float>(height_) / 220.0f);
  const float left = r.x - band, right = r.xMax() + band;
  const float top = static_cast<float>(height_) - r.yMax() - band;
  const float bottom = static_cast<float>(height_) - r.y + band;
  // The strips overlap at the corners, which does not show because the ring's colour is opaque.
  const SDL_FRect sides[4] = {{left, top, right - left, band},
                              {left, bottom - band, right - left, band},
                              {left, top, band, bottom - top},
                              {right - band, top, band, bottom - top}};
  SDL_SetRenderDrawColor(renderer_, kFocusRing.r, kFocusRing.g, kFocusRing.b, kFocusRing.a);
  SDL_RenderFillRectsF(renderer_, sides, 4);
}

// The clear covers the whole target whatever the viewport, so the border is painted first and the
// game over it. With the viewport set, Draw's coordinates start at the area's top left corner; the
// area should therefore have the application's screen size. The viewport is reset for whatever is
// drawn next.
void FrameRenderer::DrawInArea(const GameArea& area) {
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, kBorder.r, kBorder.g, kBorder.b, kBorder.a);
  SDL_RenderClear(renderer_);
  SDL_Rect viewport{area.x, area.y, area.width, area.height};
  SDL_RenderSetViewport(renderer_, &viewport);
  Draw();
  SDL_RenderSetViewport(renderer_, nullptr);
}

// Flips y with the height read by DrawOnce: in a screen 975 high, a point 100 above the bottom
// lands at 875. Depth is dropped, as the order of drawing already settles what covers what.
Vector2 FrameRenderer::ToPixels(const Camera& camera, Vector3 world) const {
  Vector3 s = camera.WorldToScreenPoint(world);
  return {s.x, static_cast<float>(height_) - s.y};
}

// ---------------------------------------------------------------- world

void FrameRenderer::DrawWorld(const Camera& camera) {
  // Skeletons draw among the renderers as if at sorting order 0, after renderers that tie.
  struct Item {
    RenderSortKey key;
    // Exactly one of these two pointers is set in an item, and the drawing loop below chooses by
    // it.
    Renderer* renderer;
    const SkeletonAnimation* skeleton;
  };
  std::vector<Item> items;
  for (Renderer* r : WorldRenderQueue(engine_))
    items.push_back({RenderSortKey::Of(*r), r, nullptr});
  // A number this large puts skeletons behind the renderers' own numbers in the order, and adding
  // the object's index keeps tied skeletons in object order.
  constexpr std::uint64_t kAfterRenderers = std::uint64_t{1} << 62;
  const auto& objects = engine_.objects();
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]->destroyed() || !objects[i]->activeInHierarchy()) continue;
    if (auto* s = objects[i]->GetComponent<SkeletonAnimation>(); s && s->enabled())
      items.push_back({{0, s->transform().position().z, kAfterRenderers + i}, nullptr, s});
  }
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.key < b.key; });

  // Smaller keys are painted first and later items cover them. A renderer of a type not listed
  // here draws nothing.
  for (const Item& item : items) {
    if (item.skeleton) {
      DrawSkeleton(camera, *item.skeleton);
    } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(item.renderer)) {
      DrawSprite(camera, *sprite);
    } else if (auto* mesh = dynamic_cast<MeshRenderer*>(item.renderer)) {
      DrawFlat(camera, mesh->WorldGeometry(), mesh->materialColor());
    } else if (auto* line = dynamic_cast<LineRenderer*>(item.renderer)) {
      DrawFlat(camera, line->WorldGeometry(), line->drawColor());
    } else if (auto* effect = dynamic_cast<ParticleEffect*>(item.renderer)) {
      DrawParticles(camera, *effect);
    }
  }
}

void FrameRenderer::DrawSprite(const Camera& camera, const SpriteRenderer& sprite) {
  if (sprite.sprite.empty()) return;
  Color color = sprite.drawColor();
  SpriteQuad quad = sprite.WorldQuad();
  Vector2 uv[4] = {quad.uv[0], quad.uv[1], quad.uv[2], quad.uv[3]};

  if (sprite.material && sprite.material->outlineWidth > 0) {
    // The silhouette, grown by the outline width along the quad's own edges, behind the sprite.
    float w = sprite.material->outlineWidth;
    // Corners run bottom left, bottom right, top right, top left, so c[1] - c[0] is the bottom
    // edge and c[3] - c[0] the left one. Each corner moves outwards along both: a quad of 2 x 1
    // units with a width of 0.1 grows to 2.2 x 1.2, and does so correctly when turned.
    const auto& c = quad.corners;
    Vector3 across = Normalized(c[1] - c[0]) * w, up = Normalized(c[3] - c[0]) * w;
    Vector3 grown[4] = {c[0] - across - up, c[1] + across - up, c[2] + across + up,
                        c[3] - across + up};
    Vector2 px[4];
    for (int i = 0; i < 4; ++i) px[i] = ToPixels(camera, grown[i]);
    Color outline = sprite.material->outlineColor;
    // The outline fades together with its sprite.
    outline.a *= color.a;
    Quad(sprites_.Get(sprite.sprite, Distance(px[0], px[1]), Distance(px[1], px[2]), true), px, uv,
         outline);
  }
  Vector2 px[4];
  // The picture's size is measured along the projected edges, not from a bounding box, so turning
  // a sprite does not change the size asked for.
  for (int i = 0; i < 4; ++i) px[i] = ToPixels(camera, quad.corners[i]);
  Quad(sprites_.Get(sprite.sprite, Distance(px[0], px[1]), Distance(px[1], px[2])), px, uv, color);
}

void FrameRenderer::DrawSkeleton(const Camera& camera, const SkeletonAnimation& skeleton) {
  skeleton.ForEachDrawable([&](const SkeletonDrawable& d) {
    std::string path(d.sprite);
    auto [w, h] = sprites_.NaturalSize(path);
    // Half the picture's size in world units: 200 pixels at scale 1 give 200 / 100 * 0.5 = 1, a
    // picture 2 units wide. An unknown size counts as 100 pixels, or one unit.
    float hx = (w > 0 ? w : kSkeletonPixelsPerUnit) / kSkeletonPixelsPerUnit * 0.5f * d.scale.x;
    float hy = (h > 0 ? h : kSkeletonPixelsPerUnit) / kSkeletonPixelsPerUnit * 0.5f * d.scale.y;
    float a = d.rotation * kPi / 180.0f, cs = std::cos(a), sn = std::sin(a);
    // The offset is already scaled when it is turned about the drawable's position, so a stretched
    // picture keeps its right angles.
    auto place = [&](float x, float y) {
      return d.position + Vector3{x * cs - y * sn, x * sn + y * cs, 0};
    };
    Vector3 corners[4] = {place(-hx, -hy), place(hx, -hy), place(hx, hy), place(-hx, hy)};
    Vector2 px[4];
    for (int i = 0; i < 4; ++i) px[i] = ToPixels(camera, corners[i]);
    // Picture rows count from the top, so the two bottom corners take v = 1.
    Vector2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Quad(sprites_.Get(path, Distance(px[0], px[1]), Distance(px[1], px[2])), px, uv, d.color);
  });
}

void FrameRenderer::DrawFlat(const Camera& camera, const FlatGeometry& geometry, Color color) {
  if (geometry.empty()) return;
  SDL_Color c = ToSdl(color);
  std::vector<SDL_Vertex> vertices;
  vertices.reserve(geometry.points.size());
  // One vertex for each point, in the same order, so the geometry's indices can be used unchanged.
  for (Vector2 p : geometry.points) {
    Vector2 px = ToPixels(camera, {p.x, p.y, 0});
    vertices.push_back({{px.x, px.y}, c, {0, 0}});
  }
  Geometry(nullptr, vertices, geometry.indices);
}

void FrameRenderer::DrawParticles(const Camera& camera, const ParticleEffect& effect) {
  constexpr int kSides = 10;
  // The visible height of 2 * orthographicSize units fills height_ pixels. With a height of 1000,
  // a size of 5 and dots of 0.2 units, the radius is 0.1 * 1000 / 10 = 10 pixels. The lower bound
  // avoids dividing by zero.
  float radius = effect.dotSize * 0.5f * static_cast<float>(height_) /
                 std::max(2.0f * camera.orthographicSize, 1e-6f);
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  for (const auto& particle : effect.particles()) {
    SDL_Color c = ToSdl(effect.ColorOf(particle));
    if (c.a == 0) continue;
    Vector2 centre = ToPixels(camera, particle.position);
    // Index of this particle's centre. Its rim follows directly, so all the dots can share one
    // vertex list and go down in a single call.
    int base = static_cast<int>(vertices.size());
    vertices.push_back({{centre.x, centre.y}, c, {0, 0}});
    for (int k = 0; k < kSides; ++k) {
      float a = 2 * kPi * static_cast<float>(k) / kSides;
      vertices.push_back(
          {{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)}, c, {0, 0}});
      // A fan around the centre; the remainder closes it, since for k = 9 the last corner is base
      // + 1 again.
      indices.insert(indices.end(), {base, base + 1 + k, base + 1 + (k + 1) % kSides});
    }
  }
  Geometry(nullptr, vertices, indices);
}

// Corners and uv must be in the same order. The uv values cover the picture from 0 to 1 and are
// scaled by u and v, the share of the texture that the picture takes up. A missing texture or a
// fully transparent colour draws nothing.
void FrameRenderer::Quad(const SpriteCache::Texture& texture, const Vector2 (&corners)[4],
                         const Vector2 (&uv)[4], Color color) {
  if (!texture.texture) return;
  SDL_Color c = ToSdl(color);
  if (c.a == 0) return;
  std::vector<SDL_Vertex> vertices;
  for (int i = 0; i < 4; ++i)
    vertices.push_back(
        {{corners[i].x, corners[i].y}, c, {uv[i].x * texture.u, uv[i].y * texture.v}});
  // SDL draws two triangles that fill an upright rectangle as a plain copy of the picture, which
  // cannot turn it: a picture on its side goes down one triangle at a time.
  Vector2 edge = corners[1] - corners[0];
  // The bottom edge decides: (40, 3) goes down in one call, (3, 40) as two triangles that share
  // the diagonal from corner 0 to corner 2.
  if (std::fabs(edge.y) > std::fabs(edge.x)) {
    Geometry(texture.texture, vertices, {0, 1, 2});
    Geometry(texture.texture, vertices, {0, 2, 3});
    return;
  }
  Geometry(texture.texture, vertices, {0, 1, 2, 0, 2, 3});
}

// The indices are taken in threes, each naming a place in `vertices`. Without a texture the vertex
// colours alone fill the triangles.
void FrameRenderer::Geometry(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                             const std::vector<int>& indices) {
  if (vertices.empty() || indices.empty()) return;
  SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()),
                     indices.data(), static_cast<int>(indices.size()));
}

// ---------------------------------------------------------------- UI

void FrameRenderer::DrawUiItem(const UiDrawItem& item) {
  // The UI counts from the bottom, SDL from the top.
  int x0 = static_cast<int>(std::floor(item.clip.x));
  // Edges are rounded outwards so that partly covered pixels stay visible: in a screen 975 high, a
  // clip from y 10.5 to 30.75 becomes rows 944 to 965.
  int x1 = static_cast<int>(std::ceil(item.clip.xMax()));
  int y0 = static_cast<int>(std::floor(static_cast<float>(height_) - item.clip.yMax()));
  int y1 = static_cast<int>(std::ceil(static_cast<float>(height_) - item.clip.y));
  SDL_Rect clip{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
  if (clip.w == 0 || clip.h == 0) return;
  SDL_RenderSetClipRect(renderer_, &clip);
  if (item.kind == UiDrawItem::Kind::Image) DrawUiImage(item);
  if (item.kind == UiDrawItem::Kind::Text) DrawUiText(item);
}

void FrameRenderer::DrawUiImage(const UiDrawItem& item) {
  float fill = std::clamp(item.fillAmount, 0.0f, 1.0f);
  UiRect rect = item.rect;
  if (item.preserveAspect && !item.sprite.empty() && rect.width > 0 && rect.height > 0) {
    auto [w, h] = sprites_.NaturalSize(std::string(item.sprite));
    if (w > 0 && h > 0) {
      // The smaller ratio makes the whole picture fit, and what is left over is split evenly. A
      // square picture of 100 in a rectangle of 200 x 100 keeps scale 1 and starts 50 further
      // right.
      float s = std::min(rect.width / static_cast<float>(w), rect.height / static_cast<float>(h));
      float fw = static_cast<float>(w) * s, fh = static_cast<float>(h) * s;
      rect = {rect.x + (rect.width - fw) * 0.5f, rect.y + (rect.height - fh) * 0.5f, fw, fh};
    }
  }
  // A partial fill keeps the left edge and shortens only the width.
  SDL_FRect dst{rect.x, static_cast<float>(height_) - rect.yMax(), rect.width * fill, rect.height};
  if (dst.w <= 0 || dst.h <= 0) return;
  SDL_Color c = ToSdl(item.color);
  if (item.sprite.empty() && !item.texture) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &dst);
    return;
  }
  // The full width is asked for, not the filled part, so a moving progress bar keeps using a
  // picture of one size. A texture given by the item goes before its sprite name.
  SpriteCache::Texture picture =
      item.texture ? sprites_.Get(*item.texture)
                   : sprites_.Get(std::string(item.sprite), rect.width, rect.height, item.shadow);
  SDL_Texture* texture = picture.texture;
  if (!texture) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  // The source is cut by the same fraction as the target, so a partial fill hides the rest of the
  // picture instead of squeezing it: a texture 256 wide with u = 0.5 and a fill of 0.25 gives 32
  // pixels. At least one pixel is kept, or a thin fill would have nothing to copy.
  SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(tw * picture.u * fill))),
               std::max(1, static_cast<int>(std::lround(th * picture.v)))};
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  SDL_RenderCopyF(renderer_, texture, &src, &dst);
  // The tint belongs to the texture, which the cache may hand out again, so it goes back to
  // neutral after the copy.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
}

void FrameRenderer::DrawUiText(const UiDrawItem& item) {
  const int wrap = static_cast<int>(std::floor(item.rect.width));
  int pixels = static_cast<int>(std::lround(item.fontPixels));
  const FontCache::Label* label = fonts_.Get(item.text, pixels, wrap, Horizontal(item.alignment));
  // Best fit: a tenth smaller each time, so a long text costs a few renderings, not dozens.
  const int smallest = std::max(1, static_cast<int>(std::lround(item.minFontPixels)));
  // From 40 the sizes go 36, 32, 28 and so on, never below the smallest, where the text is drawn
  // even if it still does not fit. A minimum of 0 turns fitting off. Each size tried stays in the
  // font cache, so the next frame repeats the search without rendering.
  while (label && item.minFontPixels > 0 && pixels > smallest &&
         (static_cast<float>(label->height) > item.rect.height ||
          static_cast<float>(label->width) > item.rect.width)) {
    pixels = std::max(smallest, std::min(pixels - 1, pixels * 9 / 10));
    label = fonts_.Get(item.text, pixels, wrap, Horizontal(item.alignment));
  }
  if (!label) return;
  float left = item.rect.x, top = static_cast<float>(height_) - item.rect.yMax();
  float x = left, y = top;
  // The alignment is used twice: Get lined up the rows inside the label, and here the label as a
  // block is placed in the rectangle. One larger than the rectangle spills over, evenly on both
  // sides when centred, up to the item's clip.
  switch (Horizontal(item.alignment)) {
    case FontCache::Align::Left:
      break;
    case FontCache::Align::Center:
      x = left + (item.rect.width - label->width) * 0.5f;
      break;
    case FontCache::Align::Right:
      x = left + item.rect.width - label->width;
      break;
  }
  int v = Vertical(item.alignment);
  // With a rectangle 100 high and a label of 40, the middle starts 30 below the top and the bottom
  // 60 below it.
  if (v == 1) y = top + (item.rect.height - label->height) * 0.5f;
  if (v == 2) y = top + item.rect.height - label->height;
  // Whole pixels keep the glyphs sharp.
  SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), label->width,
               label->height};
  SDL_Color c = ToSdl(item.color);
  // Items with the same text share a label, but each sets its own tint before copying, so none has
  // to be undone afterwards.
  SDL_SetTextureColorMod(label->texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(label->texture, c.a);
  SDL_RenderCopy(renderer_, label->texture, nullptr, &dst);
}

}  // namespace wrapple
