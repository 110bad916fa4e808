/*
 * Sets the shared flags on a CLI::App, turns the outcome of its parse into an exit code or
 * nullopt, and reads sizes from text. AddStandardFlags has to run before ParseCommandLine, which
 * otherwise would not know --version. The name set there also starts each usage error.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <ostream>

#include "wrapple_revision.h"

namespace wrapple {

std::string VersionLine(const std::string& program) {
  std::string line = program + " " + WRAPPLE_VERSION;
  if (std::string revision = WRAPPLE_REVISION; !revision.empty()) line += " (git " + revision + ")";
  return line;
}

void AddStandardFlags(CLI::App& app, const std::string& program) {
  app.name(program);
  app.set_version_flag(
      "--version", [program] { return VersionLine(program); }, "Print the version and exit");
  app.set_help_flag("-h,--help", "Print this help and exit");
}

std::optional<int> ParseCommandLine(CLI::App& app, int argc, const char* const* argv,
                                    std::ostream& out, std::ostream& err) {
  // CLI11 reports help and version as exceptions derived from ParseError, so their handlers must
  // stand before the general one, or both would end with 2.
  try {
    app.parse(argc, argv);
    return std::nullopt;
  } catch (const CLI::CallForHelp&) {
    // Every option, the commands' own included.
    out << app.help("", CLI::AppFormatMode::All);
    return 0;
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << '\n';
    return 0;
  } catch (const CLI::ParseError& e) {
    err << app.get_name() << ": " << e.what() << "\n\n" << app.help("", CLI::AppFormatMode::All);
    return 2;
  }
}

std::optional<std::pair<int, int>> ReadSize(const std::string& text, int low, int high) {
  auto x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  // from_chars stops at the first character that cannot continue the number, so the end check
  // refuses leftovers: "450x975x2" splits at the first x and fails on "975x2".
  auto whole = [&](std::string_view part) -> std::optional<int> {
    int v = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size() || v < low ||
        v > high)
      return std::nullopt;
    return v;
  };
  std::string_view all(text);
  auto w = whole(all.substr(0, x)), h = whole(all.substr(x + 1));
  if (!w || !h) return std::nullopt;
  return std::pair{*w, *h};
}

}  // namespace wrapple
