#pragma once

#include <optional>
#include <string_view>

namespace wrapple {

// How a value moves from one key to the next: the shape of progress over a segment.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InSine, OutSine, InOutSine };

// Eased progress for t in [0, 1] (t is clamped first).
float ApplyEase(Ease ease, float t);

// "linear", "inQuad", "outQuad", "inOutQuad", "inSine", "outSine", "inOutSine"; none otherwise.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace wrapple
