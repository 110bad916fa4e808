#pragma once

namespace wrapple {

class Engine;
class FixedJoystick;
class Transform;

// Builds the game scene's drag surface under `canvas`: a touch area that covers
// the whole screen, the stick (a ring with a knob) resting near the bottom
// edge, and its rest place. Controls built after it sit in front and take the
// presses on them first.
FixedJoystick* BuildDragSurface(Engine& engine, Transform& canvas);

}  // namespace wrapple
