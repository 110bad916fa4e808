#include "desktop/sprite_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/log.h"
#include "engine/render/texture_2d.h"
#include "engine/resources.h"

namespace wrapple {

namespace {

constexpr int kMaxRaster = 2048;

bool IsSvg(const std::string& file) {
  std::string ext = std::filesystem::path(file).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return ext == ".svg";
}

// Plain white where the picture is, keeping its alpha.
SDL_Surface* Whitened(SDL_Surface* surface) {
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  if (!copy) return nullptr;
  SDL_LockSurface(copy);
  for (int y = 0; y < copy->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(copy->pixels) + y * copy->pitch);
    for (int x = 0; x < copy->w; ++x) row[x] |= 0x00FFFFFFu;
  }
  SDL_UnlockSurface(copy);
  return copy;
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, const Resources& resources, const Logger& logger)
    : renderer_(renderer), resources_(resources), logger_(logger) {}

SpriteCache::~SpriteCache() {
  for (auto& [key, entry] : textures_) SDL_DestroyTexture(entry.texture);
  for (auto& [id, texture] : madeTextures_) SDL_DestroyTexture(texture);
  for (SDL_Texture* t : placeholder_)
    if (t) SDL_DestroyTexture(t);
}

int SpriteCache::Bucket(float pixels) {
  int size = 16;
  while (size < kMaxRaster && static_cast<float>(size) < pixels) {
    // Steps of about the square root of two: 16, 24, 32, 48, 64, 96...
    bool power = (size & (size - 1)) == 0;
    size = power ? size + size / 2 : size / 3 * 4;
  }
  return std::min(size, kMaxRaster);
}

const SpriteCache::Source& SpriteCache::Find(const std::string& path) {
  if (auto it = sources_.find(path); it != sources_.end()) return it->second;
  Source source;
  if (auto file = resources_.FindFile(path, {"", ".svg", ".png"})) {
    if (SDL_Surface* s = IMG_Load(file->c_str())) {
      source = {*file, IsSvg(*file), s->w, s->h};
      SDL_FreeSurface(s);
    } else {
      logger_.Write(LogLevel::Warning, "Sprite '" + path + "' could not be read (" +
                                           IMG_GetError() + "); drawing a placeholder");
    }
  } else {
    logger_.Write(LogLevel::Warning, "Sprite '" + path + "' not found; drawing a placeholder");
  }
  return sources_.emplace(path, source).first->second;
}

std::pair<int, int> SpriteCache::NaturalSize(const std::string& path) {
  const Source& source = Find(path);
  return {source.width, source.height};
}

SDL_Surface* SpriteCache::Load(const Source& source, int width) const {
  if (!source.svg || width <= 0) return IMG_Load(source.file.c_str());
  SDL_RWops* rw = SDL_RWFromFile(source.file.c_str(), "rb");
  if (!rw) return nullptr;
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, 0);
  SDL_RWclose(rw);
  return surface;
}

SpriteCache::Texture SpriteCache::Get(const std::string& path, float pixelWidth, float pixelHeight,
                                      bool silhouette) {
  const Source& source = Find(path);
  if (source.file.empty() || source.width <= 0 || source.height <= 0)
    return {Placeholder(silhouette)};
  int width = 0;  // 0: the picture's own size (bitmaps)
  if (source.svg) {
    // Enough pixels for the more stretched axis, within the raster limit on both.
    float scale = std::max(std::fabs(pixelWidth) / static_cast<float>(source.width),
                           std::fabs(pixelHeight) / static_cast<float>(source.height));
    scale = std::min(scale, static_cast<float>(kMaxRaster) /
                                static_cast<float>(std::max(source.width, source.height)));
    width = Bucket(static_cast<float>(source.width) * scale);
  }
  auto key = std::make_tuple(path, width, silhouette);
  if (auto it = textures_.find(key); it != textures_.end()) return it->second;
  SDL_Surface* surface = Load(source, width);
  if (surface && silhouette) surface = Whitened(surface);
  Texture entry;
  if (surface) {
    entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (source.svg && surface->h > 0) {
      float exact = static_cast<float>(source.height) * static_cast<float>(surface->w) /
                    static_cast<float>(source.width);
      entry.v = std::clamp(std::floor(exact + 1e-3f) / static_cast<float>(surface->h), 0.0f, 1.0f);
    }
    SDL_FreeSurface(surface);
  }
  if (!entry.texture) {
    logger_.Write(LogLevel::Warning, "Sprite '" + path + "' could not be drawn (" + SDL_GetError() +
                                         "); drawing a placeholder");
    sources_[path] = Source{};
    return {Placeholder(silhouette)};
  }
  SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  textures_.emplace(key, entry);
  return entry;
}

SpriteCache::Texture SpriteCache::Get(const Texture2D& picture) {
  if (auto it = madeTextures_.find(picture.id()); it != madeTextures_.end()) return {it->second};
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(picture.pixels().data()), picture.width(), picture.height(), 32,
      picture.width() * 4, SDL_PIXELFORMAT_RGBA32);
  SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
  if (surface) SDL_FreeSurface(surface);
  if (!texture) {
    logger_.Write(LogLevel::Warning, std::string("A downloaded picture could not be drawn (") +
                                         SDL_GetError() + "); drawing a placeholder");
    return {Placeholder(false)};
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // Downloaded pictures come at any size and are mostly drawn smaller: smooth, not blocky.
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  madeTextures_.emplace(picture.id(), texture);
  return {texture};
}

SDL_Texture* SpriteCache::Placeholder(bool silhouette) {
  SDL_Texture*& slot = placeholder_[silhouette ? 1 : 0];
  if (slot) return slot;
  // Neutral grey with a darker frame and cross: visibly "missing" without shouting.
  constexpr int kSize = 32;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_LockSurface(s);
  for (int y = 0; y < kSize; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < kSize; ++x) {
      bool frame = x < 2 || y < 2 || x >= kSize - 2 || y >= kSize - 2;
      bool cross = std::abs(x - y) <= 1 || std::abs(x + y - (kSize - 1)) <= 1;
      row[x] = silhouette ? 0xFFFFFFFFu : (frame || cross) ? 0xFF5E5E5Eu : 0xFF9A9A9Au;
    }
  }
  SDL_UnlockSurface(s);
  slot = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (slot) SDL_SetTextureBlendMode(slot, SDL_BLENDMODE_BLEND);
  return slot;
}

}  // namespace wrapple
