/*
 * Counts down to a shot, then moves the projectile to pointStart, shows it and disarms until
 * canShot is set again; the first wait is half of timeDelayShot.
 */
#include "game/object_shot.h"

#include "game/object_lose.h"

namespace wrapple {

void ObjectShot::OnStart() {
  if (objectLost) objectLost->gameObject().SetActive(false);
  canShot = true;
  timedelay = timeDelayShot * 0.5f;
}

void ObjectShot::OnUpdate(float deltaTime) {
  if (!canShot || !objectLost || !pointStart) return;
  timedelay -= deltaTime;
  if (timedelay > 0) return;
  objectLost->transform().SetPosition(pointStart->position());
  objectLost->gameObject().SetActive(true);
  canShot = false;
  timedelay = timeDelayShot;
}

}  // namespace wrapple
