/*
 * Paces a scene change by time rather than by real load progress: Start begins the load with
 * activation held back, and FixedUpdate fills the bar and releases the scene once it is full. The
 * static showOpenAds outlives each panel, so it separates the first full bar of a run from later
 * ones.
 */
#include "game/loading_panel.h"

#include <cfenv>
#include <cmath>

#include "ads/ads_controller.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "ui/music_controller.h"

namespace wrapple {

bool LoadingPanel::showOpenAds = false;

std::string LoadingPanel::ProgressLabel(float fillAmount) {
  // nearbyint follows the default rounding mode: to nearest, halves to even.
  double percent = std::nearbyint(static_cast<double>(fillAmount) * 100.0);
  // An exact half goes to the even side: 0.125 gives 12.5 and so "12 %", while 0.375 gives 37.5
  // and so "38 %".
  return std::to_string(static_cast<int>(percent)) + " %";
}

void LoadingPanel::Start() {
  if (!DataParam::opengamebegin) {
    musicController = MusicController::instance.get();
    dataController = Datacontroller::instance.get();
    DataParam::opengamebegin = true;
    if (musicController) musicController->PlaySoundBG(true, 0);
  }
  currentLoadingOperation = engine().LoadSceneAsync(scenes);
  currentLoadingOperation->allowSceneActivation = false;
  AdsController::HideNativeAds();
}

void LoadingPanel::FixedUpdate() {
  if (!fillImage || !currentLoadingOperation) return;
  double t = Time::deltaTime();
  double pace = showOpenAds ? kLaterSeconds : kFirstSeconds;
  fillImage->SetFillAmount(static_cast<float>(fillImage->fillAmount() + t / pace));
  if (txtProcess) txtProcess->text = ProgressLabel(fillImage->fillAmount());
  // Releasing the scene also closes this block, so further steps with a full bar do nothing.
  if (fillImage->fillAmount() >= 1.0f && !currentLoadingOperation->allowSceneActivation) {
    currentLoadingOperation->allowSceneActivation = true;
    if (!showOpenAds) {
      showOpenAds = true;
      DataParam::LoadInfoLevel();
      if (dataController) dataController->EndMoreGameFetch();
    }
  }
}

}  // namespace wrapple
