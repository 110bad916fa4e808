#pragma once

// Skeleton files are JSON, in content/ (loaded by path without the ".json" ending):
//
// {
//   "bones": [
//     { "name": "root" },
//     { "name": "arm", "parent": "root", "x": 0.2, "y": 1.1, "rotation": 15,
//       "scaleX": 1, "scaleY": 1 }
//   ],
//   "slots": [
//     { "name": "head", "bone": "root", "attachment": "head", "color": [1, 1, 1, 1],
//       "attachments": {
//         "head": { "sprite": "art/char/head", "x": 0, "y": 1.6, "rotation": 0,
//                   "scaleX": 1, "scaleY": 1 },
//         "headSad": { "sprite": "art/char/head_sad", "y": 1.6 } } }
//   ],
//   "animations": {
//     "idle": {
//       "duration": 1.2,
//       "bones": { "arm": {
//         "rotate": [ { "time": 0, "value": 0, "ease": "inOutSine" },
//                     { "time": 0.6, "value": 10 } ],
//         "translate": [ { "time": 0, "x": 0, "y": 0 } ],
//         "scale": [ { "time": 0, "x": 1, "y": 1 } ] } },
//       "slots": { "head": [ { "time": 0.6, "attachment": "headSad" },
//                            { "time": 1.0, "attachment": null } ] } }
//   }
// }
//
// World units, degrees counter-clockwise, seconds. Bones come parents first; slots come in draw
// order, back to front, and name the attachment they start with (none when left out or null).
// Rotation and translation keys add to a bone's setup pose and scale keys multiply it; eases
// are those of EaseFromName and shape the way to the next key. An attachment key switches the
// slot when the animation passes it, so an attachment set by code stays until the animation
// next keys that slot. An animation lasts until its last key, or "duration" when longer.
// Members left out take the values shown as defaults above (0, scale 1, white, linear).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/float_curve.h"
#include "engine/math.h"

namespace wrapple {

class Resources;

struct BoneData {
  std::string name;
  int parent = -1;  // index of a bone listed earlier
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

// A picture hung on a slot, placed relative to the slot's bone.
struct SkeletonAttachment {
  std::string name;
  std::string sprite;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
  std::string name;
  int bone = 0;
  std::string attachment;  // at setup; empty: none
  Color color;
  std::map<std::string, SkeletonAttachment> attachments;
};

struct BoneTimeline {
  int bone = 0;
  FloatCurve rotate, translateX, translateY, scaleX, scaleY;
};

struct AttachmentKey {
  double time = 0;
  std::string attachment;  // empty: clear the slot
};

struct AttachmentTimeline {
  int slot = 0;
  std::vector<AttachmentKey> keys;  // sorted by time
};

struct SkeletonClip {
  std::string name;
  double duration = 0;
  std::vector<BoneTimeline> bones;
  std::vector<AttachmentTimeline> slots;
};

// The shared, read-only description of a skeleton: its bones, slots, attachments and animations.
class SkeletonData {
 public:
  // Bad data gives an empty skeleton and an error log line naming `source` and the fault.
  static std::shared_ptr<const SkeletonData> Parse(const std::string& json,
                                                   const std::string& source);
  // A missing file is reported the same way. A file read without fault is read once per engine
  // (kept by `resources` while its text stays the same).
  static std::shared_ptr<const SkeletonData> Load(const Resources& resources,
                                                  const std::string& path);

  std::string source;  // where it came from, for log lines
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<SkeletonClip> animations;

  const SkeletonClip* FindAnimation(const std::string& name) const;
  int FindBone(const std::string& name) const;  // -1 when there is none
  int FindSlot(const std::string& name) const;  // -1 when there is none
 private:
  // Parse, telling whether the text was read without fault.
  static std::shared_ptr<const SkeletonData> Read(const std::string& json,
                                                  const std::string& source, bool& read);
};

}  // namespace wrapple
