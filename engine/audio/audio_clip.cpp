#include "engine/audio/audio_clip.h"

#include "engine/check.h"

namespace wrapple {

const std::vector<float>& AudioClip::samples() const {
  if (!made()) std::call_once(once_, [this] { Make(); });
  return samples_;
}

void AudioClip::Make() const {
  std::vector<float> made = make_ ? make_() : std::vector<float>{};
  WRAPPLE_ASSERT(made.size() == count_, "AudioClip: the recipe made another length than it said");
  // The length the game has been counting with wins.
  made.resize(count_);
  samples_ = std::move(made);
  make_ = nullptr;
  made_.store(true, std::memory_order_release);
}

}  // namespace wrapple
