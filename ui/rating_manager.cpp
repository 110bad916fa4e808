#include "ui/rating_manager.h"

#include "ui/popup_templates.h"

namespace wrapple {

void RegisterRatingTemplate(Engine& engine) {
  RegisterPlainPopup<RatingManager>(engine, "Ratingpanel_0", "rate");
}

}  // namespace wrapple
