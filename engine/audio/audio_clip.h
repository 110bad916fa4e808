#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wrapple {

// A sound ready to play: mono float samples in -1..1. Clips are shared and never change once
// built, so a backend may keep converted copies keyed by the clip.
class AudioClip {
 public:
  AudioClip(std::string name, int frequency, std::vector<float> samples)
      : name_(std::move(name)),
        frequency_(frequency > 0 ? frequency : 1),
        samples_(std::move(samples)) {}

  const std::string& name() const { return name_; }
  int frequency() const { return frequency_; }  // samples per second
  const std::vector<float>& samples() const { return samples_; }
  double length() const { return static_cast<double>(samples_.size()) / frequency_; }

 private:
  std::string name_;
  int frequency_;
  std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace wrapple
