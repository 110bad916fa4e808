// wrapple: the game in a desktop window.
#include <iostream>

#include "app/launch.h"
#include "desktop/desktop_audio.h"
#include "desktop/desktop_window.h"
#include "desktop/sdl_image_decoder.h"

int main() {
  wrapple::DesktopWindow window;
  if (!window.ok()) {
    std::cerr << "wrapple: cannot open a window: " << window.error() << '\n';
    return 1;
  }
  wrapple::LaunchOptions options;
  options.contentRoots = {wrapple::DefaultContentDir()};
  options.storePath = wrapple::DesktopWindow::DataFolder() + "store.sqlite3";
  options.imageDecoder = std::make_shared<wrapple::SdlImageDecoder>();
  options.ads = nullptr;  // the simulated network fills every format as configured
  auto engine = wrapple::LaunchGame(options);
  engine->logger().AddSink([](wrapple::LogLevel level, const std::string& text) {
    std::cerr << "[" << wrapple::LogLevelName(level) << "] " << text << '\n';
  });
  engine->application().SetUrlOpener(wrapple::SpawnUrlOpener);
  wrapple::DesktopAudio audio;  // runs silent when there is no sound device
  audio.Attach(*engine);
  window.Run(*engine, [&audio](bool minimised) { audio.SetDevicePaused(minimised); });
  return 0;
}
