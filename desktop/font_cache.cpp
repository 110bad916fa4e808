/*
 * Turns text into white textures and keeps them, so that a label drawn frame after frame is
 * rendered only once. A request goes through two caches: finished labels by text, size, wrap width
 * and alignment, then open fonts by pixel size, both filled on demand from the one font file
 * picked at construction. The frame counter ties them to drawing: a request stamps its label with
 * the current frame, and the end of a frame drops labels whose stamp is too old.
 */
#include "desktop/font_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/log.h"
#include "engine/resources.h"

namespace wrapple {

namespace {
// Labels not drawn for this many frames are dropped.
constexpr long kKeepFrames = 120;
}  // namespace

FontCache::FontCache(SDL_Renderer* renderer, const Logger& logger, const Resources& content)
    : renderer_(renderer), logger_(logger), fontFile_(FindFontFile(content)) {
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_)
    logger_.Write(LogLevel::Warning, std::string("Text cannot be drawn: ") + TTF_GetError());
  else if (fontFile_.empty())
    logger_.Write(LogLevel::Warning,
                  "No font found (the content's fonts/DejaVuSans.ttf is missing; set WRAPPLE_FONT "
                  "to a TTF file); text is not drawn");
  // One of the warnings above counts as the single report, so Font() stays quiet afterwards.
  reported_ = !ttfReady_ || fontFile_.empty();
}

// The fonts have to be closed before TTF_Quit, and the renderer that made the textures must still
// exist here. TTF_Quit pairs only with a TTF_Init that succeeded.
FontCache::~FontCache() {
  for (auto& [key, label] : labels_) SDL_DestroyTexture(label.texture);
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
  if (ttfReady_) TTF_Quit();
}

std::string FontCache::FindFontFile(const Resources& content) {
  std::vector<std::string> candidates;
  if (const char* own = std::getenv("WRAPPLE_FONT")) candidates.push_back(own);
  if (auto shipped = content.FindFile("fonts/DejaVuSans", {".ttf"})) candidates.push_back(*shipped);
  for (const char* path :
       {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf", "/usr/local/share/fonts/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"})
    candidates.push_back(path);
  // The first candidate that is a regular file wins, so a WRAPPLE_FONT naming a missing file falls
  // through to the next one. The error code keeps an unreadable path from throwing.
  for (const std::string& path : candidates) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return {};
}

// A failed opening is not remembered: the next request for that size tries again, but the warning
// is written once.
TTF_Font* FontCache::Font(int pixelSize) {
  if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(fontFile_.c_str(), pixelSize);
  if (!font && !reported_) {
    reported_ = true;
    logger_.Write(LogLevel::Warning, "Font '" + fontFile_ + "' could not be opened (" +
                                         TTF_GetError() + "); text is not drawn");
  }
  if (font) fonts_.emplace(pixelSize, font);
  return font;
}

// The pointer leads into the map and stays valid until EndFrame drops that label, so callers ask
// again each time they draw.
const FontCache::Label* FontCache::Get(std::string_view text, int pixelSize, int wrapWidth,
                                       Align align) {
  if (!ttfReady_ || fontFile_.empty() || text.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 512);
  wrapWidth = std::max(wrapWidth, 0);
  auto key = std::make_tuple(std::string(text), pixelSize, wrapWidth, align);
  if (auto it = labels_.find(key); it != labels_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* font = Font(pixelSize);
  if (!font) return nullptr;
  // Alignment is a setting of the font, which labels of the same size share, so it is set before
  // each rendering.
  TTF_SetFontWrappedAlign(font, align == Align::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                : align == Align::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                         : TTF_WRAPPED_ALIGN_RIGHT);
  const std::string& utf8 = std::get<0>(key);
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
      font, utf8.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth));
  if (!surface) return nullptr;  // nothing visible (only blanks) or not renderable
  Label label;
  label.width = surface->w;
  label.height = surface->h;
  label.lastUsed = frame_;
  label.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!label.texture) return nullptr;
  SDL_SetTextureBlendMode(label.texture, SDL_BLENDMODE_BLEND);
  return &labels_.emplace(key, label).first->second;
}

void FontCache::EndFrame() {
  ++frame_;
  std::erase_if(labels_, [this](auto& entry) {
    // A label last used in frame 10 survives frame 130 (a difference of 120) and goes in frame
    // 131.
    if (frame_ - entry.second.lastUsed <= kKeepFrames) return false;
    SDL_DestroyTexture(entry.second.texture);
    return true;
  });
}

}  // namespace wrapple
