/*
 * Logs a timer that the space key stops, and on request fills the level catalogue up to
 * levelData.maxCount entries and logs it as text.
 */
#include "game/create_json_for_level.h"

#include "engine/culture.h"
#include "engine/engine.h"
#include "engine/json_input.h"

namespace wrapple {

namespace {
std::string Now() {
  return Culture::FormatFixed(Time::time(), 2);
}
}  // namespace

void CreateJsonForLevel::Start() {
  Debug::Log("Starting " + Now());
  // The routine waits before its first print, so "Done" is logged ahead of any "WaitAndPrint"
  // line.
  coroutine = StartCoroutine(WaitAndPrint());
  Debug::Log("Done " + Now());
}

void CreateJsonForLevel::Update() {
  if (coroutine && engine().GetKeyDown("space")) {
    StopCoroutine(coroutine);
    // Emptying the handle makes later presses of space do nothing.
    coroutine = {};
    Debug::Log("Stopped " + Now());
  }
}

Routine CreateJsonForLevel::WaitAndPrint() {
  while (true) {
    co_await WaitForSeconds(3);
    Debug::Log("WaitAndPrint " + Now());
  }
}

void CreateJsonForLevel::Load() {
  path = "Level";
  textAsset = engine().resources().LoadText("TextAsset/" + path);
  if (!textAsset) return;
  tempCreateLevel = *textAsset;
  if (IsEmptyCatalogueText(tempCreateLevel)) return;
  // Qualified because the method CreateLevel hides the type's name inside this class. Reading into
  // a local keeps createLevel as it was when the text is refused.
  wrapple::CreateLevel read;
  std::string error;
  JsonInputLimits limits;
  limits.maxBytes = kMaxCatalogueBytes;
  auto parsed = ParseJsonInput(tempCreateLevel, limits, error);
  if (parsed && FromJson(*parsed, read, error))
    createLevel = std::move(read);
  else
    Debug::LogError("=====TextAsset/Level cannot be read: " + error + "=====");
}

void CreateJsonForLevel::CreateLevel() {
  Load();
  // Numbers continue from the current size: with 3 entries and a maxCount of 5, this adds {4, 4}
  // and {5, 5}. A catalogue already that long gains nothing.
  for (int i = static_cast<int>(createLevel.info.size()); i < levelData.maxCount;) {
    ++i;
    createLevel.info.push_back({i, i});
  }
  tempCreateLevel = WriteRecord(createLevel);
  Debug::LogError(tempCreateLevel);
}

void CreateJsonForLevel::ClearLevel() {
  createLevel.info.clear();
}

}  // namespace wrapple
