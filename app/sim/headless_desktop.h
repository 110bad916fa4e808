#pragma once

#include <memory>
#include <string>

namespace wrapple {

class Engine;
class ImageDecoder;

// What the headless runner asks of the desktop backend: pictures of the game for the
// screenshot steps, and a decoder for downloaded pictures. Programs that link the backend hand
// it over directly; wrapple-sim loads it only when a run first needs it, so a run that takes no
// pictures starts without SDL.
class HeadlessDesktop {
 public:
  virtual ~HeadlessDesktop() = default;
  // Draws the game into a width x height PNG at `path`; false, with a log line, when it cannot.
  virtual bool RenderToPng(Engine& engine, int width, int height,
                           const std::string& path) const = 0;
  virtual std::shared_ptr<const ImageDecoder> MakeImageDecoder() const = 0;
};

}  // namespace wrapple
