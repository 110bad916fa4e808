#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace wrapple {

class Collider;
class FixedJoystick;
class HandLevel;
class MeshRenderer;
class MusicController;
class Rope;
class SpriteRenderer;

// The stretching hand at the end of the character's arm. It has no engine calls of its own for
// frames and physics steps: the character drives it through the On... calls, so it runs only
// while the level runs. It steers after the finger, catches goals, winds the arm back on
// release and reports the level's outcome.
class HandControl : public Component {
 public:
  static constexpr Color kCyan{0, 1, 1, 1};
  static constexpr Color kPureRed{1, 0, 0, 1};

  Rope* _ropeEntity = nullptr;
  GameObject* hand = nullptr;  // the visible hand; turned while steering and homing
  FixedJoystick* joystick = nullptr;
  static Ref<HandControl> instance;
  Collider* box = nullptr;  // solid while steering, a trigger once the return begins
  bool isMovePointStart = false;
  HandLevel* _levelmanager = nullptr;  // the level the hand plays in
  MeshRenderer* ropeLite = nullptr;
  GameObject* posOriginal = nullptr;  // caught goals hang here
  GameObject* hero = nullptr;
  GameObject* backEnd = nullptr;  // carries the character back after a "WinObj2" catch
  Color colorRed{1, 0.5f, 0, 1};
  Color colorHand{249 / 255.0f, 197 / 255.0f, 155 / 255.0f, 1};
  MusicController* soundController = nullptr;
  Vector2 originHand;
  Ref<GameObject> childOfHand;
  bool dropChildOfHand = false;
  int maxPiece = 0;
  SpriteRenderer* spHand = nullptr;  // the hand's skin, set by the shop
  bool handGetBack = false;
  Vector3 posEnd;
  float rotationOffset = 0;
  float angle = 0;
  GameObject* pivot = nullptr;
  Vector3 mousePos, objectPos, targetPos;
  Ref<GameObject> currentObj;
  int countCatch = 0;
  // How far the hand's picture reaches from its centre, world units: the hand is steered no
  // closer than this to the edges of the camera's view.
  float handRadius = 0;

  // The current hand is known from creation on; the drag surface and the arm read it.
  void Awake() override { instance = MakeRef(this); }
  virtual void OnAwake();
  virtual void OnStart();
  virtual void OnUpdate(float deltaTime);
  virtual void OnFixedUpdate(float deltaTime);
  void RotateHand(float deltaTime);
  void RotatePlayer(float deltaTime);
  int CountRopePieces() const;
  void ClearAllRope();
  // An arm at its piece limit: its bends go and the hand jumps back to where it started.
  void ResetArm();
  void SetJoystick(FixedJoystick* _joystick) { joystick = _joystick; }

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnCollisionEnter(Collision& collision) override;

  // What the arm's length asks for this step: a new colour, or a reset of its bends.
  struct ArmStep {
    std::optional<Color> color;
    bool reset = false;
  };
  static ArmStep StepArm(int pieces, int maxPiece, Color current, Color normal, Color warning);

  // The arm's current colour (the colour of its material).
  Color ArmColor() const;
  // Colours count as equal when their squared distance is tiny.
  static bool SameColor(Color a, Color b);

 private:
  void SetArmColor(Color color);
  void ReleaseStep(float deltaTime);
  void BeginReturn();
  void UpdateArmColor();
  // The nearest point to `target` where the whole hand is in the camera's view.
  Vector3 InsideView(Vector3 target) const;
  // Hangs a caught goal at the holding point, beside those caught before it.
  void Hold(GameObject& goal);
  Vector3 HeldAt(const GameObject& goal) const;
  Color armColor_;  // kept for an arm without renderer or rope
  // Every goal caught, first catch first: all of them travel home with the hand.
  std::vector<Ref<GameObject>> caught_;
  // After a goal that carries the character: the character is home, and the arm now winds in
  // from the hand's end, then the hand comes to rest beside the character.
  bool armWindsHome_ = false;
  bool armWound_ = false;
  Vector3 restFromShoulder_;  // where the hand rests, seen from the arm's shoulder end
};

}  // namespace wrapple
