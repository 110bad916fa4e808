/*
 * Plays the game's music and effects through seven audio sources, with one instance surviving
 * scene changes. Configure builds the sources and loads the clips, Awake claims the shared
 * instance and subscribes to the full-screen ad events, and Start fetches the save data and
 * applies its settings. Result sounds go through PlayFrom, which gives a source a new clip, while
 * clicks and hand sounds share one source as one-shots. Settings and ads act on each source's mute
 * flag, so they neither stop a clip nor touch its volume.
 */
#include "ui/music_controller.h"

#include "ads/ads_controller.h"
#include "ads/event_controller.h"
#include "data/datacontroller.h"
#include "engine/audio/clip_library.h"
#include "engine/check.h"
#include "engine/engine.h"
#include "engine/ui/event_system.h"
#include "ui/clip_synth.h"

namespace wrapple {

Ref<MusicController> MusicController::instance;

namespace {

// One flag decides both roles: a music source loops, while an effect source plays its clip once.
AudioSource* AddSource(Engine& engine, Transform& parent, const char* name, bool isMusic) {
  GameObject* object = engine.CreateGameObject(name, &parent);
  auto* source = object->AddComponent<AudioSource>();
  source->isMusic = isMusic;
  source->loop = isMusic;
  return source;
}

}  // namespace

void MusicController::Configure(const nlohmann::json& values) {
  Engine& e = engine();
  Transform& me = transform();
  music = AddSource(e, me, "music", true);
  soundOther = AddSource(e, me, "soundOther", false);
  soundfinishToLose = AddSource(e, me, "soundfinishToLose", false);
  soundpopUpLose = AddSource(e, me, "soundpopUpLose", false);
  soundBtnLoseDisplay = AddSource(e, me, "soundBtnLoseDisplay", false);
  soundpopUpWin = AddSource(e, me, "soundpopUpWin", false);
  soundfinishToWin = AddSource(e, me, "soundfinishToWin", false);

  ClipLibrary& library = GameClips(e);
  // An empty name gives a null clip, which PlayOnce later skips without a word.
  auto clip = [&](const char* member) -> AudioClipPtr {
    std::string name;
    Config::Read(values, "MusicController", member, name);
    return name.empty() ? nullptr : library.Get(name);
  };
  // A missing key gives an empty list without a warning. Entries that are not strings or that the
  // library cannot supply are dropped, and later clips move up: if the second of three names has
  // no clip, the third is played by index 1.
  auto clips = [&](const char* member) {
    std::vector<AudioClipPtr> list;
    auto it = values.find(member);
    if (it == values.end()) return list;
    WRAPPLE_BAD_DATA_IF(
        !it->is_array(), Warning,
        std::string("Configuration MusicController.") + member + " is not a list of clip names",
        list);
    for (const auto& name : *it)
      if (name.is_string())
        if (AudioClipPtr c = library.Get(name.get<std::string>())) list.push_back(c);
    return list;
  };
  bgsCl = clips("bgsCl");
  finishToLoseCl = clips("finishToLoseCl");
  popupLoseCl = clips("popupLoseCl");
  btnLoseDisplay = clips("btnLoseDisplay");
  finishToWinCl = clips("finishToWinCl");
  popupWinCl = clips("popupWinCl");
  soundBtn = clip("soundBtn");
  soundHandStretch = clip("soundHandStretch");
  soundTouchWinObj = clip("soundTouchWinObj");
  soundTouchLoseObj = clip("soundTouchLoseObj");
  soundTouchGoal = clip("soundTouchGoal");
  soundBend = clip("soundBend");
}

void MusicController::Awake() {
  // The first controller to wake owns the instance. A later copy must return right after
  // destroying itself, before it can replace the instance or subscribe to the ad events a second
  // time.
  if (instance) {
    // The player of an earlier scene keeps playing; this copy leaves at once.
    engine().DestroyImmediate(&gameObject());
    return;
  }
  instance = MakeRef(this);
  engine().DontDestroyOnLoad(&gameObject());
  // Quiet while a full-screen ad is on screen; the player's settings come back after it.
  AdsController::fullScreenAdStarted.Add(*this, [this](AdFormat) {
    MuteAllMusic();
    MuteAllSound();
  });
  AdsController::fullScreenAdEnded.Add(*this, [this](AdFormat format, FullScreenAdEnd) {
    // An interstitial gives the music back first, a rewarded video its sounds first, whether
    // the ad closed or failed to display.
    if (format == AdFormat::Interstitial) {
      // Rereading the settings, rather than simply unmuting, keeps music silent after the ad for a
      // player who had turned it off.
      ChangeSettingMusic();
      ChangeSettingSound();
    } else {
      ChangeSettingSound();
      ChangeSettingMusic();
    }
  });
}

// Until the save data is fetched here, SoundOff and MusicOff both answer false, so sources would
// stay audible whatever the player chose.
void MusicController::Start() {
  if (!_datacontrol) _datacontrol = Datacontroller::instance.get();
  ChangeSettingSound();
  ChangeSettingMusic();
}

// A null source is ignored, but an index outside the list is reported, with `what` naming the list
// in the message. The clip replaces whatever the source held, so one source carries one result
// sound at a time.
void MusicController::PlayFrom(AudioSource* source, const std::vector<AudioClipPtr>& clips,
                               int index, const char* what) {
  if (!source) return;
  WRAPPLE_BAD_DATA_IF(index < 0 || index >= static_cast<int>(clips.size()), Warning,
                      std::string("No ") + what + " clip at index " + std::to_string(index));
  source->clip = clips[index];
  source->Play();
}

// Unlike the result sounds, a negative index is not a silent "play nothing" here: it reaches
// PlayFrom and is reported.
void MusicController::PlaySoundBG(bool play, int index) {
  if (!music) return;
  if (!play) {
    music->Stop();
    return;
  }
  // Undoes the ducking to 0.3 by the win and lose popups. It comes before PlayFrom, so the volume
  // is restored even when the index is bad.
  music->volume = 1;
  PlayFrom(music, bgsCl, index, "music");
}

void MusicController::PlaySoundIntro(const std::vector<AudioClipPtr>& soundIntro, int index) {
  // The caller owns this list, and an index outside it is skipped without a report.
  if (index >= 0 && index < static_cast<int>(soundIntro.size())) PlayOnce(soundIntro[index]);
}

void MusicController::PlaySoundFinishToLose(bool play, int index) {
  if (!play) {
    if (soundfinishToLose) soundfinishToLose->Stop();
  } else if (index >= 0) {
    PlayFrom(soundfinishToLose, finishToLoseCl, index, "finish-to-lose");
  }
}

void MusicController::PlaySoundFinishToWin(bool play, int index) {
  if (!play) {
    if (soundfinishToWin) soundfinishToWin->Stop();
  } else if (index >= 0) {
    PlayFrom(soundfinishToWin, finishToWinCl, index, "finish-to-win");
  }
}

// The index only says whether to play: a negative one keeps silent, and any other leads to a
// random clip from the list, whatever its value. Stopping the sound does not raise the music
// again; PlaySoundBG does that.
void MusicController::PlaySoundLosePopUp(bool play, int index) {
  if (!play) {
    if (soundpopUpLose) soundpopUpLose->Stop();
    return;
  }
  if (index < 0 || popupLoseCl.empty()) return;
  if (music) music->volume = 0.3f;  // ducked until the next track starts
  PlayFrom(soundpopUpLose, popupLoseCl,
           engine().random().Range(0, static_cast<int>(popupLoseCl.size())), "lose popup");
}

void MusicController::PlaySoundWinPopUp(bool play, int index) {
  if (!play) {
    if (soundpopUpWin) soundpopUpWin->Stop();
    return;
  }
  // Returning on an empty list before the ducking keeps the music at its volume when there is no
  // popup clip to hear.
  if (index < 0 || popupWinCl.empty()) return;
  if (music) music->volume = 0.3f;
  PlayFrom(soundpopUpWin, popupWinCl,
           engine().random().Range(0, static_cast<int>(popupWinCl.size())), "win popup");
}

// Here too the index is only a gate: 0 and 3 both play the first clip of the list.
void MusicController::PlaySoundBtnLoseDisplay(bool play, int index) {
  if (!play) {
    if (soundBtnLoseDisplay) soundBtnLoseDisplay->Stop();
  } else if (index >= 0) {
    PlayFrom(soundBtnLoseDisplay, btnLoseDisplay, 0, "lose buttons");
  }
}

// Leaves out soundOther, so a button click or hand sound already playing is not cut off along with
// the result sounds.
void MusicController::StopAllSound() {
  for (AudioSource* s :
       {soundfinishToLose, soundpopUpLose, soundfinishToWin, soundpopUpWin, soundBtnLoseDisplay})
    if (s) s->Stop();
}

void MusicController::StopAllMusic() {
  if (music) music->Stop();
}

void MusicController::PlayOnce(const AudioClipPtr& clip) {
  if (soundOther && clip) soundOther->PlayOneShot(clip);
}

// The click is heard in any case. The event is sent only while the saved session number is 1 and
// the event system has a selected object, whose name completes the event's name.
void MusicController::SoundClickButton() {
  PlayOnce(soundBtn);
  if (!_datacontrol || _datacontrol->saveData.session != 1) return;
  if (GameObject* selected = engine().GetSystem<EventSystem>().currentSelected())
    EventController::FLOW_FIRST_OPEN("click_button_" + selected->name);
}

void MusicController::SoundHandStretch() {
  PlayOnce(soundHandStretch);
}
void MusicController::SoundTouchWinObject() {
  PlayOnce(soundTouchWinObj);
}
void MusicController::SoundTouchLoseObj() {
  PlayOnce(soundTouchLoseObj);
}
void MusicController::SoundTouchGoal() {
  PlayOnce(soundTouchGoal);
}
void MusicController::SoundBend() {
  // Goes to the source directly because PlayOnce has no volume to pass; 0.5 is the softer level.
  if (soundOther && soundBend) soundOther->PlayOneShot(soundBend, 0.5f);
}

// The list may hold null pointers when Configure has not run, so callers check each entry. A new
// effect source must be added here, or neither the sound setting nor an ad will mute it.
std::vector<AudioSource*> MusicController::SoundSources() const {
  return {soundOther,          soundfinishToLose, soundpopUpLose,
          soundBtnLoseDisplay, soundpopUpWin,     soundfinishToWin};
}

// Without save data the sound counts as on.
bool MusicController::SoundOff() const {
  return _datacontrol && _datacontrol->saveData.offsound;
}
bool MusicController::MusicOff() const {
  return _datacontrol && _datacontrol->saveData.offmusic;
}

void MusicController::ChangeSettingSound() {
  for (AudioSource* s : SoundSources())
    if (s) s->mute = SoundOff();
}

void MusicController::ChangeSettingMusic() {
  if (music) music->mute = MusicOff();
}

// Changes only the sources and not the saved setting, so the next ChangeSettingSound undoes it.
void MusicController::MuteAllSound() {
  for (AudioSource* s : SoundSources())
    if (s) s->mute = true;
}

void MusicController::MuteAllMusic() {
  if (music) music->mute = true;
}

}  // namespace wrapple
