#pragma once

namespace wrapple {

class Engine;
class Transform;

// A service of the engine that takes part in the frame (physics, UI events, audio...).
// Created on first use by Engine::GetSystem<T>(), destroyed with the engine, called in the
// order the systems were created.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Before the frame's physics steps and Update: deliver input.
  virtual void OnFrameStart(Engine& /*engine*/) {}
  // After every component's FixedUpdate in one physics step: move bodies, report contacts.
  virtual void OnFixedStep(Engine& /*engine*/, double /*dt*/) {}
  // After Update and the routines, before destroys and scene switches.
  virtual void OnFrameEnd(Engine& /*engine*/) {}
  // A watched transform (see Transform::Watch), or one above it, moved; only the system set
  // with Engine::SetPoseWatcher hears it.
  virtual void OnTransformMoved(Transform& /*transform*/) {}
};

}  // namespace wrapple
