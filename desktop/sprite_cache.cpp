/*
 * Turns picture paths into textures of one renderer in three stages: finding the file and its
 * size, rasterizing into a surface, and making the texture. A frame runs BeginFrame, drawing,
 * Prepare, a second drawing when Prepare returns true, then EndFrame. While collecting, a Get that
 * lacks a texture only lists it; Prepare's workers fill the list with surfaces, which the calling
 * thread turns into textures. The workers leave the maps and the renderer to that thread. The
 * frame number stamped on each use decides what a change of scene releases.
 */
#include "desktop/sprite_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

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
  // Takes over the surface passed in: it is freed even when the conversion fails. In ARGB8888 the
  // alpha is the top byte, so the OR below fills the colours and leaves alpha alone.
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

// An SVG's size as its root element states it in whole pixels (width="450" height="975"), which
// is the size SDL_image rasterizes it at; false for anything else, which is then measured by
// rasterizing.
bool DeclaredSize(const std::string& file, int* width, int* height) {
  std::ifstream in(file, std::ios::binary);
  // Only the first 4096 bytes are searched. A root tag that ends later counts as undeclared, and
  // Find then measures the picture by loading it.
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  std::size_t start = head.find("<svg");
  std::size_t end = start == std::string::npos ? start : head.find('>', start);
  if (end == std::string::npos) return false;
  std::string root = head.substr(start, end - start);
  auto number = [&root](const char* name, int* out) {
    // The leading space keeps a name such as stroke-width from matching width.
    std::string key = std::string(" ") + name + "=\"";
    std::size_t at = root.find(key);
    if (at == std::string::npos) return false;
    at += key.size();
    std::size_t close = root.find('"', at);
    // At most five digits, so the value cannot overflow. Units, percentages and fractions fail the
    // digit check below: "100%" is refused.
    if (close == std::string::npos || close == at || close - at > 5) return false;
    int value = 0;
    for (std::size_t i = at; i < close; ++i) {
      if (root[i] < '0' || root[i] > '9') return false;
      value = value * 10 + (root[i] - '0');
    }
    *out = value;
    return value > 0;
  };
  return number("width", width) && number("height", height);
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, const Resources& resources, const Logger& logger)
    : renderer_(renderer), resources_(resources), logger_(logger) {}

// The renderer must still exist here, since SDL frees a renderer's textures along with it.
SpriteCache::~SpriteCache() {
  for (auto& [key, entry] : textures_) SDL_DestroyTexture(entry.texture.texture);
  for (Missing& m : missing_)
    if (m.surface) SDL_FreeSurface(m.surface);
  for (auto& [id, texture] : madeTextures_) SDL_DestroyTexture(texture);
  for (SDL_Texture* t : placeholder_)
    if (t) SDL_DestroyTexture(t);
}

int SpriteCache::Bucket(float pixels) {
  int size = 16;
  while (size < kMaxRaster && static_cast<float>(size) < pixels) {
    // Steps of about the square root of two: 16, 24, 32, 48, 64, 96...
    bool power = (size & (size - 1)) == 0;
    // Sizes are powers of two or three times one, so the division by 3 is exact: 32 gives 48, and
    // 48 gives 64. A wanted 100 ends at 128.
    size = power ? size + size / 2 : size / 3 * 4;
  }
  return std::min(size, kMaxRaster);
}

