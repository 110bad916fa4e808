#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace wrapple::testing {

// A PNG read back as 0xAARRGGBB pixels, row by row from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;

  static Picture Load(const std::string& path) {
    Picture p;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) return p;
    p.width = s->w;
    p.height = s->h;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
      auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(s->pixels) +
                                                         y * s->pitch);
      p.pixels.insert(p.pixels.end(), row, row + s->w);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return p;
  }

  bool empty() const { return pixels.empty(); }
  // x from the left, y from the top.
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // The largest difference of one colour channel between two pixels.
  static int Difference(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
      most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                     static_cast<int>((b >> shift) & 0xFF)));
    return most;
  }
};

}  // namespace wrapple::testing
