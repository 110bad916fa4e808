/*
 * Draws one fixed scene to a PNG and compares it pixel by pixel with a picture kept in the test
 * data. BuildScene fills an engine whose seed and screen size are set beforehand and runs a single
 * short frame, so the drawing can be repeated. RenderToPng then writes the result to the working
 * directory, and both files are read back through Picture. With WRAPPLE_UPDATE_GOLDEN=1 the new
 * drawing replaces the kept one instead of being compared.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop/font_cache.h"
#include "desktop/screenshot.h"
#include "engine/engine.h"
#include "engine/physics/mesh.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/strip.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"
#include "tests/desktop/picture.h"

namespace wrapple {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 360, kHeight = 780;  // a 9:19.5 phone, small
// Largest difference of one colour channel that still counts as the same pixel.
constexpr int kTolerance = 8;

// A unit cube centred on the origin, scaled by its object's transform. The bits of the index
// choose the corner: bit 0 is x, bit 1 is y and bit 2 is z, so vertex 5 is (0.5, -0.5, 0.5).
std::shared_ptr<Mesh> Box() {
  auto mesh = std::make_shared<Mesh>();
  for (int i = 0; i < 8; ++i)
    mesh->vertices.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
  // Two triangles per face, all wound alike: (b - a) x (c - a) points out of the cube. Keep that
  // order when editing, or some faces will turn the other way from the rest.
  mesh->triangles = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 4, 6, 0, 6, 2,
                     1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3};
  return mesh;
}

GameObject* Object(Engine& engine, const char* name, Vector3 position,
                   Transform* parent = nullptr) {
  GameObject* o = engine.CreateGameObject(name, parent);
  o->transform().SetLocalPosition(position);
  return o;
}

// Returns the renderer rather than the object so that callers can go on to set material, flip or
// order. The path is relative to the content root.
SpriteRenderer* Sprite(Engine& engine, const char* name, const char* path, Vector3 position,
                       float size) {
  auto* s = Object(engine, name, position)->AddComponent<SpriteRenderer>();
  s->sprite = path;
  s->size = {size, size};
  return s;
}

// The anchors, pivot and size are set before the position is applied. Leaving out the position
// means no offset.
RectTransform& UiRect(Engine& engine, const char* name, Transform& parent, Vector2 anchorMin,
                      Vector2 anchorMax, Vector2 pivot, Vector2 size, Vector2 position = {}) {
  RectTransform& rt = RectTransform::Of(*engine.CreateGameObject(name, &parent));
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  rt.pivot = pivot;
  rt.sizeDelta = size;
  rt.SetAnchoredPosition(position);
  return rt;
}

// A little of everything the game draws: a level's boxes, a deadly spike, a laser, the arm as a
// strip, the hand flipped, a goal, a missing picture, a hit burst, and a bar of UI on top.
void BuildScene(Engine& engine) {
  GameObject* cam = Object(engine, "Main Camera", {0, 0, -10});
  cam->tag = "MainCamera";
  auto* camera = cam->AddComponent<Camera>();
  camera->orthographicSize = 6.5f;
  camera->backgroundColor = {0.55f, 0.78f, 0.93f, 1};

  // The cube is 0.8 high and centred at -4.5, so its top lies at -4.5 + 0.4 = -4.1. The spike's
  // base is at that height, and so is the lower edge of the unrotated 1.2 crate at -3.5.
  GameObject* ground = Object(engine, "ground", {0, -4.5f, 0});
  ground->transform().SetLocalScale({5.4f, 0.8f, 1});
  ground->AddComponent<MeshFilter>()->sharedMesh = Box();
  auto* groundLook = ground->AddComponent<MeshRenderer>();
  groundLook->material = std::make_shared<Material>("ground", Color{0.33f, 0.55f, 0.3f, 1});

  GameObject* spike = Object(engine, "spike", {1.6f, -4.1f, 0});
  auto spikeMesh = std::make_shared<Mesh>();
  spikeMesh->vertices = {{-0.5f, 0, 0}, {0, 0.9f, 0}, {0.5f, 0, 0}};
  spikeMesh->triangles = {0, 1, 2};
  spike->AddComponent<MeshFilter>()->sharedMesh = spikeMesh;
  spike->AddComponent<MeshRenderer>()->material =
      std::make_shared<Material>("lose", Color{0.85f, 0.2f, 0.2f, 1});

  Sprite(engine, "crate", "crate.svg", {-1.6f, -3.5f, 0}, 1.2f)
      ->transform()
      .SetLocalRotation(Quaternion::Euler(0, 0, 15));
  auto* wrapped = Sprite(engine, "wrapped crate", "crate.svg", {0.3f, -1.2f, 0}, 1.0f);
  // A material of its own, so the outline shows on this crate and not on the other one drawn from
  // the same file.
  wrapped->material = std::make_shared<Material>("outline", Color{});
  wrapped->material->outlineWidth = 0.09f;
  wrapped->material->outlineColor = {1, 1, 1, 1};
  Sprite(engine, "goal", "star.svg", {1.7f, 2.6f, 0}, 0.9f);
  // No such file is in the content on purpose: the golden picture also fixes what is drawn when a
  // sprite can't be found.
  Sprite(engine, "missing", "nothing-here.svg", {2.0f, -2.4f, 0}, 0.6f);

  auto* laser = Object(engine, "laser", {})->AddComponent<LineRenderer>();
  // Slightly nearer to the camera, which stands at z = -10, than the things at z = 0.
  laser->SetPosition(0, {-2.8f, 0.4f, -0.001f});
  laser->SetPosition(1, {2.8f, 0.4f, -0.001f});
  laser->width = 0.07f;
  laser->color = {1, 0.15f, 0.1f, 0.9f};

  GameObject* arm = Object(engine, "arm", {});
  // The strip ends at (-1.2, 1.3), where the hand is placed. Orders 1, 2 and 3 for arm, hand and
  // burst settle which of them covers the others where they overlap.
  arm->AddComponent<MeshFilter>()->sharedMesh = std::make_shared<Mesh>(BuildStripMesh(
      {{-2.2f, -4.0f, 0}, {-0.2f, -1.7f, 0}, {0.8f, -1.7f, 0}, {0.8f, -0.7f, 0}, {-1.2f, 1.3f, 0}},
      0.28f, true));
  auto* armLook = arm->AddComponent<MeshRenderer>();
  armLook->material = std::make_shared<Material>("arm", Color{0.95f, 0.62f, 0.42f, 1});
  armLook->sortingOrder = 1;

  auto* hand = Sprite(engine, "hand", "hand.svg", {-1.2f, 1.3f, 0}, 1.1f);
  hand->flipX = true;
  hand->sortingOrder = 2;

  GameObject* burst = Object(engine, "particle_Ex", {1.6f, -3.3f, 0});
  // The object is inactive while the effect is added and its order set, so the effect begins only
  // once it is fully set up.
  burst->SetActive(false);
  burst->AddComponent<ParticleEffect>()->sortingOrder = 3;
  burst->SetActive(true);
  // Must come after the burst is switched on. The canvas is built later, so this frame runs
  // without any UI.
  engine.Frame(0.1);  // the burst spreads a little

  GameObject* canvas = Object(engine, "Canvas", {});
  canvas->AddComponent<Canvas>();
  RectTransform& bar =
      UiRect(engine, "TopBar", canvas->transform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 180});
  bar.gameObject().AddComponent<Image>()->color = {0.1f, 0.2f, 0.35f, 0.85f};
  RectTransform& title =
      UiRect(engine, "TxtLevel", bar.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-80, 0});
  auto* text = title.gameObject().AddComponent<Text>();
  // The letter à and the middle dot lie outside ASCII, so the picture also covers UTF-8 decoding
  // and those glyphs.
  text->text = "Màn 12 · Level 12";
  text->color = {1, 1, 1, 1};
  text->fontSize = 72;
  title.gameObject().AddComponent<Shadow>()->effectDistance = {4, -4};
  RectTransform& meter = UiRect(engine, "Progress", canvas->transform(), {0.5f, 0}, {0.5f, 0},
                                {0.5f, 0}, {600, 60}, {0, 120});
  meter.gameObject().AddComponent<Image>()->color = {0, 0, 0, 0.4f};
  RectTransform& fill =
      UiRect(engine, "Fill", meter.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  auto* fillImage = fill.gameObject().AddComponent<Image>();
  fillImage->sprite = "crate.svg";
  fillImage->SetFillAmount(0.6f);
}

TEST(GoldenSceneTest, MatchesTheCommittedPicture) {
  // The scene contains text, so without a font the comparison would fail for a reason that has
  // nothing to do with the drawing code.
  if (FontCache::FindFontFile(Resources{}).empty())
    GTEST_SKIP() << "no font installed (fonts-dejavu-core)";
  EngineOptions options;
  options.contentRoots = {std::string(WRAPPLE_TEST_DATA) + "/desktop/golden"};
  // A fixed seed, so that anything the engine draws at random comes out the same on each run.
  options.seed = 5;
  Engine engine{options};
  // Set before BuildScene, which already runs a frame, and equal to the size rendered below.
  engine.application().screenWidth = kWidth;
  engine.application().screenHeight = kHeight;
  BuildScene(engine);

  const fs::path golden = fs::path(WRAPPLE_TEST_DATA) / "desktop/golden/scene.png";
  const fs::path actual = fs::current_path() / "golden_scene.actual.png";
  ASSERT_TRUE(RenderToPng(engine, kWidth, kHeight, actual.string()));

  if (const char* update = std::getenv("WRAPPLE_UPDATE_GOLDEN");
      update && std::string(update) == "1") {
    // The run ends as skipped and not as passed, since nothing was compared. Look at the new
    // picture before keeping it.
    fs::copy_file(actual, golden, fs::copy_options::overwrite_existing);
    fs::remove(actual);
    GTEST_SKIP() << "refreshed " << golden;
  }

  testing::Picture want = testing::Picture::Load(golden.string());
  testing::Picture got = testing::Picture::Load(actual.string());
  ASSERT_FALSE(want.empty()) << "no golden picture at " << golden
                             << "; run with WRAPPLE_UPDATE_GOLDEN=1 to make it";
  // These stop the test on a mismatch because the loop walks want's size, and At does not check
  // its range.
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  int wrong = 0, firstX = -1, firstY = -1;
  // The count goes up only when the difference is over the tolerance, as && stops before wrong++
  // otherwise. It is still 0 just at the first such pixel, so that one's place is kept.
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x)
      if (testing::Picture::Difference(got.At(x, y), want.At(x, y)) > kTolerance && wrong++ == 0) {
        firstX = x;
        firstY = y;
      }
  EXPECT_EQ(wrong, 0) << wrong << " pixels differ, the first at (" << firstX << ", " << firstY
                      << "); the picture drawn is at " << actual;
  // After a mismatch the drawing stays on disk to be looked at.
  if (wrong == 0) fs::remove(actual);
}

}  // namespace
}  // namespace wrapple
