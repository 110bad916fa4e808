#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ui/pop_up_properties.h"

namespace wrapple {

class Engine;

// The rating popup offered once in the game: one to five stars, and on confirming either the
// game's store page (five stars) or a thank-you message.
class RatingManager : public PopUpProperties {
 public:
  // The lit-star images, first to fifth.
  std::vector<GameObject*> lstStar;
  // The store's app-details address and this game's identifier, joined to the store page.
  std::string linkStore;
  std::string appId;

  // Reads the store address and the identifier from the "RatingManager" values.
  void Configure(const nlohmann::json& values);

  void DisplayStar();
  void BtnSlectStar(int type);
  void BtnConfirmRate();
  int SelectedStars() const { return starSlect; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  int starSlect = 0;
};

void RegisterRatingTemplate(Engine& engine);

}  // namespace wrapple
