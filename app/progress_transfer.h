#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace wrapple {

// Taking the player's progress to another computer: one JSON document that holds the stored
// text of every progress key (Datacontroller::ProgressKeys) as it is, so that an import puts
// back exactly the bytes an export took.
//   {"format": "wrapple-progress", "version": 1, "records": {"savedata": "{...}", ...}}
namespace progress {

constexpr const char* kFormat = "wrapple-progress";
constexpr int kVersion = 1;
// Far above any real progress (a few kilobytes), low enough to refuse a runaway file unread.
constexpr std::uintmax_t kMaxDocumentBytes = 1 << 20;

// Writes the progress of the store file to `file`. Exit code 0, or 1 with the reason on `err`.
int Export(const std::string& storePath, const std::string& file, std::ostream& out,
           std::ostream& err);

// Checks `file` completely with the readers loading uses; only then copies the current store
// to a backup beside it and replaces the progress keys in one transaction (keys the file does
// not hold are removed). A file that is refused changes nothing. `contentRoots` give the
// hand-skin catalogue the shop record is checked against. Exit code 0, or 1 with the reason.
int Import(const std::string& storePath, const std::vector<std::string>& contentRoots,
           const std::string& file, std::ostream& out, std::ostream& err);

// The records of a document, checked; false with the reason in `error`.
bool ReadDocument(const std::string& text, std::size_t shopSize,
                  std::vector<std::pair<std::string, std::string>>& records, std::string& error);

}  // namespace progress
}  // namespace wrapple
