// wrapple: the game in a desktop window.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/command_line.h"
#include "app/game_arguments.h"
#include "app/launch.h"
#include "app/progress_transfer.h"
#include "desktop/desktop_audio.h"
#include "desktop/desktop_settings.h"
#include "desktop/desktop_window.h"
#include "desktop/log_file.h"
#include "desktop/sdl_image_decoder.h"

namespace {

// The desktop program's own files live beside the store, whichever store is played.
std::string Beside(const std::string& storePath, const char* name) {
  // A bare file name such as "store.sqlite3" has no parent folder, so the result is then the name
  // alone, relative to the working directory. "/data/store.sqlite3" with "window.json" gives
  // "/data/window.json".
  std::filesystem::path folder = std::filesystem::path(storePath).parent_path();
  return (folder.empty() ? std::filesystem::path(name) : folder / name).string();
}

// The process's memory as Linux reports it ("RssAnon: 41234 kB"), empty elsewhere.
std::string MemoryLine() {
  // Where this file does not exist the stream fails to open, the loop never runs and the result is
  // empty.
  std::ifstream status("/proc/self/status");
  std::string line, out;
  // rfind with position 0 tests for a prefix. The colon and the padding after it are cut, so
  // "VmHWM:   51234 kB" becomes "VmHWM 51234 kB", and a second match is joined with a comma.
  while (std::getline(status, line))
    if (line.rfind("RssAnon:", 0) == 0 || line.rfind("VmHWM:", 0) == 0)
      out += (out.empty() ? "" : ", ") + line.substr(0, line.find(':')) + " " +
             line.substr(line.find_first_not_of(" \t", line.find(':') + 1));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  using Clock = std::chrono::steady_clock;
  // Taken before anything else, so the start-up total and its window share include reading the
  // arguments and the settings.
  const Clock::time_point start = Clock::now();
  auto ms = [](Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
  };
  wrapple::GameArguments args;
  if (auto done = wrapple::ParseGameArguments(argc, argv, args, std::cout, std::cerr)) return *done;

  const std::string storePath = args.storePath.empty()
                                    ? wrapple::DesktopWindow::DataFolder() + "store.sqlite3"
                                    : args.storePath;
  std::vector<std::string> contentRoots = args.contentOverlays;
  // The shipped folder goes in last, after the overlays; the starting line in the log names it
  // through back().
  contentRoots.push_back(wrapple::DefaultContentDir());
  // Export and import return before the log file, the settings and the window are touched, so
  // neither needs a display.
  if (!args.exportProgress.empty())
    return wrapple::progress::Export(storePath, args.exportProgress, std::cout, std::cerr);
  if (!args.importProgress.empty())
    return wrapple::progress::Import(storePath, contentRoots, args.importProgress, std::cout,
                                     std::cerr);

  // The log lambda holds this object by reference and is handed to the engine as a sink. It is
  // declared before the engine so that it is destroyed after it.
  wrapple::LogFile logFile(Beside(storePath, "wrapple.log"));
  auto log = [&logFile](wrapple::LogLevel level, const std::string& text) {
    std::cerr << "[" << wrapple::LogLevelName(level) << "] " << text << '\n';
    logFile.Write(level, text);
  };
  if (!logFile.ok()) std::cerr << "wrapple: cannot write the log file " << logFile.path() << '\n';
  // The program's own lines go out whether or not the game's logger is switched on.
  log(wrapple::LogLevel::Info, wrapple::VersionLine("wrapple") + " starting; content " +
                                   contentRoots.back() + ", store " + storePath);

  const std::string settingsPath = Beside(storePath, "window.json");
  std::string warning;
  wrapple::DesktopSettings settings = wrapple::DesktopSettings::Load(settingsPath, warning);
  if (!warning.empty()) log(wrapple::LogLevel::Warning, warning);
  // Later choices win: the saved placement comes first, a size from the command line replaces it
  // and turns full screen off, and the full-screen argument is applied last, so it prevails when
  // both are given.
  wrapple::DesktopWindowOptions windowOptions =
      wrapple::DesktopWindowOptions{}.PlacedAt(settings.window);
  if (args.windowed) {
    windowOptions.width = args.windowed->first;
    windowOptions.height = args.windowed->second;
    windowOptions.fitToScreen = false;
    windowOptions.fullscreen = false;
  }
  if (args.fullscreen) windowOptions.fullscreen = true;

  wrapple::DesktopWindow window(windowOptions);
  const Clock::time_point windowReady = Clock::now();
  // Leaves before the game is launched and before the settings are saved, so a failed start does
  // not overwrite the stored placement.
  if (!window.ok()) {
    log(wrapple::LogLevel::Error, "cannot open a window: " + window.error());
    return 1;
  }
  {
    auto placed = window.placement();
    log(wrapple::LogLevel::Info, "window open: " + std::to_string(placed.width) + "x" +
                                     std::to_string(placed.height) +
                                     (window.fullscreen() ? ", full screen" : ""));
  }
  wrapple::LaunchOptions options;
  options.contentRoots = contentRoots;
  options.storePath = storePath;
  options.locales = wrapple::DesktopWindow::PreferredLocales();
  options.imageDecoder = std::make_shared<wrapple::SdlImageDecoder>();
  // Attached before the engine opens the store, so a store that cannot be used is said too.
  options.logSinks.push_back(log);
  options.ads = nullptr;  // the simulated network fills every format as configured
  // A player's device: a fresh install asks for consent before the first app-open ad.
  options.services = {{"consent", {{"required", true}}}};
  auto engine = wrapple::LaunchGame(options);
  const Clock::time_point launched = Clock::now();
  engine->application().SetUrlOpener(wrapple::SpawnUrlOpener);
  // Declared after the engine it attaches to, so it is destroyed first.
  wrapple::DesktopAudio audio;  // runs silent when there is no sound device
  audio.Attach(*engine);
  const Clock::time_point audioReady = Clock::now();
  // The callback refers to locals of main, which remain alive while Run is going. Each share
  // starts where the one before ended, so the four add up to the total: 120 + 300 + 15 + 20 ms
  // make a start-up of 455 ms.
  if (args.timings)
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
  // Returns once the window is done. Until then the callback pauses the sound device while the
  // window is minimised and resumes it afterwards.
  window.Run(*engine, [&audio](bool minimised) { audio.SetDevicePaused(minimised); });

  // Read while the window object still exists. A failed save is only a warning, and the exit code
  // stays 0.
  settings.window = window.placement();
  if (std::string error; !settings.Save(settingsPath, error))
    log(wrapple::LogLevel::Warning, error);
  log(wrapple::LogLevel::Info, "wrapple closed");
  return 0;
}
