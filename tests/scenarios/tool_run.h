#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace wrapple::testing {

// What one of our programs printed and returned.
struct ToolResult {
  int exitCode = -1;
  std::string out, err;
};

inline std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `program` with `args` (already quoted as the shell needs), its output kept in `dir`.
inline ToolResult RunProgram(const TempDir& dir, const std::string& program,
                             const std::string& args) {
  auto out = dir.path() / "program-out.txt", err = dir.path() / "program-err.txt";
  std::string command = program + " " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
  int status = std::system(command.c_str());
  ToolResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadAll(out);
  result.err = ReadAll(err);
  return result;
}

inline ToolResult RunTool(const TempDir& dir, const std::string& args) {
  return RunProgram(dir, WRAPPLE_TOOL_PATH, args);
}

// A content folder of its own levels and list, sharing the shipped art, characters and
// configuration.
inline std::string ContentWithOwnLevels(const TempDir& dir) {
  namespace fs = std::filesystem;
  fs::path root = dir.path() / "content";
  fs::create_directories(root / "AllLevel");
  for (const auto& entry : fs::directory_iterator(WRAPPLE_CONTENT_DIR))
    if (entry.path().filename() != "AllLevel" && entry.path().filename() != "TextAsset")
      fs::create_directory_symlink(entry.path(), root / entry.path().filename());
  return root.string();
}

// The picture's size from its PNG header; 0 x 0 when it is no PNG.
inline std::pair<int, int> PngSize(const std::filesystem::path& file) {
  std::string bytes = ReadAll(file);
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto word = [&](std::size_t at) {
    int v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v * 256 + static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {word(16), word(20)};
}

}  // namespace wrapple::testing
