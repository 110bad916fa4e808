#pragma once

namespace wrapple {

class Engine;

// Registers the template "Character": the level's figure with its skeleton, idea bubble and
// hand, standing with its feet at the object's origin, about 2.5 units tall.
void RegisterCharacterTemplate(Engine& engine);

}  // namespace wrapple
