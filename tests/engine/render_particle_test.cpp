/*
 * Checks the bursts of a particle effect: when they start, where, how they fade, and which random
 * numbers they use. Helpers build an engine with a chosen seed and an effect that is either still
 * switched off or running without a burst. The tests then trigger bursts by activating the object
 * or by calling Play, advance time with Frame, and read the particles back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/render/particle_effect.h"

namespace wrapple {
namespace {

class ParticleEffectTest : public ::testing::Test {
 protected:
  static std::unique_ptr<Engine> MakeEngine(std::uint64_t seed) {
    EngineOptions options;
    options.seed = seed;
    return std::make_unique<Engine>(options);
  }
  // Switched off, as a scene keeps its hit effect until it is needed.
  static ParticleEffect* MakeEffect(Engine& engine) {
    GameObject* o = engine.CreateGameObject("particle_Ex");
    // Switched off before the component is added, so that adding it does not start a burst.
    o->SetActive(false);
    auto* effect = o->AddComponent<ParticleEffect>();
    effect->lifetime = 0.5f;
    return effect;
  }
  static ParticleEffect* MakeRunningEffect(Engine& engine) {
    ParticleEffect* effect = MakeEffect(engine);
    // Must be cleared before the object is activated; otherwise activation would add a burst of
    // its own and upset the counts in the tests.
    effect->playOnEnable = false;
    effect->gameObject().SetActive(true);
    return effect;
  }
  static std::vector<Vector3> Positions(const ParticleEffect& effect) {
    std::vector<Vector3> out;
    for (const auto& p : effect.particles()) out.push_back(p.position);
    return out;
  }
};

TEST_F(ParticleEffectTest, SwitchingOnBurstsWhereTheObjectStandsAndFadesOut) {
  auto engine = MakeEngine(7);
  ParticleEffect* effect = MakeEffect(*engine);
  engine->Frame(1.0 / 60);
  EXPECT_FALSE(effect->isPlaying());

  effect->transform().SetLocalPosition({2, -1, 0});
  effect->gameObject().SetActive(true);
  ASSERT_EQ(static_cast<int>(effect->particles().size()), effect->count);
  // No frame has run since the burst, so the particles have not moved from the object's position
  // yet.
  for (const auto& p : effect->particles()) EXPECT_EQ(p.position, (Vector3{2, -1, 0}));

  engine->Frame(0.1);
  // 0.1 s is a fifth of the 0.5 s lifetime, which leaves an alpha of 1 - 0.1 / 0.5 = 0.8.
  float alpha = effect->ColorOf(effect->particles()[0]).a;
  EXPECT_NEAR(alpha, 0.8f, 1e-3f);
  for (const auto& p : effect->particles())
    EXPECT_GT((p.position - Vector3{2, -1, 0}).magnitude(), 0.1f);

  // Five more steps bring the age to 0.6 s, past the lifetime.
  for (int i = 0; i < 5; ++i) engine->Frame(0.1);
  EXPECT_FALSE(effect->isPlaying());
}

TEST_F(ParticleEffectTest, TheSameSeedGivesTheSameBurst) {
  auto a = MakeEngine(42), b = MakeEngine(42), other = MakeEngine(43);
  std::vector<std::vector<Vector3>> bursts;
  for (Engine* engine : {a.get(), b.get(), other.get()}) {
    ParticleEffect* effect = MakeRunningEffect(*engine);
    effect->Play({0, 0, 0});
    // Particles start at the point given to Play, so without this step the positions would match
    // whatever the seed.
    engine->Frame(0.05);
    bursts.push_back(Positions(*effect));
  }
  EXPECT_EQ(bursts[0], bursts[1]);
  EXPECT_NE(bursts[0], bursts[2]);
}

TEST_F(ParticleEffectTest, AnotherPlayAddsABurstAtItsPoint) {
  auto engine = MakeEngine(1);
  ParticleEffect* effect = MakeRunningEffect(*engine);
  EXPECT_FALSE(effect->isPlaying());
  effect->Play({0, 0, 0});
  effect->Play({5, 5, 0});
  ASSERT_EQ(static_cast<int>(effect->particles().size()), 2 * effect->count);
  // The later burst is appended, so the last particle belongs to it.
  EXPECT_EQ(effect->particles().back().position, (Vector3{5, 5, 0}));
}

// A burst that only decorates draws from its own generator: the game's draws after it are the
// ones it would have made without it, and the burst repeats with its seed.
TEST_F(ParticleEffectTest, AnOwnGeneratorLeavesTheGamesDrawsAlone) {
  auto with = MakeEngine(3), without = MakeEngine(3);
  ParticleEffect* burst = MakeRunningEffect(*with);
  burst->UseOwnRandom(22);
  burst->Play();
  burst->Play();
  EXPECT_EQ(burst->particles().size(), 2u * static_cast<std::size_t>(burst->count));
  // Both engines were seeded with 3. Had the two bursts drawn from the engine's generator, this
  // next draw would be expected to differ.
  EXPECT_EQ(with->random().Range(0, 1000000), without->random().Range(0, 1000000));

  auto again = MakeEngine(9);
  ParticleEffect* same = MakeRunningEffect(*again);
  same->UseOwnRandom(22);
  same->Play();
  same->Play();
  // The engine seeds differ (9 and 3), so equal velocities must come from the shared own seed 22.
  // Both effects played twice, which lines the indices up.
  for (std::size_t i = 0; i < same->particles().size(); ++i)
    EXPECT_EQ(same->particles()[i].velocity, burst->particles()[i].velocity);
}

}  // namespace
}  // namespace wrapple