const SpriteCache::Source& SpriteCache::Find(const std::string& path) {
  if (auto it = sources_.find(path); it != sources_.end()) return it->second;
  Source source;
  if (auto file = resources_.FindFile(path, {"", ".svg", ".png"})) {
    int w = 0, h = 0;
    if (IsSvg(*file) && DeclaredSize(*file, &w, &h)) {
      source = {*file, true, w, h};  // no need to rasterize the whole picture to learn its size
    } else if (SDL_Surface* s = IMG_Load(file->c_str())) {
      source = {*file, IsSvg(*file), s->w, s->h};
      SDL_FreeSurface(s);
    } else {
      logger_.Write(LogLevel::Warning, "Sprite '" + path + "' could not be read (" +
                                           IMG_GetError() + "); drawing a placeholder");
    }
  } else {
    logger_.Write(LogLevel::Warning, "Sprite '" + path + "' not found; drawing a placeholder");
  }
  // A failed lookup is stored too, as an empty source, so the search and its warning are not
  // repeated. References into the map stay valid when other paths are added.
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
  // Height 0 lets SDL_image work the height out from the width, in the picture's proportions.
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
    // A 450x975 picture drawn at 90x195 has scale 0.2, wants width 90 and gets 96.
    width = Bucket(static_cast<float>(source.width) * scale);
  }
  // The key holds the bucketed width, not the drawn size, so nearby sizes share a texture. A
  // bitmap's width stays 0, which gives it one texture for all sizes.
  auto key = std::make_tuple(path, width, silhouette);
  if (auto it = textures_.find(key); it != textures_.end()) {
    it->second.used = frame_;
    return it->second.texture;
  }
  if (collecting_) {
    // A picture drawn many times in the frame is listed once, so no two workers rasterize the same
    // key. The caller gets a null texture for now.
    bool listed = std::any_of(missing_.begin(), missing_.end(),
                              [&key](const Missing& m) { return m.key == key; });
    if (!listed) missing_.push_back({key, source, nullptr, {}});
    return {};  // this draw is done again once the frame's pictures are ready
  }
  SDL_Surface* surface = Rasterize(source, width, silhouette);
  return Make(key, source, surface, surface ? std::string() : SDL_GetError());
}

void SpriteCache::SetDiskCache(const std::string& folder) {
  std::error_code ec;
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  // A folder that cannot be created leaves the disk cache off, just as an empty name does.
  diskCache_ = ec ? std::string() : folder;
}

std::string SpriteCache::CachedFile(const Source& source, int width, bool silhouette) const {
  // Bitmaps are left out: they are loaded at their own size, so there is no rasterizing to save.
  if (diskCache_.empty() || !source.svg || width <= 0) return {};
  std::error_code ec;
  auto size = std::filesystem::file_size(source.file, ec);
  if (ec) return {};
  auto time = std::filesystem::last_write_time(source.file, ec);
  if (ec) return {};
  // Length and time are part of the key, so an edited picture gets a new name and its earlier
  // raster is no longer read.
  std::string key = source.file + "|" + std::to_string(size) + "|" +
                    std::to_string(time.time_since_epoch().count()) + "|" + std::to_string(width) +
                    (silhouette ? "|white" : "");
  // FNV-1a: a name that changes with any part of the key.
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : key) hash = (hash ^ c) * 1099511628211ull;
  char name[40];
  std::snprintf(name, sizeof name, "%016llx.png", static_cast<unsigned long long>(hash));
  return (std::filesystem::path(diskCache_) / name).string();
}

SDL_Surface* SpriteCache::Rasterize(const Source& source, int width, bool silhouette) const {
  std::string cached = CachedFile(source, width, silhouette);
  if (!cached.empty()) {
    // A file of the wrong width (or none, or a broken one) is rasterized afresh.
    if (SDL_Surface* s = IMG_Load(cached.c_str())) {
      // A stored silhouette was whitened before it was saved, so it is returned as it is.
      if (s->w == width) return s;
      SDL_FreeSurface(s);
    }
  }
  SDL_Surface* surface = Load(source, width);
  if (surface && silhouette) surface = Whitened(surface);
  if (surface && !cached.empty()) {
    // Written aside and renamed, so that a start cut short leaves no half file under the name.
    std::string part = cached + ".part" + std::to_string(reinterpret_cast<std::uintptr_t>(surface));
    if (IMG_SavePNG(surface, part.c_str()) == 0) {
      std::error_code ec;
      std::filesystem::rename(part, cached, ec);
      if (ec) std::filesystem::remove(part, ec);
    }
  }
  return surface;
}

