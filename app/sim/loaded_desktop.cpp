#include "app/sim/loaded_desktop.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "app/sim/desktop_module.h"
#include "engine/log.h"
#include "engine/render/image_decoder.h"

namespace wrapple {

namespace {

constexpr const char* kModuleFile = "wrapple-sim-desktop.so";

// Both places are derived from the program's own path, never from anything a run is given (nor
// from the working folder or the loader's search path); none when that path cannot be read.
std::vector<std::filesystem::path> ModuleCandidates(std::string& why) {
  std::error_code ec;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    why = "the program's own place cannot be read: " + ec.message();
    return {};
  }
  std::filesystem::path dir = program.parent_path();
  return {dir / kModuleFile, dir / WRAPPLE_DESKTOP_MODULE_FROM_PROGRAM / kModuleFile};
}

const HeadlessDesktop* LoadModule() {
  using Entry = const HeadlessDesktop* (*)();
  std::string why;
  auto add = [&why](const std::string& reason) { why += (why.empty() ? "" : "; ") + reason; };
  for (const auto& path : ModuleCandidates(why)) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
      add("there is no " + path.lexically_normal().string());
      continue;
    }
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);  // kept for the process
    if (!module) {
      add(dlerror());
      continue;
    }
    if (auto entry = reinterpret_cast<Entry>(dlsym(module, WRAPPLE_DESKTOP_MODULE_ENTRY_NAME)))
      return entry();
    add(path.string() + " has no " + WRAPPLE_DESKTOP_MODULE_ENTRY_NAME);
  }
  // A broken install, not a matter of the game's debug switch: always said.
  if (Logger* logger = Logger::Current())
    logger->WriteAlways(LogLevel::Error,
                        "The desktop backend cannot be loaded, so no pictures are made or "
                        "decoded: " +
                            why);
  return nullptr;
}

// Loaded once, by whichever thread asks first.
const HeadlessDesktop* Module() {
  static const HeadlessDesktop* const module = LoadModule();
  return module;
}

// Loads the module with the first picture that has to be decoded.
class DeferredImageDecoder final : public ImageDecoder {
 public:
  std::optional<DecodedImage> Decode(std::string_view bytes, ImageFormat format, int svgSide,
                                     std::string& error) const override {
    std::call_once(once_, [this] {
      if (const HeadlessDesktop* module = Module()) decoder_ = module->MakeImageDecoder();
    });
    if (!decoder_) {
      error = "no picture decoder (the desktop backend is not loaded)";
      return std::nullopt;
    }
    return decoder_->Decode(bytes, format, svgSide, error);
  }

 private:
  mutable std::once_flag once_;
  mutable std::shared_ptr<const ImageDecoder> decoder_;
};

class Loaded final : public HeadlessDesktop {
 public:
  bool RenderToPng(Engine& engine, int width, int height, const std::string& path) const override {
    const HeadlessDesktop* module = Module();
    return module && module->RenderToPng(engine, width, height, path);
  }
  std::shared_ptr<const ImageDecoder> MakeImageDecoder() const override {
    return std::make_shared<DeferredImageDecoder>();
  }
};

}  // namespace

const HeadlessDesktop& LoadedDesktop() {
  static const Loaded desktop;
  return desktop;
}

}  // namespace wrapple
