/*
 * Turns skeleton JSON into checked, shared SkeletonData. Load asks the resources for an already
 * parsed copy, then hands the text to Read, which tries the plain parser first and the JSON
 * library second. Both trees go through the same templated readers: bones, then slots, then
 * animations, since each refers by index to what was read before. A reader throws at the first
 * fault, and the library path turns that into a log line and an empty skeleton, so callers get an
 * object either way.
 */
#include "engine/animation/skeleton_data.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/json_input.h"
#include "engine/log.h"
#include "engine/plain_json.h"
#include "engine/resources.h"

namespace wrapple {

namespace {

// Carries the place and kind of a fault out of the nested readers. Read answers it by trying the
// JSON library; ReadWithJsonLibrary logs its text.
struct BadData : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A member set to null counts as left out, so the readers below give it the same default. The
// overload for PlainJson keeps the same rule, which lets one template serve both kinds of tree.
const nlohmann::json* Member(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

const PlainJson* Member(const PlainJson& object, const char* key) {
  const PlainJson* v = object.Find(key);
  return v && !v->is_null() ? v : nullptr;
}

template <class json>
double Precise(const json& object, const char* key, double fallback, const std::string& where) {
  const json* v = Member(object, key);
  if (!v) return fallback;
  // A value of the wrong kind becomes NAN, so the one check below refuses it too. The FLT_MAX
  // bound keeps the cast in Number within range: 1e39 is finite as a double but too large for a
  // float.
  double d = v->is_number() ? v->template get<double>() : NAN;
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX)
    throw BadData(where + ": \"" + key + "\" is not a number");
  return d;
}

template <class json>
float Number(const json& object, const char* key, float fallback, const std::string& where) {
  return static_cast<float>(Precise(object, key, fallback, where));
}

template <class json>
double Time(const json& key, const std::string& where) {
  // A key without a time stands at 0.
  double t = Precise(key, "time", 0, where);
  if (t < 0) throw BadData(where + ": negative time");
  return t;
}

template <class json>
std::string Text(const json& object, const char* key, const std::string& where) {
  const json* v = Member(object, key);
  // Left out, null and "" all come back as empty text; the callers take that as no name, no
  // parent, no attachment or a linear ease.
  if (!v) return {};
  if (!v->is_string()) throw BadData(where + ": \"" + key + "\" is not a text");
  return v->template get<std::string>();
}

// The fault's place is put together only when there is a fault: this runs for every key.
template <class json>
const json& Expect(const json& value, typename json::value_t type, const std::string& where,
                   const char* more = "", const char* key = nullptr) {
  // Compares the exact kind, which suits arrays and objects; numbers go through Precise instead,
  // as they may be stored as more than one kind.
  if (value.type() != type) {
    std::string at = where + more;
    if (key) at += std::string(": \"") + key + "\"";
    throw BadData(at + " has the wrong kind of value");
  }
  return value;
}

// An optional member of the given kind; null when left out.
template <class json>
const json* Optional(const json& object, const char* key, typename json::value_t type,
                     const std::string& where) {
  const json* v = Member(object, key);
  if (v) Expect(*v, type, where, "", key);
  return v;
}

template <class json>
Ease EaseOf(const json& key, const std::string& where) {
  std::string name = Text(key, "ease", where);
  if (name.empty()) return Ease::Linear;
  if (auto e = EaseFromName(name)) return *e;
  throw BadData(where + ": unknown ease \"" + name + "\"");
}

template <class json>
void ReadBones(const json& root, SkeletonData& data) {
  const json* bones = Optional(root, "bones", json::value_t::array, "skeleton");
  if (!bones) return;
  for (const json& b : *bones) {
    // The position names the bone in messages until its own name is known.
    std::string where = "bone " + std::to_string(data.bones.size());
    Expect(b, json::value_t::object, where);
    BoneData bone;
    bone.name = Text(b, "name", where);
    if (bone.name.empty()) throw BadData(where + " has no name");
    where = "bone \"" + bone.name + "\"";
    // Names must be unique, because parents, slots and timelines find a bone by name and the first
    // match would hide the second.
    if (data.FindBone(bone.name) >= 0) throw BadData(where + " is listed twice");
    std::string parent = Text(b, "parent", where);
    if (!parent.empty()) {
      // Only bones already stored are searched, so a parent's index is lower than its child's.
      // That rules out cycles and a bone that is its own parent, and UpdateWorldTransform depends
      // on it.
      bone.parent = data.FindBone(parent);
      if (bone.parent < 0)
        throw BadData(where + ": parent \"" + parent + "\" is not listed before it");
    }
    bone.x = Number(b, "x", 0, where);
    bone.y = Number(b, "y", 0, where);
    bone.rotation = Number(b, "rotation", 0, where);
    bone.scaleX = Number(b, "scaleX", 1, where);
    bone.scaleY = Number(b, "scaleY", 1, where);
    data.bones.push_back(std::move(bone));
  }
}

template <class json>
Color ReadColor(const json& slot, const std::string& where) {
  const json* c = Optional(slot, "color", json::value_t::array, where);
  if (!c) return {};
  if (c->size() != 3 && c->size() != 4) throw BadData(where + ": a colour has 3 or 4 numbers");
  // Three numbers leave alpha at 1, and values are clamped: [2, 0.5, 0] becomes (1, 0.5, 0, 1).
  float v[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < c->size(); ++i) {
    if (!(*c)[i].is_number()) throw BadData(where + ": a colour has 3 or 4 numbers");
    v[i] = static_cast<float>(std::clamp((*c)[i].template get<double>(), 0.0, 1.0));
  }
  return {v[0], v[1], v[2], v[3]};
}

template <class json>
void ReadSlots(const json& root, SkeletonData& data) {
  const json* slots = Optional(root, "slots", json::value_t::array, "skeleton");
  if (!slots) return;
  for (const json& s : *slots) {
    std::string where = "slot " + std::to_string(data.slots.size());
    Expect(s, json::value_t::object, where);
    SlotData slot;
    slot.name = Text(s, "name", where);
    if (slot.name.empty()) throw BadData(where + " has no name");
    where = "slot \"" + slot.name + "\"";
    if (data.FindSlot(slot.name) >= 0) throw BadData(where + " is listed twice");
    std::string bone = Text(s, "bone", where);
    slot.bone = data.FindBone(bone);
    // The bone is required: a slot that leaves it out looks up an empty name, which no stored bone
    // has. Drawing can then use the index without a check.
    if (slot.bone < 0) throw BadData(where + ": unknown bone \"" + bone + "\"");
    slot.color = ReadColor(s, where);
    if (const json* list = Optional(s, "attachments", json::value_t::object, where)) {
      for (auto& [member, a] : list->items()) {
        const std::string name(member);
        std::string at = where + ", attachment \"" + name + "\"";
        Expect(a, json::value_t::object, at);
        SkeletonAttachment attachment;
        attachment.name = name;
        attachment.sprite = Text(a, "sprite", at);
        attachment.x = Number(a, "x", 0, at);
        attachment.y = Number(a, "y", 0, at);
        attachment.rotation = Number(a, "rotation", 0, at);
        attachment.scaleX = Number(a, "scaleX", 1, at);
        attachment.scaleY = Number(a, "scaleY", 1, at);
        slot.attachments[name] = std::move(attachment);
      }
    }
    // Checked after the attachments are read, since the starting one must be among them.
    slot.attachment = Text(s, "attachment", where);
    if (!slot.attachment.empty() && !slot.attachments.count(slot.attachment))
      throw BadData(where + ": unknown attachment \"" + slot.attachment + "\"");
    data.slots.push_back(std::move(slot));
  }
}

// Reads a list of keys into one curve per member, e.g. "x" and "y" of "translate".
template <class json>
void ReadCurves(const json& keys, const std::string& where,
                std::initializer_list<std::pair<const char*, FloatCurve*>> curves, float fallback,
                double& lastTime) {
  Expect(keys, json::value_t::array, where);
  for (const json& k : keys) {
    Expect(k, json::value_t::object, where, " key");
    double t = Time(k, where);
    Ease ease = EaseOf(k, where);
    // Every curve gets a key at this time, even if the key leaves its member out. A "translate"
    // key with only "x": 2 also puts y at 0, and a "scale" key with only "x" puts y at 1.
    for (auto& [member, curve] : curves) curve->Add({t, Number(k, member, fallback, where), ease});
    lastTime = std::max(lastTime, t);
  }
}

template <class json>
SkeletonClip ReadAnimation(const std::string& name, const json& a, const SkeletonData& data) {
  std::string where = "animation \"" + name + "\"";
  Expect(a, json::value_t::object, where);
  SkeletonClip clip;
  clip.name = name;
  // The latest key time over all of this animation's timelines; ReadCurves raises it by reference
  // and the attachment keys below raise it directly.
  double last = 0;
  if (const json* bones = Optional(a, "bones", json::value_t::object, where)) {
    for (auto& [member, t] : bones->items()) {
      const std::string boneName(member);
      std::string at = where + ", bone \"" + boneName + "\"";
      Expect(t, json::value_t::object, at);
      BoneTimeline timeline;
      timeline.bone = data.FindBone(boneName);
      if (timeline.bone < 0) throw BadData(at + " is not in the skeleton");
      // Member is enough here, as ReadCurves checks the kind itself. A channel left out leaves its
      // curves without keys.
      if (const json* k = Member(t, "rotate"))
        ReadCurves(*k, at + " rotate", {{"value", &timeline.rotate}}, 0, last);
      if (const json* k = Member(t, "translate"))
        ReadCurves(*k, at + " translate",
                   {{"x", &timeline.translateX}, {"y", &timeline.translateY}}, 0, last);
      if (const json* k = Member(t, "scale"))
        ReadCurves(*k, at + " scale", {{"x", &timeline.scaleX}, {"y", &timeline.scaleY}}, 1, last);
      clip.bones.push_back(std::move(timeline));
    }
  }
  if (const json* slots = Optional(a, "slots", json::value_t::object, where)) {
    for (auto& [member, keys] : slots->items()) {
      const std::string slotName(member);
      std::string at = where + ", slot \"" + slotName + "\"";
      AttachmentTimeline timeline;
      timeline.slot = data.FindSlot(slotName);
      if (timeline.slot < 0) throw BadData(at + " is not in the skeleton");
      Expect(keys, json::value_t::array, at);
      const SlotData& slot = data.slots[timeline.slot];
      for (const json& k : keys) {
        Expect(k, json::value_t::object, at, " key");
        // A null or missing attachment gives an empty name, which clears the slot and so skips the
        // check below.
        AttachmentKey key{Time(k, at), Text(k, "attachment", at)};
        if (!key.attachment.empty() && !slot.attachments.count(key.attachment))
          throw BadData(at + ": unknown attachment \"" + key.attachment + "\"");
        last = std::max(last, key.time);
        timeline.keys.push_back(std::move(key));
      }
      // Keys may be listed in any order in the file. The stable sort keeps those with equal times
      // in file order, so the one listed last still comes last.
      std::stable_sort(
          timeline.keys.begin(), timeline.keys.end(),
          [](const AttachmentKey& x, const AttachmentKey& y) { return x.time < y.time; });
      clip.slots.push_back(std::move(timeline));
    }
  }
  // "duration" can lengthen a clip but not cut it: with the last key at 1.0, 1.2 gives 1.2 and 0.5
  // gives 1.0. A negative value has no effect, as last starts at 0.
  clip.duration = std::max(last, Precise(a, "duration", 0, where));
  return clip;
}

// Stands in for data that could not be read: no bones, slots or animations, but still the source
// for later log lines.
std::shared_ptr<const SkeletonData> Empty(const std::string& source) {
  auto data = std::make_shared<SkeletonData>();
  data->source = source;
  return data;
}

}  // namespace

// Drops the flag that tells a faulty file from a good one; a caller sees a fault only as an empty
// skeleton and a log line.
std::shared_ptr<const SkeletonData> SkeletonData::Parse(const std::string& text,
                                                        const std::string& source) {
  bool read = false;
  return Read(text, source, read);
}

namespace {

template <class json>
void ReadInto(const json& root, SkeletonData& data) {
  // The order matters: slots look up bones, and animations look up both bones and slots by name to
  // store their indices.
  ReadBones(root, data);
  ReadSlots(root, data);
  if (const json* list = Optional(root, "animations", json::value_t::object, "skeleton"))
    for (auto& [name, a] : list->items())
      data.animations.push_back(ReadAnimation(std::string(name), a, data));
}

}  // namespace

std::shared_ptr<const SkeletonData> SkeletonData::Read(const std::string& text,
                                                       const std::string& source, bool& read) {
  // A plain file the fast way; anything it does not take, or takes but finds fault with, is read
  // again by the JSON library, which says what is wrong.
  try {
    PlainJsonDocument document;
    // Text over the size limit skips the fast way, so ParseJsonInput is the one to judge it.
    if (text.size() <= JsonInputLimits().maxBytes && document.ParseObject(text)) {
      // Made anew for each attempt, so whatever was filled in before a fault is dropped and the
      // second read starts from nothing.
      auto data = std::make_shared<SkeletonData>();
      data->source = source;
      ReadInto(document.root(), *data);
      // Set only once ReadInto has returned, so a throw leaves the decision to the second read.
      read = true;
      return data;
    }
  } catch (const std::exception&) {
  }
  return ReadWithJsonLibrary(text, source, read);
}

std::shared_ptr<const SkeletonData> SkeletonData::ParseWithJsonLibrary(const std::string& text,
                                                                       const std::string& source) {
  bool read = false;
  return ReadWithJsonLibrary(text, source, read);
}

std::shared_ptr<const SkeletonData> SkeletonData::ReadWithJsonLibrary(const std::string& text,
                                                                      const std::string& source,
                                                                      bool& read) {
  // Cleared first, so both early returns below report failure whatever the caller passed in.
  read = false;
  std::string error;
  auto parsed = ParseJsonInput(text, {}, error);
  // Text that parses but has another kind of root, such as a list, is refused here too; the
  // message then has no parser error to add.
  if (!parsed || !parsed->is_object()) {
    Debug::LogError("Skeleton " + source + " is not a JSON object; it shows nothing" +
                    (parsed ? std::string() : " (" + error + ")"));
    return Empty(source);
  }
  const nlohmann::json& root = *parsed;
  auto data = std::make_shared<SkeletonData>();
  data->source = source;
  try {
    // The first fault gives up the whole skeleton, so no half-read bones or clips reach a caller.
    ReadInto(root, *data);
  } catch (const std::exception& e) {
    // Errors of the JSON library itself land here too.
    Debug::LogError("Skeleton " + source + " is unusable (" + e.what() + "); it shows nothing");
    return Empty(source);
  }
  read = true;
  return data;
}

std::shared_ptr<const SkeletonData> SkeletonData::Load(const Resources& resources,
                                                       const std::string& path) {
  // The text is fetched even when a parsed copy is kept, because Parsed needs it to tell whether
  // that copy still matches.
  auto text = resources.LoadText(path);
  if (!text) {
    Debug::LogError("Skeleton " + path + " was not found; it shows nothing");
    return Empty(path);
  }
  // Every level builds the character again; its skeleton is read once per engine.
  const std::string key = "skeleton:" + path;
  // The cast is unchecked, so nothing but SkeletonData may be kept under a key that starts with
  // "skeleton:".
  if (auto kept = resources.Parsed(key, *text))
    return std::static_pointer_cast<const SkeletonData>(kept);
  bool read = false;
  auto data = Read(*text, path, read);
  // Only a clean read is kept. A faulty file is parsed and reported again at each load instead of
  // turning into a silent empty skeleton. The text is moved away here, after its last use.
  if (read) resources.KeepParsed(key, std::move(*text), data);
  return data;
}

const SkeletonClip* SkeletonData::FindAnimation(const std::string& name) const {
  // The pointer leads into this object's own list, so it is good only while the data is alive.
  for (const auto& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

// A linear search whose result is also the bone's index in every Skeleton built from this data.
// While ReadBones is running it sees just the bones stored so far.
int SkeletonData::FindBone(const std::string& name) const {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

// The index also fits Skeleton's slots and, as slots are stored in file order, gives the place in
// the draw order.
int SkeletonData::FindSlot(const std::string& name) const {
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace wrapple
