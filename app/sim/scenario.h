#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wrapple {

// A headless run: what the device is like, what is stored, and what the player does when.
struct Scenario {
  struct Step {
    double at = 0;
    nlohmann::json action;  // the step object without "at"
  };
  std::uint64_t seed = 1;
  int screenWidth = 1080;
  int screenHeight = 2340;
  bool online = true;
  std::vector<std::string> locales;  // the machine's preferred locales; none: English
  std::vector<std::pair<std::string, double>> netDelay;
  nlohmann::json config = nlohmann::json::object();
  std::vector<std::pair<std::string, std::string>> store;
  std::string start;
  // "cards": first-meeting cards in a run that starts straight in a level; unset: none there.
  std::optional<bool> cards;
  // What the outside services' stand-ins do this run (services/stand_ins.h), checked here.
  nlohmann::json services = nlohmann::json::object();
  // The simulated ad network's formats that fill, each with its settings ("ads"), and values set
  // at launch as remote configuration would set them ("dataParam").
  nlohmann::json ads = nlohmann::json::object();
  nlohmann::json dataParam = nlohmann::json::object();
  std::vector<Step> steps;  // in time order
  double until = 30;
};

// nullopt with `error` saying what is wrong with the scenario.
std::optional<Scenario> ParseScenario(const nlohmann::json& json, std::string& error);

}  // namespace wrapple
