#include "hand/drag_surface_builder.h"

#include "engine/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "hand/fixed_joystick.h"
#include "ui/ui_builder.h"

namespace wrapple {

namespace {

// The stick rests in the lower left corner, above the hint button, clear of the middle of the
// screen where the character usually stands.
constexpr Vector2 kRestAnchor{0.0f, 0.0f};
constexpr Vector2 kRestOffset{200, 390};
constexpr Vector2 kRingSize{300, 300};
constexpr Vector2 kKnobSize{130, 130};
// The touch area travels with the surface to every press, so it reaches this
// far on each side of the surface: from any point on screen it still covers the
// widest screen.
constexpr float kTouchReach = 8192;

}  // namespace

FixedJoystick* BuildDragSurface(Engine& engine, Transform& canvas) {
  Engine::BuildScope scope(engine);
  GameObject* rest = engine.CreateGameObject("JoystickRest", &canvas);
  RectTransform& restRect = ui::Place(*rest, kRestAnchor, kRingSize, kRestOffset);

  GameObject* surface = engine.CreateGameObject("FixedJoystick", &canvas);
  ui::Place(*surface, kRestAnchor, {2 * kTouchReach, 2 * kTouchReach}, kRestOffset);
  auto* touch = surface->AddComponent<Image>();
  touch->color = {1, 1, 1, 0};  // seen by the pointer only

  Image* ring = ui::AddImage(engine, surface->transform(), "Background",
                             "art/ui/joystick_background.svg", {0.5f, 0.5f}, kRingSize);
  ring->raycastTarget = false;
  Image* knob = ui::AddImage(engine, ring->transform(), "Handle", "art/ui/joystick_handle.svg",
                             {0.5f, 0.5f}, kKnobSize);
  knob->raycastTarget = false;

  auto* joystick = surface->AddComponent<FixedJoystick>();
  joystick->background = &ring->rectTransform();
  joystick->handle = &knob->rectTransform();
  joystick->rect = &restRect;
  joystick->joyStick = &ring->rectTransform();
  return joystick;
}

}  // namespace wrapple
