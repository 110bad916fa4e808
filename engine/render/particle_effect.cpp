/*
 * Throws out bursts of dots that spread, slow down and fade. Play adds to whatever is still
 * flying, Update moves and ages the dots and drops those that reach their lifetime, and ColorOf
 * works out the fade from age when asked.
 */
#include "engine/render/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace wrapple {

void ParticleEffect::Play() {
  Play(transform().position());
}

void ParticleEffect::Play(Vector3 point) {
  constexpr float kTwoPi = 6.28318530718f;
  Random& random = ownRandom_ ? *ownRandom_ : engine().random();
  for (int i = 0; i < count; ++i) {
    float angle = random.Range(0.0f, kTwoPi);
    float speed = random.Range(minSpeed, maxSpeed);
    particles_.push_back({point, Vector3{std::cos(angle), std::sin(angle), 0} * speed, 0});
  }
}

Color ParticleEffect::ColorOf(const Particle& particle) const {
  // Fades linearly: at age 0.5 of a lifetime of 2, 0.75 of the alpha is left.
  float left = lifetime > 0 ? std::clamp(1.0f - particle.age / lifetime, 0.0f, 1.0f) : 0.0f;
  Color c = Multiply(color, materialColor());
  c.a *= left;
  return c;
}

void ParticleEffect::OnEnable() {
  if (playOnEnable) Play();
}

void ParticleEffect::Update() {
  float dt = static_cast<float>(engine().time().deltaTime);
  // The dots slow down as they spread: a pop rather than a spray.
  float keep = std::max(0.0f, 1.0f - 3.0f * dt);
  // A 0.1 s frame keeps 0.7 of the speed. Without the clamp at 0, a frame longer than a third of a
  // second would turn the dots back.
  for (Particle& p : particles_) {
    p.age += dt;
    p.position += p.velocity * dt;
    p.velocity = p.velocity * keep;
  }
  std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
}

}  // namespace wrapple
