/*
 * Checks the order in which the world render queue hands out renderers, and which ones it omits.
 * Each test fills a fresh engine with named objects, and the queue is read back as a list of
 * object names, so an expected order can be written as plain strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_queue.h"
#include "engine/render/sprite_renderer.h"

namespace wrapple {
namespace {

std::vector<std::string> DrawOrder(const Engine& engine) {
  std::vector<std::string> names;
  for (Renderer* r : WorldRenderQueue(engine)) names.push_back(r->gameObject().name);
  return names;
}

TEST(RenderQueueTest, SortsByOrderThenDepthThenCreation) {
  Engine engine{EngineOptions{}};
  struct Item {
    const char* name;
    int order;
    float z;
  };
  // Created in this sequence; the expected draw order follows from the keys.
  for (Item s : {Item{"a", 0, 0}, Item{"back", -1, 0}, Item{"b", 0, 0}, Item{"far", 0, 1},
                 Item{"top", 2, 0}, Item{"near", 0, -0.1f}}) {
    // The items are deliberately created out of draw order, so creation order alone cannot pass.
    GameObject* o = engine.CreateGameObject(s.name);
    o->transform().SetLocalPosition({0, 0, s.z});
    o->AddComponent<SpriteRenderer>()->sortingOrder = s.order;
  }
  // A lower sortingOrder comes first, then the larger z. "a" and "b" tie on both keys, so the one
  // created earlier is drawn first.
  EXPECT_EQ(DrawOrder(engine), (std::vector<std::string>{"back", "far", "a", "b", "near", "top"}));
}

TEST(RenderQueueTest, LinesTakeTheirDepthFromTheirPoints) {
  Engine engine{EngineOptions{}};
  // A beam set just in front of the plane draws over the sprite created after it.
  auto* beam = engine.CreateGameObject("beam")->AddComponent<LineRenderer>();
  // The beam object itself is left where it was created; the depth -0.001 is given through the
  // points alone.
  beam->SetPosition(0, {-1, 0, -0.001f});
  beam->SetPosition(1, {1, 0, -0.001f});
  engine.CreateGameObject("box")->AddComponent<SpriteRenderer>();
  EXPECT_EQ(DrawOrder(engine), (std::vector<std::string>{"box", "beam"}));
}

TEST(RenderQueueTest, LeavesOutWhatIsSwitchedOff) {
  Engine engine{EngineOptions{}};
  engine.CreateGameObject("shown")->AddComponent<MeshRenderer>();
  engine.CreateGameObject("disabled")->AddComponent<SpriteRenderer>()->SetEnabled(false);
  GameObject* parent = engine.CreateGameObject("parent");
  engine.CreateGameObject("child", &parent->transform())->AddComponent<LineRenderer>();
  // Switching off the parent must hide the child too, although the child's own object and
  // component stay on.
  parent->SetActive(false);
  GameObject* gone = engine.CreateGameObject("gone");
  gone->AddComponent<SpriteRenderer>();
  engine.Destroy(gone);
  // A frame passes between Destroy and the reading of the queue.
  engine.Frame(1.0 / 60);
  EXPECT_EQ(DrawOrder(engine), (std::vector<std::string>{"shown"}));
}

}  // namespace
}  // namespace wrapple
