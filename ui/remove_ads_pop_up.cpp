/*
 * Lets the player remove ads by watching a set number of videos. The button asks for a rewarded
 * video, and its reward raises the count in the save data, refreshes the text and bar, and removes
 * the ads once the count reaches kVideos. Progress lives in the save data, not in the popup, so it
 * carries on from one opening to the next.
 */
#include "ui/remove_ads_pop_up.h"

#include <limits>

#include "ads/ads_controller.h"
#include "ads/event_controller.h"
#include "data/datacontroller.h"
#include "engine/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/popup_templates.h"
#include "ui/ui_builder.h"
#include "ui/ui_properties.h"

namespace wrapple {

void RemoveAdsPopUp::OpenMe() {
  PopUpProperties::OpenMe();
  // Refreshed at every opening, because the template builds the count as an empty text.
  Display();
}

void RemoveAdsPopUp::Display() {
  Datacontroller* data = Datacontroller::instance.get();
  int count = data ? data->saveData.countVideoForRemoveAds : 0;
  if (countNumberRemoveAdsText)
    countNumberRemoveAdsText->text = std::to_string(count) + "/" + std::to_string(kVideos);
  // The cast matters: dividing two integers would leave the bar empty until the count reached
  // kVideos.
  if (processImg) processImg->SetFillAmount(static_cast<float>(count) / kVideos);
}

void RemoveAdsPopUp::BtnRemoveAds() {
  // The menu's controller in the menu, the game scene's in the game scene.
  UIProperties* scene = UIProperties::OfScene(engine());
  // A true result here leads to the warning instead of the video. With no scene controller the
  // check is skipped and the video is requested directly.
  if (scene && scene->CheckInterNet()) {
    scene->ShowWarningInternetPanel();
    return;
  }
  AdsController::ShowVideo({*this, [this] { Reward(); }}, "video_show_removeads");
}

// Runs as the video's reward callback. Without save data there is nowhere to count, so nothing
// changes.
void RemoveAdsPopUp::Reward() {
  Datacontroller* data = Datacontroller::instance.get();
  if (!data) return;
  // A stored count at its largest stays there rather than wrap to a negative one.
  int& count = data->saveData.countVideoForRemoveAds;
  if (count < std::numeric_limits<int>::max()) ++count;
  Display();
  // At least, not exactly: a stored count already beyond kVideos still removes the ads at the next
  // reward.
  if (data->saveData.countVideoForRemoveAds >= kVideos) {
    data->RemoveAdsFunc();
    EventController::REMOVE_ADS_FUNTION();
    CloseMe();
  }
}

void RemoveAdsPopUp::OnEnable() {
  PopUpProperties::OnEnable();
  AdsController::ShowNativeAdsBottom();
  AdsController::HideBanner();
}

// Closing asks for the centred native ad, where the rating popup hides its native ad instead.
void RemoveAdsPopUp::OnDisable() {
  PopUpProperties::OnDisable();
  AdsController::ShowNativeAdsCenterd();
  AdsController::ShowBanner();
}

namespace {

GameObject* BuildRemoveAds(Engine& e, Transform* parent) {
  GameObject* root = e.CreateGameObject("RemoveAdsPopUp_0", parent);
  auto* popup = root->AddComponent<RemoveAdsPopUp>();
  ui::BuildPopupFrame(e, parent, "RemoveAdsPopUp_0", *popup, "removeads");
  Transform& card = *root->transform().Find("Card");
  const Color ink{0.25f, 0.25f, 0.3f, 1};
  ui::AddImage(e, card, "Icon", "art/ui/button_noads.svg", {0.5f, 0.66f}, {260, 260})
      ->raycastTarget = false;
  ui::AddText(e, card, "Body", "removeads_body", 46, ink, {0.5f, 0.5f}, {760, 150});
  popup->countNumberRemoveAdsText =
      ui::AddText(e, card, "Count", "", 64, {0.55f, 0.3f, 0.05f, 1}, {0.5f, 0.4f}, {400, 90});

  Image* back = ui::AddImage(e, card, "BarBack", "art/ui/bar_back.svg", {0.5f, 0.32f}, {700, 80});
  back->raycastTarget = false;
  Image* fill =
      ui::AddImage(e, back->transform(), "Fill", "art/ui/bar_fill.svg", {0.5f, 0.5f}, {700, 80});
  fill->raycastTarget = false;
  // Stretched over the bar's background, so the fill follows its size; Display then shows only the
  // earned share.
  ui::Stretch(fill->gameObject());
  popup->processImg = fill;

  Button* watch =
      ui::AddButton(e, card, "BtnRemoveAds", "art/ui/button_green.svg", "watchvideo", {0.5f, 0},
                    {600, 150}, {0, 150}, "BtnRemoveAds", [popup] { popup->BtnRemoveAds(); });
  // The caption is narrowed to 460 of the button's 600 units and moved 40 to the right, making
  // room for the video icon at the left edge.
  if (Transform* caption = watch->transform().Find("Caption"))
    ui::Place(caption->gameObject(), {0.5f, 0.5f}, {460, 150}, {40, 6});
  ui::AddImage(e, watch->transform(), "Video", "art/ui/icon_video.svg", {0, 0.5f}, {90, 68},
               {80, 4})
      ->raycastTarget = false;
  ui::AddButton(e, card, "BtnClose", "art/ui/close.svg", "", {1.0f, 1.0f}, {120, 120}, {-40, -40},
                "CloseMe", [popup] { popup->CloseMe(); });
  return root;
}

}  // namespace

void RegisterRemoveAdsTemplate(Engine& engine) {
  engine.resources().RegisterTemplate("RemoveAdsPopUp_0", BuildRemoveAds);
}

}  // namespace wrapple
