#pragma once

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace wrapple {

class Datacontroller;
class MusicController;

// The full-screen loading screen in front of every scene change: it loads the next scene in the
// background, fills its bar at a fixed pace and lets the scene appear when the bar is full.
// The first one of a run is slower, starts the music and chooses the level catalogue.
class LoadingPanel : public Component {
 public:
  static constexpr double kFirstSeconds = 3.5;
  static constexpr double kLaterSeconds = 1.1;

  Image* fillImage = nullptr;
  std::shared_ptr<AsyncOperation> currentLoadingOperation;
  std::string scenes;
  Text* txtProcess = nullptr;
  Datacontroller* dataController = nullptr;
  MusicController* musicController = nullptr;
  static bool showOpenAds;

  void Start() override;
  void FixedUpdate() override;

  // "NN %" for a fill amount, halves rounded to the even neighbour.
  static std::string ProgressLabel(float fillAmount);
};

}  // namespace wrapple
