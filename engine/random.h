#pragma once

#include <cstdint>
#include <random>

namespace wrapple {

// The game's one random generator. Seeded once per run; the headless runner seeds it from the
// scenario so that runs repeat exactly. The mapping to ranges is our own so that it is the same
// with every standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
  void Seed(std::uint64_t seed) { gen_.seed(seed); }

  // [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // [min, max]
  float Range(float min, float max) { return min + (max - min) * value(); }
  // [0, 1]
  float value() { return static_cast<float>(static_cast<double>(gen_() >> 11) * 0x1.0p-53); }

 private:
  std::mt19937_64 gen_;
};

inline int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(gen_() % span));
}

}  // namespace wrapple
