/*
 * Turns the stored texts of the player's records into structs, repairing what it can and noting
 * what was lost. The readers share one parsing step, build values in local records and copy them
 * out once read. Faults come in two grades: `unreadable` when the text as a whole is unusable,
 * `problems` when single values were dropped or changed.
 */
#include "data/save_data.h"

#include <algorithm>
#include <climits>

#include "engine/json_input.h"

namespace wrapple {

namespace {

// Stored texts that mean "nothing saved yet".
bool CountsAsEmpty(const std::string& text) {
  return text.empty() || text == "[]";
}

// The text as a generic value, or nullopt with `reading.unreadable` set (or nothing stored).
std::optional<nlohmann::json> Parse(const std::string& text, RecordReading& reading) {
  // Nothing stored is no fault: neither `stored` nor `unreadable` is set, so callers see a plain
  // new start.
  if (CountsAsEmpty(text)) return std::nullopt;
  reading.stored = true;
  JsonInputLimits limits;
  limits.maxBytes = kMaxStoredRecordBytes;
  auto parsed = ParseJsonInput(text, limits, reading.unreadable);
  if (!parsed) return std::nullopt;
  if (parsed->is_null()) {
    reading.unreadable = "null";
    return std::nullopt;
  }
  return parsed;
}

void Clamp(int& value, int low, int high, const std::string& name,
           std::vector<std::string>& problems) {
  if (value >= low && value <= high) return;
  // The value is outside the range here, so one comparison tells which bound it broke: tut 7 in 0
  // to 3 becomes 3 and adds "tut: 7 is above 3, read as 3".
  const int nearest = value < low ? low : high;
  problems.push_back(name + ": " + std::to_string(value) + " is " +
                     (value < low ? "below " : "above ") + std::to_string(nearest) + ", read as " +
                     std::to_string(nearest));
  value = nearest;
}

// "[3]". Built in place: GCC 12 misreports "[" + ... + "]" at -O3 once inlined.
std::string IndexName(std::size_t i) {
  std::string name = std::to_string(i);
  name.insert(name.begin(), '[');
  name.push_back(']');
  return name;
}

}  // namespace

std::vector<SaveShop> NewShopList(std::size_t items) {
  // The length set here decides how many stored items ReadSaveShop can keep, as it never resizes
  // the list.
  return std::vector<SaveShop>(items, SaveShop{1, false});
}

RecordReading ReadSaveData(const std::string& text, SaveData& out, std::size_t shopItems) {
  RecordReading reading;
  auto parsed = Parse(text, reading);
  if (!parsed) return reading;
  // With no usable text `out` stays as the caller passed it, so a caller wanting defaults resets
  // it first, as LoadData does.
  SaveData record;
  ReadMembers(*parsed, record, reading.problems);
  // Levels index the catalogue, which is chosen later in the run: only the lower bound is known
  // here (the game scene checks the upper one when it loads a level).
  Clamp(record.currentLevel, 0, INT_MAX, "currentLevel", reading.problems);
  Clamp(record.hightestLevel, 0, INT_MAX, "hightestLevel", reading.problems);
  Clamp(record.session, 0, INT_MAX, "session", reading.problems);
  // The tutorial counter stops at 3.
  Clamp(record.tut, 0, 3, "tut", reading.problems);
  // Last valid catalogue index: 5 items allow 0 to 4. An empty catalogue is handled apart because
  // 0 - 1 wraps round to a huge unsigned number.
  const int lastHand =
      shopItems == 0 ? 0 : static_cast<int>(std::min<std::size_t>(shopItems - 1, INT_MAX));
  Clamp(record.currentHand, 0, lastHand, "currentHand", reading.problems);
  Clamp(record.countVideoForRemoveAds, 0, INT_MAX, "countVideoForRemoveAds", reading.problems);
  out = record;
  reading.parsed = std::move(*parsed);
  return reading;
}

RecordReading ReadSaveMoreGame(const std::string& text, SaveMoreGame& out) {
  RecordReading reading;
  auto parsed = Parse(text, reading);
  if (!parsed) return reading;
  SaveMoreGame record;
  ReadMembers(*parsed, record, reading.problems);
  out = std::move(record);
  reading.parsed = std::move(*parsed);
  return reading;
}

// `out` must come in sized and filled with defaults, since elements are laid over it by position.
// The unlocking of the first item at the end happens on every path, even for empty or unreadable
// text.
RecordReading ReadSaveShop(const std::string& text, std::vector<SaveShop>& out) {
  RecordReading reading;
  if (auto parsed = Parse(text, reading)) {
    if (!parsed->is_array()) {
      reading.unreadable = std::string("expected an array, found ") + parsed->type_name();
    } else {
      // 7 items stored for a catalogue of 5 lose the last 2. Fewer is no problem: the remaining
      // items keep their defaults.
      if (parsed->size() > out.size())
        reading.problems.push_back(std::to_string(parsed->size()) +
                                   " items stored for a catalogue of " +
                                   std::to_string(out.size()) + ", the last " +
                                   std::to_string(parsed->size() - out.size()) + " not kept");
      const std::size_t count = std::min(parsed->size(), out.size());
      for (std::size_t i = 0; i < count; ++i) {
        const auto& element = (*parsed)[i];
        if (element.is_null()) continue;
        const std::string where = IndexName(i);
        if (!element.is_object()) {
          reading.problems.push_back(where + ": expected object, found " + element.type_name() +
                                     ", the item keeps its default");
          continue;
        }
        // Each element is read onto a new record, as it was written: a missing countVideo is 0.
        SaveShop item;
        ReadMembers(element, item, reading.problems, where);
        out[i] = item;
      }
      reading.parsed = std::move(*parsed);
    }
  }
  // The first skin is always usable.
  if (!out.empty()) out[0].unlock = true;
  return reading;
}

RecordReading ReadSaveProgress(const std::string& text, SaveProgress& out) {
  RecordReading reading;
  auto parsed = Parse(text, reading);
  if (!parsed) return reading;
  if (!parsed->is_object()) {
    reading.unreadable = std::string("expected an object, found ") + parsed->type_name();
    return reading;
  }
  SaveProgress record;
  // Members are walked rather than looked up by name, so unknown ones are noticed too;
  // CheckStoredRecord then refuses such a text.
  for (auto it = parsed->begin(); it != parsed->end(); ++it) {
    if (it.key() == "stars") {
      if (!it->is_array()) {
        reading.problems.push_back(std::string("stars: expected array, found ") + it->type_name());
        continue;
      }
      for (std::size_t i = 0; i < it->size(); ++i) {
        const std::string where = "stars" + IndexName(i);
        int earned = 0;
        // The fallback note is appended to the last problem, which relies on ReadPlain adding one
        // whenever it returns false.
        if (detail::ReadPlain((*it)[i], earned, reading.problems, where))
          Clamp(earned, 0, SaveProgress::kMostStars, where, reading.problems);
        else
          reading.problems.back() += ", read as 0";
        // Pushed even when the element was bad, since the position is the level: a bad second
        // element becomes 0 and the third level keeps its own number.
        record.stars.push_back(earned);
      }
    } else if (it.key() == "seen") {
      std::vector<std::string> kinds;
      ReadMembers(*it, kinds, reading.problems, "seen");
      for (const std::string& kind : kinds) record.See(kind);
    } else {
      reading.problems.push_back(it.key() + ": not a member of this record, not kept");
    }
  }
  out = std::move(record);
  reading.parsed = std::move(*parsed);
  return reading;
}

SavedRecords ReadSavedRecords(const StoredTexts& texts, std::size_t shopItems) {
  SavedRecords records;
  records.savedata = ReadSaveData(texts.savedata, records.saveData, shopItems);
  records.savemoregame = ReadSaveMoreGame(texts.savemoregame, records.saveMoreGame);
  // The list has to be sized before its reader runs, or every stored item would be dropped as
  // extra.
  records.saveShop = NewShopList(shopItems);
  records.saveshop = ReadSaveShop(texts.saveshop, records.saveShop);
  records.saveprogress = ReadSaveProgress(texts.saveprogress, records.saveProgress);
  return records;
}

}  // namespace wrapple
