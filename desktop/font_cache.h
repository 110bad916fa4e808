#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace wrapple {

class Logger;
class Resources;

// Text as white textures (tinted when drawn) in one font that covers Vietnamese and Spanish:
// the one the content ships (fonts/DejaVuSans.ttf), else $WRAPPLE_FONT or a system copy.
// Without any, text is not drawn and that is reported once.
class FontCache {
 public:
  enum class Align { Left, Center, Right };
  struct Label {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    long lastUsed = 0;
  };

  FontCache(SDL_Renderer* renderer, const Logger& logger, const Resources& content);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // $WRAPPLE_FONT when set, else the content's font, else the first of the usual system
  // places that has one; empty when there is none.
  static std::string FindFontFile(const Resources& content);

  // The text at this pixel size, wrapped at wrapWidth pixels (0: only at line breaks), lines
  // aligned as asked. nullptr when there is no font or nothing to draw.
  const Label* Get(std::string_view text, int pixelSize, int wrapWidth, Align align);
  // Forgets labels that have not been drawn for a while (texts that changed).
  void EndFrame();

 private:
  TTF_Font* Font(int pixelSize);

  SDL_Renderer* renderer_;
  const Logger& logger_;
  std::string fontFile_;
  bool ttfReady_ = false;
  bool reported_ = false;
  long frame_ = 0;
  std::map<int, TTF_Font*> fonts_;
  std::map<std::tuple<std::string, int, int, Align>, Label> labels_;
};

}  // namespace wrapple
