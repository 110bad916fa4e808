// wrapple: the game in a desktop window. `--timings` prints how long start-up took, phase by
// phase, once the first frame is on the screen.
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "app/launch.h"
#include "desktop/desktop_audio.h"
#include "desktop/desktop_window.h"
#include "desktop/sdl_image_decoder.h"

namespace {

// The process's memory as Linux reports it ("RssAnon: 41234 kB"), empty elsewhere.
std::string MemoryLine() {
  std::ifstream status("/proc/self/status");
  std::string line, out;
  while (std::getline(status, line))
    if (line.rfind("RssAnon:", 0) == 0 || line.rfind("VmHWM:", 0) == 0)
      out += (out.empty() ? "" : ", ") + line.substr(0, line.find(':')) + " " +
             line.substr(line.find_first_not_of(" \t", line.find(':') + 1));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  using Clock = std::chrono::steady_clock;
  bool timings = false;
  for (int i = 1; i < argc; ++i) timings = timings || std::strcmp(argv[i], "--timings") == 0;
  const Clock::time_point start = Clock::now();
  auto ms = [](Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
  };
  wrapple::DesktopWindow window;
  const Clock::time_point windowReady = Clock::now();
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
  const Clock::time_point launched = Clock::now();
  engine->logger().AddSink([](wrapple::LogLevel level, const std::string& text) {
    std::cerr << "[" << wrapple::LogLevelName(level) << "] " << text << '\n';
  });
  engine->application().SetUrlOpener(wrapple::SpawnUrlOpener);
  wrapple::DesktopAudio audio;  // runs silent when there is no sound device
  audio.Attach(*engine);
  const Clock::time_point audioReady = Clock::now();
  if (timings)
    window.onFirstFrame = [&] {
      Clock::time_point drawn = Clock::now();
      std::cerr << "wrapple: start-up " << ms(start, drawn) << " ms: window and renderer "
                << ms(start, windowReady) << " ms, game and first scene "
                << ms(windowReady, launched) << " ms, sound " << ms(launched, audioReady)
                << " ms, first frame " << ms(audioReady, drawn) << " ms";
      std::string memory = MemoryLine();
      if (!memory.empty()) std::cerr << "; memory " << memory;
      std::cerr << '\n';
    };
  window.Run(*engine, [&audio](bool minimised) { audio.SetDevicePaused(minimised); });
  return 0;
}
