/*
 * Converts between screen pixels and world positions for an orthographic view, and picks the
 * camera to look through. Both conversions use one scale, world units per pixel, and are centred
 * on the camera's transform, so up to rounding they undo each other while that scale is not zero.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/engine.h"

namespace wrapple {

int Camera::pixelWidth() const {
  return std::max(engine().application().screenWidth, 1);
}

int Camera::pixelHeight() const {
  return std::max(engine().application().screenHeight, 1);
}

float Camera::aspect() const {
  return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

// Height alone sets the scale, so a wider screen shows more world. At size 5 and 600 pixels high,
// a pixel is 10 / 600 units.
float Camera::UnitsPerPixel() const {
  return 2.0f * orthographicSize / static_cast<float>(pixelHeight());
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  float upp = UnitsPerPixel();
  Vector3 local{(screen.x - pixelWidth() * 0.5f) * upp, (screen.y - pixelHeight() * 0.5f) * upp,
                screen.z};
  return transform().position() + transform().rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 local = transform().rotation().Inverse() * (world - transform().position());
  float upp = UnitsPerPixel();
  // A zero size sees nothing; keep the centre rather than divide by zero.
  if (upp == 0) return {pixelWidth() * 0.5f, pixelHeight() * 0.5f, local.z};
  return {local.x / upp + pixelWidth() * 0.5f, local.y / upp + pixelHeight() * 0.5f, local.z};
}

Camera* Camera::main() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? Main(*engine) : nullptr;
}

Camera* Camera::Main(const Engine& engine) {
  Camera* any = nullptr;
  for (GameObject* object : engine.cameraObjects()) {
    if (object->destroyed() || !object->activeInHierarchy()) continue;
    auto* camera = object->GetComponent<Camera>();
    if (!camera || !camera->enabled()) continue;
    if (object->CompareTag("MainCamera")) return camera;
    // Kept only as a fallback: a tagged camera later in the list still wins.
    if (!any) any = camera;
  }
  return any;
}

}  // namespace wrapple
