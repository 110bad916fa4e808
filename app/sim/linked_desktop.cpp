/*
 * Implements the HeadlessDesktop interface by forwarding straight to the backend's screenshot
 * function and SDL picture decoder, with no loading step.
 */
#include "app/sim/linked_desktop.h"

#include "desktop/screenshot.h"
#include "desktop/sdl_image_decoder.h"

namespace wrapple {

namespace {

class Linked final : public HeadlessDesktop {
 public:
  bool RenderToPng(Engine& engine, int width, int height, const std::string& path) const override {
    return wrapple::RenderToPng(engine, width, height, path);
  }
  std::shared_ptr<const ImageDecoder> MakeImageDecoder() const override {
    return std::make_shared<SdlImageDecoder>();
  }
};

}  // namespace

const HeadlessDesktop& LinkedDesktop() {
  // Built on the first call; callers share this one stateless object.
  static const Linked desktop;
  return desktop;
}

}  // namespace wrapple
