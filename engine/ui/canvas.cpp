/*
 * Works out the UI scale from the application's screen size and a reference resolution, replacing
 * unusable values of either so that the divisions never meet zero. Results are computed afresh on
 * each call, so a changed screen size shows at once; the only state kept is the flag that limits
 * warnings.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace wrapple {

void Canvas::Awake() {
  RectTransform::Of(gameObject());
  // A canvas on screen is what the pointer talks to.
  engine().GetSystem<EventSystem>();
}

Vector2 Canvas::screenSize() const {
  const Application& app = engine().application();
  // The flag is shared with reference(), so a canvas logs one of the two warnings, once.
  if ((app.screenWidth <= 0 || app.screenHeight <= 0) && !warned_) {
    warned_ = true;
    engine().logger().Write(LogLevel::Warning,
                            "Screen size " + std::to_string(app.screenWidth) + "x" +
                                std::to_string(app.screenHeight) +
                                " is not usable; the UI lays out on a 1x1 screen");
  }
  return {static_cast<float>(std::max(app.screenWidth, 1)),
          static_cast<float>(std::max(app.screenHeight, 1))};
}

Vector2 Canvas::reference() const {
  if (referenceResolution.x > 0 && referenceResolution.y > 0) return referenceResolution;
  if (!warned_) {
    warned_ = true;
    engine().logger().Write(LogLevel::Warning, "Canvas '" + gameObject().name +
                                                   "' has no usable reference resolution; "
                                                   "using 1080x1920");
  }
  return {1080, 1920};
}

float Canvas::scaleFactor() const {
  Vector2 screen = screenSize();
  Vector2 ref = reference();
  // A 2160x1920 screen over 1080x1920 gives min(2, 1) = 1, and size() is then 2160x1920 units.
  return std::min(screen.x / ref.x, screen.y / ref.y);
}

Vector2 Canvas::size() const {
  return screenSize() / scaleFactor();
}

}  // namespace wrapple
