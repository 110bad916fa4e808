/*
 * Decodes PNG, JPEG or SVG bytes into tightly packed RGBA rows. The bytes are read through an SDL
 * memory stream into a surface, converted to one pixel layout and copied out. Each failure fills
 * the error text and returns no image.
 */
#include "desktop/sdl_image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>

namespace wrapple {

std::optional<DecodedImage> SdlImageDecoder::Decode(std::string_view bytes, ImageFormat format,
                                                    int svgSide, std::string& error) const {
  // SDL takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    error = "too many bytes";
    return std::nullopt;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return std::nullopt;
  }
  SDL_Surface* surface = nullptr;
  switch (format) {
    case ImageFormat::Png:
      // The 0 leaves the stream open, so that the one close after the switch serves every format.
      surface = IMG_LoadTyped_RW(rw, 0, "PNG");
      break;
    case ImageFormat::Jpeg:
      surface = IMG_LoadTyped_RW(rw, 0, "JPG");
      break;
    case ImageFormat::Svg:
      // Both sides given: the picture fits inside the square, in its own proportions.
      surface = IMG_LoadSizedSVG_RW(rw, svgSide, svgSide);
      break;
    default:
      // Sets SDL's error so that the shared check for a null surface has a reason to report.
      SDL_SetError("not a PNG, JPEG or SVG image");
      break;
  }
  SDL_RWclose(rw);
  if (!surface) {
    error = IMG_GetError();
    return std::nullopt;
  }
  // RGBA32 is R, G, B, A in memory whatever the machine's byte order.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) {
    error = SDL_GetError();
    return std::nullopt;
  }
  DecodedImage image;
  image.width = rgba->w;
  image.height = rgba->h;
  const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
  image.rgba.resize(row * static_cast<std::size_t>(rgba->h));
  SDL_LockSurface(rgba);
  // Row by row, because SDL may pad its rows: pitch can be larger than width * 4, while the result
  // has no gaps.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(
        image.rgba.data() + row * static_cast<std::size_t>(y),
        static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
        row);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace wrapple
