#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <utility>

namespace CLI {
class App;
}

namespace wrapple {

// "wrapple-sim 0.1.0 (git 1a2b3c4d5e6f)": the project's version, and the revision when built
// from a checkout.
std::string VersionLine(const std::string& program);

// The flags every program answers: --help and --version.
void AddStandardFlags(CLI::App& app, const std::string& program);

// Parses the command line. nullopt: go on. Otherwise the program ends with the returned code:
// 0 after --help or --version (printed on `out`), 2 after a usage error (the error and the
// usage printed on `err`).
std::optional<int> ParseCommandLine(CLI::App& app, int argc, const char* const* argv,
                                    std::ostream& out, std::ostream& err);

// "WxH" in whole pixels, each side within [low, high]; nullopt for anything else.
std::optional<std::pair<int, int>> ReadSize(const std::string& text, int low, int high);

}  // namespace wrapple
