#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "support/trace_capture.h"

namespace wrapple::testing {

// An engine with one canvas on a screen the size of the reference (1 pixel = 1 UI unit, the
// canvas centre at (540, 960)), and helpers to build rects and drive the pointer.
class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    engine->application().screenWidth = 1080;
    engine->application().screenHeight = 1920;
    canvas = MakeCanvas("Canvas");
  }

  EngineOptions Options() {
    EngineOptions o;
    o.trace = &trace;
    return o;
  }

  Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    auto* c = engine->CreateGameObject(name)->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
  }

  // A rect under `parent` (the canvas when nullptr) at a fixed size, centred unless moved.
  RectTransform& Rect(const std::string& name, Vector2 size, Vector2 position = {},
                      Transform* parent = nullptr) {
    GameObject* o = engine->CreateGameObject(name, parent ? parent : &canvas->transform());
    RectTransform& rt = RectTransform::Of(*o);
    rt.sizeDelta = size;
    rt.SetAnchoredPosition(position);
    return rt;
  }

  // A rect stretched over its whole parent.
  RectTransform& Stretch(const std::string& name, Transform* parent = nullptr) {
    RectTransform& rt = Rect(name, {0, 0}, {}, parent);
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    return rt;
  }

  Image* AddImage(RectTransform& rt, Color color = {}) {
    auto* image = rt.gameObject().AddComponent<Image>();
    image->color = color;
    return image;
  }

  void Frame() { engine->Frame(1.0 / 60); }
  void Down(Vector2 p) { engine->QueuePointer({PointerEvent::Kind::Down, p}); }
  void Move(Vector2 p) { engine->QueuePointer({PointerEvent::Kind::Move, p}); }
  void Up(Vector2 p) { engine->QueuePointer({PointerEvent::Kind::Up, p}); }
  void Tap(Vector2 p) {
    Down(p);
    Up(p);
    Frame();
  }

  TraceCapture trace;
  std::unique_ptr<Engine> engine = std::make_unique<Engine>(Options());
  Canvas* canvas = nullptr;
};

inline void ExpectRectNear(const UiRect& actual, const UiRect& expected, float tolerance = 0.01f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.width, expected.width, tolerance);
  EXPECT_NEAR(actual.height, expected.height, tolerance);
}

}  // namespace wrapple::testing
