#pragma once

#include "ui/pop_up_properties.h"

namespace wrapple {

class Engine;
class Image;
class Text;

// The remove-ads offer: thirty watched videos remove ads for good. Shows the count so far and
// a bar, and asks for one more video.
class RemoveAdsPopUp : public PopUpProperties {
 public:
  static constexpr int kVideos = 30;

  RemoveAdsPopUp() { scale = {1.005f, 1.005f}; }

  Text* countNumberRemoveAdsText = nullptr;
  Image* processImg = nullptr;

  void OpenMe() override;
  void Display();
  void BtnRemoveAds();
  // The reward of one watched video.
  void Reward();

  void OnEnable() override;
  void OnDisable() override;
};

// Builds the "RemoveAdsPopUp_0" template.
void RegisterRemoveAdsTemplate(Engine& engine);

}  // namespace wrapple
