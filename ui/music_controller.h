#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/object.h"

namespace wrapple {

class Datacontroller;

// The game's one sound player, living for the whole run: background music, the result sounds
// of a level chosen by index, button clicks and the hand's sounds, all following the player's
// music and sound settings.
class MusicController : public Component {
 public:
  static Ref<MusicController> instance;

  Datacontroller* _datacontrol = nullptr;
  AudioSource* music = nullptr;
  AudioSource* soundOther = nullptr;
  AudioSource* soundfinishToLose = nullptr;
  AudioSource* soundpopUpLose = nullptr;
  AudioSource* soundBtnLoseDisplay = nullptr;
  AudioSource* soundpopUpWin = nullptr;
  AudioSource* soundfinishToWin = nullptr;
  std::vector<AudioClipPtr> bgsCl;
  std::vector<AudioClipPtr> finishToLoseCl;
  std::vector<AudioClipPtr> popupLoseCl;
  std::vector<AudioClipPtr> btnLoseDisplay;
  std::vector<AudioClipPtr> finishToWinCl;
  std::vector<AudioClipPtr> popupWinCl;
  AudioClipPtr soundBtn;
  AudioClipPtr soundHandStretch;
  AudioClipPtr soundTouchWinObj;
  AudioClipPtr soundTouchLoseObj;
  AudioClipPtr soundTouchGoal;  // the hand reaches a goal
  AudioClipPtr soundBend;       // the arm bends round a corner

  // Builds the seven sources as children and takes the clips named in the configuration.
  void Configure(const nlohmann::json& values);

  void Awake() override;
  void Start() override;

  void PlaySoundBG(bool play, int index);
  void PlaySoundIntro(const std::vector<AudioClipPtr>& soundIntro, int index);
  void PlaySoundFinishToLose(bool play, int index);
  void PlaySoundFinishToWin(bool play, int index);
  void PlaySoundLosePopUp(bool play, int index);
  void PlaySoundWinPopUp(bool play, int index);
  void PlaySoundBtnLoseDisplay(bool play, int index);
  void StopAllSound();
  void StopAllMusic();
  void SoundClickButton();
  void SoundHandStretch();
  void SoundTouchWinObject();
  void SoundTouchLoseObj();
  void SoundTouchGoal();
  // Softer than the other effects: it comes at every corner.
  void SoundBend();
  void ChangeSettingSound();
  void ChangeSettingMusic();
  void MuteAllSound();
  void MuteAllMusic();

 private:
  // The six effect sources that the sound setting mutes.
  std::vector<AudioSource*> SoundSources() const;
  // Sets the source's clip to clips[index] and plays it; a missing clip is logged.
  void PlayFrom(AudioSource* source, const std::vector<AudioClipPtr>& clips, int index,
                const char* what);
  void PlayOnce(const AudioClipPtr& clip);
  bool SoundOff() const;
  bool MusicOff() const;
};

}  // namespace wrapple
