/*
 * Gives components typed settings from the map and resolves references between built objects. The
 * value getters rely on Typed, which returns a pointer to the stored value or null, leaving each
 * getter to choose between value and fallback. An object reference is stored as an id, so
 * GetObject climbs to the level's root and searches down from there.
 */
#include "game/map_properties.h"

#include <sstream>

#include "engine/log.h"

namespace wrapple {

namespace {

template <class T>
std::string Text(const T& value) {
  std::ostringstream out;
  // With boolalpha a bool fallback appears in the warning as "true" or "false", not 1 or 0.
  out << std::boolalpha << value;
  return out.str();
}

}  // namespace

// The result points into `properties`, so it must not be kept past a change to that entry.
template <class T>
const T* MapProperties::Typed(const std::string& name, const char* wanted,
                              const std::string& fallback) const {
  auto it = properties.find(name);
  if (it == properties.end()) return nullptr;
  if (const T* v = std::get_if<T>(&it->second)) return v;
  Debug::LogWarning("'" + gameObject().name + "' (map object " + std::to_string(mapId) +
                    "): property '" + name + "' is " + PropertyTypeName(it->second) + ", not " +
                    wanted + "; using " + fallback);
  return nullptr;
}

float MapProperties::GetFloat(const std::string& name, float fallback) const {
  auto it = properties.find(name);
  // Integers are taken before Typed sees them, because it would warn and discard the value.
  if (it != properties.end())
    if (const int* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
  const float* v = Typed<float>(name, "float", Text(fallback));
  return v ? *v : fallback;
}

int MapProperties::GetInt(const std::string& name, int fallback) const {
  const int* v = Typed<int>(name, "int", Text(fallback));
  return v ? *v : fallback;
}

bool MapProperties::GetBool(const std::string& name, bool fallback) const {
  const bool* v = Typed<bool>(name, "bool", Text(fallback));
  return v ? *v : fallback;
}

std::string MapProperties::GetString(const std::string& name, const std::string& fallback) const {
  const std::string* v = Typed<std::string>(name, "string", "'" + fallback + "'");
  return v ? *v : fallback;
}

int MapProperties::GetObjectRef(const std::string& name, int fallback) const {
  const ObjectRef* v = Typed<ObjectRef>(name, "object", Text(fallback));
  return v ? v->id : fallback;
}

GameObject* MapProperties::GetObject(const std::string& name) const {
  int id = GetObjectRef(name, 0);
  if (id == 0) return nullptr;
  // The level's root is the nearest ancestor carrying the map's own properties.
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* p = t->gameObject().GetComponent<MapProperties>(); p && p->mapId == 0)
      return FindInLevel(t->gameObject(), id);
  return nullptr;
}

// Searches depth first, testing an object before its children, and returns the first match.
// Rejecting ids below 1 keeps 0, which marks the root, from matching it.
GameObject* MapProperties::FindInLevel(GameObject& levelRoot, int id) {
  if (id <= 0) return nullptr;
  if (auto* p = levelRoot.GetComponent<MapProperties>(); p && p->mapId == id) return &levelRoot;
  for (Transform* child : levelRoot.transform().children())
    if (GameObject* found = FindInLevel(child->gameObject(), id)) return found;
  return nullptr;
}

}  // namespace wrapple
