#pragma once

#include <string>

namespace wrapple {

class Engine;

// Draws the game as it stands into a width x height picture with SDL's software renderer and
// writes it as a PNG. Needs no display. For the call the application's screen size is
// width x height, so the camera and the UI lay out for the picture. False, with a log line,
// when the picture cannot be made or written.
bool RenderToPng(Engine& engine, int width, int height, const std::string& path);

}  // namespace wrapple
