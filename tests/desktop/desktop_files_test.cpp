/*
 * These tests check what the desktop build keeps on disk: the log, the window settings and the
 * recordings that replace sounds. Each one works in its own TempDir, writes or damages files
 * there, and then reads the result back through the class under test. The log and settings tests
 * open the same path twice, because what matters is what the next run finds. The audio test also
 * needs an engine, since a clip is matched with its recording while a played sound goes through a
 * frame.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "desktop/desktop_audio.h"
#include "desktop/desktop_settings.h"
#include "desktop/log_file.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "support/temp_dir.h"

namespace wrapple {
namespace {

// Reads in binary mode so that the string's size equals the size on disk, which the log test
// compares with its bound. A file that can't be opened gives an empty string, so callers check for
// content separately.
std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A hundred lines of at least 17 bytes each come to more than 1700 bytes, over twice the bound of
// 400. The log therefore has to throw old lines away, not just move them once to wrapple.log.1.
TEST(LogFileTest, StaysWithinTwiceItsBoundAndKeepsTheNewestLines) {
  testing::TempDir dir;
  const auto path = dir.path() / "wrapple.log";
  constexpr std::uintmax_t kBound = 400;
  {
    // The inner scope closes this log before the same path is opened again below.
    LogFile log(path.string(), kBound);
    ASSERT_TRUE(log.ok());
    for (int i = 0; i < 100; ++i) log.Write(LogLevel::Warning, "line " + std::to_string(i));
  }
  // Reopened, as by the next run: it goes on from where it was.
  LogFile again(path.string(), kBound);
  again.Write(LogLevel::Error, "the last line");
  const std::string current = Slurp(path), older = Slurp(dir.path() / "wrapple.log.1");
  EXPECT_LE(current.size(), kBound);
  EXPECT_LE(older.size(), kBound);
  EXPECT_FALSE(older.empty());
  EXPECT_NE(current.find("[error] the last line\n"), std::string::npos) << current;
  EXPECT_NE((older + current).find("[warning] line 99\n"), std::string::npos);
  EXPECT_EQ((older + current).find("line 0\n"), std::string::npos) << "the oldest lines go";
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "wrapple.log.2"));
}

TEST(DesktopSettingsTest, TheWindowsPlaceRoundTripsAndBadFilesGiveTheDefaults) {
  testing::TempDir dir;
  const std::string path = (dir.path() / "window.json").string();
  std::string warning;
  // Nothing has been saved yet, so x stays unset and width stays 0, the two marks of "no place
  // known" that the damaged files below are checked against.
  DesktopSettings first = DesktopSettings::Load(path, warning);
  EXPECT_TRUE(warning.empty()) << "a first run has no file, and that is no fault";
  EXPECT_FALSE(first.window.x.has_value());
  EXPECT_EQ(first.window.width, 0);

  DesktopSettings saved;
  saved.window = {-1200, 40, 500, 1080, true};  // on a screen left of the main one
  std::string error;
  ASSERT_TRUE(saved.Save(path, error)) << error;
  DesktopSettings read = DesktopSettings::Load(path, warning);
  EXPECT_TRUE(warning.empty()) << warning;
  EXPECT_EQ(read.window.x, -1200);
  EXPECT_EQ(read.window.y, 40);
  EXPECT_EQ(read.window.width, 500);
  EXPECT_EQ(read.window.height, 1080);
  EXPECT_TRUE(read.window.fullscreen);

  // Position and size are judged apart: a bad x loses the position but keeps a good 500x900 size,
  // while a width of 0 or 1e30 loses the size but keeps the position.
  struct Case {
    const char* text;
    bool keepsPosition, keepsSize;
  };
  for (const Case& c : {
           Case{"not json {", false, false},
           Case{R"([1, 2])", false, false},
           Case{R"({"window": "big"})", false, false},
           Case{R"({"window": {"x": "left", "y": 3, "width": 500, "height": 900}})", false, true},
           Case{R"({"window": {"x": 1, "y": 3, "width": 0, "height": 900}})", true, false},
           Case{R"({"window": {"x": 1, "y": 3, "width": 1e30, "height": 900}})", true, false},
       }) {
    SCOPED_TRACE(c.text);
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before Load reads it.
    std::ofstream(path, std::ios::trunc) << c.text;
    warning.clear();
    DesktopSettings s = DesktopSettings::Load(path, warning);
    EXPECT_FALSE(warning.empty());
    EXPECT_EQ(s.window.x.has_value(), c.keepsPosition);
    EXPECT_EQ(s.window.width > 0, c.keepsSize);
  }
}

// A recording in the content's audio/ folder plays instead of the synthesized clip.
TEST(DesktopAudioTest, ARecordingNamedAfterAClipReplacesIt) {
  // Has to be set before DesktopAudio is made, so that SDL opens its dummy driver instead of real
  // hardware.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::TempDir dir;
  // A tenth of a second of silence as a WAV file: 16-bit mono at 22050 Hz.
  {
    const Uint32 samples = 2205, bytes = samples * 2;
    std::filesystem::create_directories(dir.path() / "audio");
    std::ofstream wav(dir.path() / "audio" / "click.wav", std::ios::binary);
    auto u32 = [&](Uint32 v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](Uint16 v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
    wav << "RIFF";
    // The RIFF size leaves out its own 8-byte header: 36 bytes of WAVE tag and chunk headers plus
    // 4410 of samples give 4446.
    u32(36 + bytes);
    wav << "WAVEfmt ";
    u32(16);
    // Format 1 is plain PCM, followed by one channel, the rate, 44100 bytes per second, 2 bytes
    // per frame and 16 bits per sample.
    u16(1);
    u16(1);
    u32(22050);
    u32(22050 * 2);
    u16(2);
    u16(16);
    wav << "data";
    u32(bytes);
    wav << std::string(bytes, '\0');
  }
  dir.Write("audio/touch_win.ogg", "not a sound file");
  EngineOptions options;
  options.contentRoots = {dir.str()};
  Engine engine(options);
  DesktopAudio audio;
  if (!audio.ok()) GTEST_SKIP() << "no audio device: " << audio.error();
  audio.Attach(engine);

  Resources content;
  content.SetRoots({dir.str()});
  EXPECT_TRUE(DesktopAudio::RecordedFile(content, "click").has_value());
  EXPECT_FALSE(DesktopAudio::RecordedFile(content, "hand_stretch").has_value());

  auto* source = engine.CreateGameObject("Sound")->AddComponent<AudioSource>();
  // The three names cover a good recording, a broken one and none at all.
  for (const char* name : {"click", "touch_win", "hand_stretch"})
    source->PlayOneShot(std::make_shared<AudioClip>(name, 22050, std::vector<float>(2205, 0.1f)));
  engine.Frame(1.0 / 60);
  EXPECT_TRUE(audio.PlaysRecorded("click"));
  EXPECT_FALSE(audio.PlaysRecorded("touch_win"))
      << "a broken file falls back to the synthesized clip";
  EXPECT_FALSE(audio.PlaysRecorded("hand_stretch"));
}

}  // namespace
}  // namespace wrapple
