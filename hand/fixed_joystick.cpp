/*
 * Turns pointer presses on the drag surface into finger travel that HandControl follows. A press
 * stores the hand's position, moves the surface under the finger and runs OnDrag once; later drags
 * measure from that spot, and release puts the surface back at its rest place. HandControl reads
 * isUpMouse, direction, distanceHand and inputVector on its physics steps, so these fields are the
 * link between the two.
 */
#include "hand/fixed_joystick.h"

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "hand/drag_surface_listener.h"
#include "hand/hand_control.h"
#include "ui/music_controller.h"

namespace wrapple {

Ref<FixedJoystick> FixedJoystick::instance;

namespace {

// Where a UI rect sits on screen. The UI's world space is screen pixels, so
// this is its world position once laid out.
Vector3 ScreenPosition(Transform& t) {
  if (auto* rt = t.gameObject().GetComponent<RectTransform>()) rt->Resolve();
  return t.position();
}

Vector2 Xy(Vector3 v) {
  return {v.x, v.y};
}

}  // namespace

void FixedJoystick::Awake() {
  // A later joystick does not take over while the instance is set.
  if (!instance) instance = MakeRef(this);
  if (!_musiccontrol) _musiccontrol = MusicController::instance.get();
}

void FixedJoystick::Start() {
  if (!gameController) gameController = engine().FindObjectOfType<DragSurfaceListener>();
  if (!rect || !background || !handle)
    engine().logger().Write(LogLevel::Error,
                            "===== Drag surface '" + gameObject().name +
                                "' lacks its rest place, background or handle =====");
}

Vector2 FixedJoystick::WorldPoint(Vector2 screen) const {
  if (Camera* camera = Camera::Main(engine()))
    return Xy(camera->ScreenToWorldPoint({screen.x, screen.y, 0}));
  // A drag event calls WorldPoint twice, so the flag keeps the log to one warning.
  if (!warnedNoCamera_) {
    warnedNoCamera_ = true;
    engine().logger().Write(LogLevel::Warning,
                            "Drag surface: no main camera; finger travel is taken in pixels");
  }
  return screen;
}

void FixedJoystick::OnPointerDown(const PointerEventData& event) {
  isUpMouse = true;
  // The hand is the cursor while it is dragged.
  engine().application().capturePointer = true;
  engine().application().cursorHome.reset();
  if (_musiccontrol) _musiccontrol->SoundHandStretch();
  if (HandControl* hand = HandControl::instance.get())
    distanceHand = Xy(hand->transform().position());
  else
    engine().logger().Write(LogLevel::Warning,
                            "Drag surface pressed with no hand in the level; the hand keeps "
                            "its last press position");
  Transform& own = transform();
  // The surface must be under the finger before OnDrag, which measures from the surface's
  // position; this makes the travel start at zero.
  own.SetPosition({event.position.x, event.position.y, own.position().z});
  OnDrag(event);
  if (gameController) gameController->OnDragSurfacePressed();
}

void FixedJoystick::OnDrag(const PointerEventData& event) {
  direction = WorldPoint(event.position) - WorldPoint(Xy(ScreenPosition(transform())));
  float w = background ? background->sizeDelta.x : 0.0f;
  // With a 300-wide ring, reach is 30: a travel of 3 gives an inputVector of 0.1 and a knob offset
  // of 0.1 * 300 / 50 = 0.6. Travel beyond reach is cut to length 1. Without a background w is 0,
  // so any real travel gives a unit vector.
  float reach = w / 10;
  float length = direction.magnitude();
  if (length > reach)
    inputVector = length > 0.00001f ? direction / length : Vector2{};
  else
    inputVector = reach > 0 ? direction / reach : Vector2{};
  if (handle) handle->SetAnchoredPosition({inputVector.x * w / 50, inputVector.y * w / 50});
  ClampJoystick();
  if (gameController && isUpMouse) gameController->OnDragSurfaceDragged(direction);
}

void FixedJoystick::OnPointerUp(const PointerEventData& /*event*/) {
  // HandControl takes this as letting go and starts the return if a goal has been touched.
  isUpMouse = false;
  Application& app = engine().application();
  app.capturePointer = false;
  // The cursor comes back where the hand is.
  if (HandControl* hand = HandControl::instance.get())
    if (Camera* camera = Camera::Main(engine())) {
      Vector3 at = camera->WorldToScreenPoint(hand->transform().position());
      app.cursorHome = Vector2{at.x, at.y};
    }
  if (rect) transform().SetPosition(ScreenPosition(rect->transform()));
  // A zero inputVector stops HandControl from following, although direction keeps its last value
  // until the next drag.
  inputVector = {};
  if (handle) handle->SetAnchoredPosition({});
}

void FixedJoystick::SetUpJoystick() {
  if (joyStick && rect) joyStick->transform().SetPosition(ScreenPosition(rect->transform()));
  inputVector = {};
  if (handle) handle->SetAnchoredPosition({});
}

}  // namespace wrapple