// Takes over the surface and frees it, whether or not a texture comes of it. Runs on the thread
// that owns the renderer.
SpriteCache::Texture SpriteCache::Make(const std::tuple<std::string, int, bool>& key,
                                       const Source& source, SDL_Surface* surface,
                                       const std::string& error) {
  const std::string& path = std::get<0>(key);
  Texture entry;
  if (surface) {
    entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (source.svg && surface->h > 0) {
      float exact = static_cast<float>(source.height) * static_cast<float>(surface->w) /
                    static_cast<float>(source.width);
      // At width 16 a 450x975 picture is 34.67 rows high; on a surface of 35 rows v becomes 34/35,
      // which cuts off the partly covered row. The small addition keeps a whole height from being
      // floored one row short by float rounding.
      entry.v = std::clamp(std::floor(exact + 1e-3f) / static_cast<float>(surface->h), 0.0f, 1.0f);
    }
    SDL_FreeSurface(surface);
  }
  if (!entry.texture) {
    // With a surface, the texture step failed just now on this thread; without one, the loading
    // error passed in is the reason.
    std::string why = surface ? SDL_GetError() : error;
    logger_.Write(LogLevel::Warning,
                  "Sprite '" + path + "' could not be drawn (" + why + "); drawing a placeholder");
    // Emptying the source sends later calls for this path straight to the placeholder, at every
    // size and without another warning. NaturalSize then gives 0x0 for it.
    sources_[path] = Source{};
    return {Placeholder(std::get<2>(key))};
  }
  SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  textures_.emplace(key, Entry{entry, frame_});
  return entry;
}

void SpriteCache::BeginFrame() {
  // Advances once per frame, not per drawing: both passes around Prepare stamp the same number, so
  // EndFrame sees them as one.
  ++frame_;
  collecting_ = true;
}

bool SpriteCache::Prepare() {
  // Off before the second drawing, so anything that pass still lacks is rasterized on the spot.
  collecting_ = false;
  if (missing_.empty()) return false;
  // Rasterizing is plain computing on each picture's own memory; several run at once.
  std::size_t workers = std::min<std::size_t>(
      missing_.size(), std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8));
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // The shared counter hands each index to one worker, so no entry is touched by two. The list
    // itself must not change size until the joins.
    for (std::size_t i = next++; i < missing_.size(); i = next++) {
      Missing& m = missing_[i];
      m.surface = Rasterize(m.source, std::get<1>(m.key), std::get<2>(m.key));
      // SDL keeps its error text per thread, so it has to be copied before this worker ends.
      if (!m.surface) m.error = SDL_GetError();
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t t = 1; t < workers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  // Textures in the order the frame asked for them, so that any warning comes where it did.
  for (Missing& m : missing_) {
    Make(m.key, m.source, m.surface, m.error);
    // Make has freed the surface; the destructor would free it again if the pointer stayed.
    m.surface = nullptr;
  }
  missing_.clear();
  return true;
}

void SpriteCache::EndFrame(const std::string& scene) {
  collecting_ = false;
  if (scene == scene_) return;
  // The first frame of a new scene: what it did not draw belonged to the scene before.
  bool first = scene_.empty();
  scene_ = scene;
  if (first) return;
  // Only the path textures are swept. Sources, downloaded pictures and placeholders stay, so
  // returning to a scene rasterizes again but does not search for files again.
  std::erase_if(textures_, [this](auto& item) {
    if (item.second.used == frame_) return false;
    SDL_DestroyTexture(item.second.texture.texture);
    return true;
  });
}

SpriteCache::Texture SpriteCache::Get(const Texture2D& picture) {
  if (auto it = madeTextures_.find(picture.id()); it != madeTextures_.end()) return {it->second};
  // The surface borrows the picture's pixels without a copy and only reads them, hence the
  // const_cast. They must stay alive until the texture is made. Rows are expected without padding,
  // 4 bytes a pixel.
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
  // A reference, so the texture made below is kept for later calls. If making it fails the slot
  // stays null and the next call tries again.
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
      // The tolerance of 1 makes both diagonals three pixels wide; the second runs where x + y is
      // 31.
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
