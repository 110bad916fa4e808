#pragma once

#include <functional>
#include <string>

#include "engine/ad_service.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace wrapple {

class Engine;
class GameObject;
class Image;
class Text;

// The simulated network's ads on screen: sample cards in a canvas of their own that sits above
// every scene's UI and lives across scene changes, so that the window and the headless
// runner's screenshots show the same thing. Sizes are in the UI's 1080x1920 design units.
//
// The banner and the medium rectangle let the pointer through to the game; a full-screen card
// covers the game and takes every press. Its close button is the object "AdClose".
class AdOverlay {
 public:
  static constexpr float kBannerHeight = AdSlots::kBannerHeight;
  static constexpr float kMRecWidth = AdSlots::kMRecSize.x;
  static constexpr float kMRecHeight = AdSlots::kMRecSize.y;

  explicit AdOverlay(Engine& engine) : engine_(engine) {}

  void ShowBanner(Color background, const std::string& network);
  void HideBanner();
  void ShowMRec(MRecPosition position, const std::string& network);
  void MoveMRec(MRecPosition position);
  void HideMRec();

  // A full-screen card for an interstitial or a rewarded video; `onClose` runs when the player
  // presses its close button.
  void OpenFullScreen(AdFormat format, const std::string& network, std::function<void()> onClose);
  // The full-screen card of an app-open ad, closed the same way.
  void OpenAppOpenCard(const std::string& network, std::function<void()> onClose);
  void ShowCloseButton(bool shown);
  // The rewarded video's countdown line and bar (0..1 of the video played).
  void SetProgress(const std::string& line, float played);
  void CloseFullScreen();

 private:
  GameObject& Root();
  void OpenCard(const char* title, bool withProgress, const std::string& network,
                std::function<void()> onClose);

  Engine& engine_;
  Ref<GameObject> root_;
  Ref<GameObject> banner_;
  Ref<Image> bannerBack_;
  Ref<GameObject> mrec_;
  Ref<GameObject> card_;
  Ref<GameObject> close_;
  Ref<Text> progressLine_;
  Ref<Image> progressBar_;
};

}  // namespace wrapple
