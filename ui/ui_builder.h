#pragma once

#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace wrapple {

// Small helpers for building screens and popups in code, in the 1080x1920 design space.
namespace ui {

// A rect stretched over its parent.
RectTransform& Stretch(GameObject& object);
// A rect of a fixed size at a point of its parent (0..1 on each axis), moved by `offset`.
RectTransform& Place(GameObject& object, Vector2 anchor, Vector2 size, Vector2 offset = {});

GameObject* Canvas(Engine& engine);
Image* AddImage(Engine& engine, Transform& parent, const std::string& name,
                const std::string& sprite, Vector2 anchor, Vector2 size, Vector2 offset = {});
// A label; with a term it is translated (and kept translated on a language change).
Text* AddText(Engine& engine, Transform& parent, const std::string& name, const std::string& term,
              int fontSize, Color color, Vector2 anchor, Vector2 size, Vector2 offset = {});
// A button with a picture and a translated caption, bound to the named operation.
Button* AddButton(Engine& engine, Transform& parent, const std::string& name,
                  const std::string& sprite, const std::string& captionTerm, Vector2 anchor,
                  Vector2 size, Vector2 offset, const std::string& operation,
                  std::function<void()> handler, const std::string& argument = {});

// The game's name, large and shadowed, at `anchor` of a full-screen panel.
void AddGameTitle(Engine& engine, Transform& parent, Vector2 anchor = {0.5f, 0.72f});

}  // namespace ui
}  // namespace wrapple
