/*
 * Drives the character through one level: start-up, per-frame forwarding to the hand, and the path
 * from a finishing animation to the result popup. OnStart subscribes to the skeleton's completion
 * event and records the standing position that Result later returns to. Result plays a finishing
 * animation; when it completes, Complete switches to the held animation and starts a delayed call
 * to onResultDisplay. The two halves share posTemp, so Result must run before Complete.
 */
#include "game/char_controller.h"

#include "engine/animation/animator.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/log.h"
#include "hand/hand_control.h"

namespace wrapple {

namespace {

// The finishing animation that completed, and the held one that follows it.
struct HeldResult {
  const char* finishing;
  const char* held;
  bool loop;
  bool win;
};

// No held name is also a finishing name, so the end of a held animation matches no row and cannot
// open the popup twice.
constexpr HeldResult kHeldResults[] = {
    {"finishToLose1", "lose1", false, false},
    {"finishToLose2", "lose2", false, false},
    {"finishToWin", "win", true, true},
};

}  // namespace

void CharController::Awake() {
  if (hand) hand->OnAwake();
}

void CharController::OnStart() {
  if (sa) {
    // A replayed level starts the character again: the handler must still run once per end.
    sa->state().complete.Remove(*this);
    sa->state().complete.Add(*this, [this](TrackEntry& entry) { Complete(entry); });
  } else {
    Debug::LogWarning("Character '" + gameObject().name + "' has no skeleton to animate");
  }
  PlayAnim("idle", true);
  for (GameObject* o : objectDisable)
    if (o && o->name == "CanvasIdea") animIdea = o->GetComponent<Animator>();
  if (hand) hand->OnStart();
  if (sa) {
    Vector3 p = sa->transform().position();
    // Taken as a world position, because Result puts it back with SetPosition.
    originPosAnimChar = {p.x, p.y};
  }
  if (effectAfterLose) effectAfterLose->SetActive(false);
}

void CharController::OnUpdate(float deltaTime) {
  if (hand) hand->OnUpdate(deltaTime);
}

void CharController::OnFixedUpdate(float deltaTime) {
  if (hand) hand->OnFixedUpdate(deltaTime);
}

void CharController::PlayAnim(const std::string& nameAnim, bool loop) {
  if (sa) sa->state().SetAnimation(0, nameAnim, loop);
}

void CharController::Result(const std::string& nameAnim, bool loop) {
  if (sa) {
    Transform& t = sa->transform();
    t.SetPosition({originPosAnimChar.x, originPosAnimChar.y, 0});
    // Read back after the move, since the local position depends on the parent. The z of -0.1
    // takes effect only when SetPosSaAfterResult applies posTemp.
    posTemp = {t.localPosition().x, t.localPosition().y, -0.1f};
  }
  PlayAnim(nameAnim, loop);
  for (GameObject* o : objectDisable)
    if (o) o->SetActive(false);
  if (effectAfterLose && nameAnim.find("finishToLose") != std::string::npos)
    effectAfterLose->SetActive(true);
}

void CharController::PlayCloseIdea() {
  if (animIdea) animIdea->Play("canvasideaclose");
}

void CharController::Complete(TrackEntry& trackEntry) {
  // For example, the end of "finishToWin" starts "win" looping, and one second later
  // onResultDisplay gets true.
  for (const HeldResult& r : kHeldResults) {
    if (trackEntry.animationName() != r.finishing) continue;
    SetPosSaAfterResult();
    PlayAnim(r.held, r.loop);
    StartCoroutine(delayDisplayPanelResult(r.win));
    return;
  }
}

void CharController::SetPosSaAfterResult() {
  if (sa) sa->transform().SetLocalPosition(posTemp);
}

Routine CharController::delayDisplayPanelResult(bool win) {
  co_await WaitForSeconds(1);
  if (onResultDisplay) onResultDisplay(win);
}

}  // namespace wrapple
