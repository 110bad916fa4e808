#pragma once

#include <string>

#include "engine/math.h"

namespace wrapple {

class BouderMoreGame;
class Engine;
class MoreGamePanel;
class Transform;

namespace ui {

// The size of a cross-promotion cell in design units: an icon with the game's name under it.
inline constexpr Vector2 kMoreGameCell{210, 270};

// A cell in its frame at `anchor` of `parent`, its button bound to `operation` ("BtnClick" for
// a panel cell, with its position as the argument; "BtnMoreGame" for a single cell).
BouderMoreGame* AddMoreGameCell(Engine& engine, Transform& parent, const std::string& name,
                                Vector2 anchor, Vector2 offset, const std::string& operation,
                                const std::string& argument = {});

// The cross-promotion row with its title and `cells` cells, hidden, centred on `anchor`.
MoreGamePanel* AddMoreGamePanel(Engine& engine, Transform& parent, Vector2 anchor, Vector2 offset,
                                int cells);

}  // namespace ui
}  // namespace wrapple
