#pragma once

#include "engine/render/image_decoder.h"

namespace wrapple {

// Decodes downloaded pictures with SDL2_image, in the window and headless alike. Needs no
// display and no SDL subsystem.
class SdlImageDecoder : public ImageDecoder {
 public:
  std::optional<DecodedImage> Decode(std::string_view bytes, ImageFormat format, int svgSide,
                                     std::string& error) const override;
};

}  // namespace wrapple
