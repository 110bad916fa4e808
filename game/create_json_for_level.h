#pragma once

#include <optional>
#include <string>

#include "data/create_level.h"
#include "engine/object.h"

namespace wrapple {

// How many level templates exist; read only when extending the catalogue.
struct Data_level {
  int maxCount = 0;
};

// Level-authoring helper: extends the shipped catalogue to every template that exists and
// prints the result for the designer to paste into TextAsset/Level.
class CreateJsonForLevel : public Component {
 public:
  RoutineHandle coroutine;
  std::optional<std::string> textAsset;
  Data_level levelData;
  wrapple::CreateLevel createLevel;
  std::string path;
  std::string tempCreateLevel;

  void Start() override;
  void Update() override;

  void Load();
  void CreateLevel();
  void ClearLevel();

 private:
  Routine WaitAndPrint();
};

}  // namespace wrapple
