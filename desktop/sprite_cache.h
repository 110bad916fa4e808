#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace wrapple {

class Logger;
class Resources;
class Texture2D;

// Pictures by content path, as textures of one renderer. SVGs are rasterized at the size they
// are drawn at, rounded up to a few fixed sizes so that a zoom does not rasterize every frame.
// A picture that cannot be loaded draws as a plain grey placeholder, reported once.
class SpriteCache {
 public:
  SpriteCache(SDL_Renderer* renderer, const Resources& resources, const Logger& logger);
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // A texture and how much of it (from its top-left, 0..1 on each axis) the picture fills:
  // a picture whose height works out to a fraction of a pixel leaves a half-covered last row,
  // which must not show as a faint line along a full-screen background.
  struct Texture {
    SDL_Texture* texture = nullptr;
    float u = 1, v = 1;
  };

  // A texture for drawing the picture about this many pixels large. The silhouette keeps the
  // picture's alpha in plain white, for outlines and shadows tinted by colour mod.
  Texture Get(const std::string& path, float pixelWidth, float pixelHeight,
              bool silhouette = false);
  // A texture for a picture made while the game runs, kept under its id.
  Texture Get(const Texture2D& picture);
  // The picture's own size (an SVG's declared size), 0x0 when it is missing.
  std::pair<int, int> NaturalSize(const std::string& path);

  // The rasterizing width for a wanted width: the next of 16, 24, 32, 48, 64, 96... up to 2048.
  static int Bucket(float pixels);

 private:
  struct Source {
    std::string file;  // empty: missing
    bool svg = false;
    int width = 0, height = 0;
  };
  const Source& Find(const std::string& path);
  SDL_Surface* Load(const Source& source, int width) const;
  SDL_Texture* Placeholder(bool silhouette);

  SDL_Renderer* renderer_;
  const Resources& resources_;
  const Logger& logger_;
  std::map<std::string, Source> sources_;
  std::map<std::tuple<std::string, int, bool>, Texture> textures_;
  std::map<std::uint64_t, SDL_Texture*> madeTextures_;
  SDL_Texture* placeholder_[2] = {nullptr, nullptr};
};

}  // namespace wrapple
