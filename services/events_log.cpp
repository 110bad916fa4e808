/*
 * Appends records as JSON lines to one file. Append first lets Rotate move a full file aside, then
 * opens the path afresh for each record, and reports a failed write once per object.
 */
#include "services/events_log.h"

#include <fstream>
#include <system_error>

#include "engine/log.h"

namespace wrapple {

EventsLog::EventsLog(std::filesystem::path path, std::uintmax_t rotateBytes)
    : path_(std::move(path)), rotateBytes_(rotateBytes) {}

std::filesystem::path EventsLog::BesideStore(const std::string& storePath) {
  if (storePath.empty()) return {};
  return std::filesystem::path(storePath).parent_path() / "events.jsonl";
}

void EventsLog::Rotate() {
  std::error_code ec;
  auto size = std::filesystem::file_size(path_, ec);
  if (ec || size < rotateBytes_) return;
  std::filesystem::path older = path_;
  // Only the last extension is replaced: events.jsonl becomes events.1.jsonl, over any earlier
  // file of that name.
  older.replace_extension(".1.jsonl");
  std::filesystem::rename(path_, older, ec);
}

void EventsLog::Append(const nlohmann::ordered_json& record) {
  if (path_.empty()) return;
  Rotate();
  std::ofstream out(path_, std::ios::app | std::ios::binary);
  // Invalid UTF-8 in a record is replaced, where the default handler would throw.
  if (out) out << record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  if (out) return;
  if (!reported_) {
    reported_ = true;
    Debug::LogError("=====Events file " + path_.string() +
                    " cannot be written; events are not kept this run=====");
  }
}

}  // namespace wrapple
