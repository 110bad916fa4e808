#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace wrapple {

// A sound ready to play: mono float samples in -1..1. Clips are shared and never change once
// made, so a backend may keep converted copies keyed by the clip.
//
// A clip made from a recipe knows its length at once and makes its samples only when they are
// first asked for, by whichever thread asks: the game's clock and its trace need the length
// alone, so a run without a sound device never synthesizes anything, and a worker can make the
// samples while the first frames are drawn.
class AudioClip {
 public:
  using Maker = std::function<std::vector<float>()>;

  AudioClip(std::string name, int frequency, std::vector<float> samples)
      : name_(std::move(name)),
        frequency_(frequency > 0 ? frequency : 1),
        count_(samples.size()),
        samples_(std::move(samples)),
        made_(true) {}
  // `make` must return exactly `sampleCount` samples.
  AudioClip(std::string name, int frequency, std::size_t sampleCount, Maker make)
      : name_(std::move(name)),
        frequency_(frequency > 0 ? frequency : 1),
        count_(sampleCount),
        make_(std::move(make)) {}
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  int frequency() const { return frequency_; }  // samples per second
  std::size_t sampleCount() const { return count_; }
  double length() const { return static_cast<double>(count_) / frequency_; }
  // Makes them on the first call, or waits for the thread making them; safe from any thread.
  const std::vector<float>& samples() const;
  // Whether samples() would return at once.
  bool made() const { return made_.load(std::memory_order_acquire); }

 private:
  void Make() const;

  std::string name_;
  int frequency_;
  std::size_t count_;
  mutable std::vector<float> samples_;
  mutable Maker make_;
  mutable std::once_flag once_;
  mutable std::atomic<bool> made_{false};
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace wrapple
