#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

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
//
// A frame drawn between BeginFrame and EndFrame collects what it lacks instead of rasterizing
// it on the spot; Prepare then rasterizes all of it at once on several threads (SDL makes the
// textures on the calling thread), and the frame is drawn again. Textures that the first frame
// of a new scene does not use are released.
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

  // Keeps rasterized SVGs as PNG files in `folder` (created when missing), named after the
  // picture's file, its length and time, the raster width and the silhouette, so that a later
  // start loads them instead of rasterizing again. Empty: no such cache.
  void SetDiskCache(const std::string& folder);

  // See the class comment. Prepare returns false when the frame lacked nothing.
  void BeginFrame();
  bool Prepare();
  void EndFrame(const std::string& scene);
  std::size_t textureCount() const { return textures_.size(); }

 private:
  struct Source {
    std::string file;  // empty: missing
    bool svg = false;
    int width = 0, height = 0;
  };
  struct Entry {
    Texture texture;
    std::uint64_t used = 0;  // the frame that last drew it
  };
  struct Missing {
    std::tuple<std::string, int, bool> key;
    Source source;
    SDL_Surface* surface = nullptr;
    std::string error;  // what SDL said on the thread that could not load it
  };
  const Source& Find(const std::string& path);
  SDL_Surface* Load(const Source& source, int width) const;
  SDL_Surface* Rasterize(const Source& source, int width, bool silhouette) const;
  std::string CachedFile(const Source& source, int width, bool silhouette) const;
  Texture Make(const std::tuple<std::string, int, bool>& key, const Source& source,
               SDL_Surface* surface, const std::string& error);
  SDL_Texture* Placeholder(bool silhouette);

  SDL_Renderer* renderer_;
  const Resources& resources_;
  const Logger& logger_;
  std::map<std::string, Source> sources_;
  std::map<std::tuple<std::string, int, bool>, Entry> textures_;
  bool collecting_ = false;
  std::vector<Missing> missing_;
  std::uint64_t frame_ = 0;
  std::string scene_;
  std::string diskCache_;
  std::map<std::uint64_t, SDL_Texture*> madeTextures_;
  SDL_Texture* placeholder_[2] = {nullptr, nullptr};
};

}  // namespace wrapple
