#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math.h"
#include "engine/random.h"
#include "engine/render/renderer.h"

namespace wrapple {

// A short burst of dots flying apart and fading out: the hit effect. Directions and speeds
// come from the engine's random generator, so a seeded run repeats the same burst. Runs in game
// time; switching the object on plays a burst where it stands.
class ParticleEffect : public Renderer {
 public:
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
  };

  int count = 14;
  float lifetime = 0.5f;  // seconds
  float minSpeed = 1.5f;  // world units per second
  float maxSpeed = 4.0f;
  float dotSize = 0.16f;  // diameter in world units
  Color color{1.0f, 0.82f, 0.25f, 1};
  bool playOnEnable = true;

  void Play();
  void Play(Vector3 point);
  // Draws from a generator of its own from now on, so that a burst that only decorates leaves
  // the game's random draws as they were.
  void UseOwnRandom(std::uint64_t seed) { ownRandom_.emplace(seed); }
  bool isPlaying() const { return !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }
  // The particle's colour now: full at its start, transparent at the end of its life.
  Color ColorOf(const Particle& particle) const;

  void OnEnable() override;
  void Update() override;

 private:
  std::vector<Particle> particles_;
  std::optional<Random> ownRandom_;
};

}  // namespace wrapple
