/*
 * Runs the game's command line as a separate process to carry progress from one store to another,
 * and checks both the accepted and the refused path. Fill seeds a store file and Keys reads one
 * back directly, each with a store object that is gone before the program is started on the same
 * file. One test exports, imports elsewhere and exports again; the other feeds in damaged files
 * and demands that the store and its folder stay as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/store/key_value_store.h"
#include "scenarios/tool_run.h"

namespace wrapple {
namespace {

namespace fs = std::filesystem;

// The game's command line on a store of its own.
testing::ToolResult Wrapple(const testing::TempDir& dir, const std::string& args) {
  return testing::RunProgram(dir, WRAPPLE_GAME_PATH, args);
}

// Adds to whatever the store already holds, so it can be called twice on one path. A failed ASSERT
// leaves only this function: the calling test carries on.
void Fill(const std::string& path, const std::vector<std::pair<std::string, std::string>>& keys) {
  KeyValueStore store;
  ASSERT_TRUE(store.Open(path)) << store.LastError();
  for (auto& [key, value] : keys) store.SetString(key, value);
  ASSERT_TRUE(store.Save()) << store.LastError();
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value.
std::vector<std::pair<std::string, std::string>> Keys(const std::string& path) {
  KeyValueStore store;
  EXPECT_TRUE(store.Open(path)) << store.LastError();
  return store.All();
}

std::vector<std::string> Files(const fs::path& folder) {
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  // Directory iteration has no defined order; sorting lets two listings be compared with ==.
  std::sort(names.begin(), names.end());
  return names;
}

const std::vector<std::pair<std::string, std::string>> kProgress = {
    // Odd spacing and member order survive: the texts are carried as stored.
    {"savedata", R"({"currentLevel":7, "hightestLevel":9,"offmusic":true,"tut":3})"},
    {"saveshop", R"([{"countVideo":1,"unlock":true},{"countVideo":0,"unlock":true}])"},
    {"savemoregame", R"({"indexClicked":[2]})"},
    {"saveprogress", R"({"stars":[3,2,0],"seen":["WinObj","Normal"]})"},
    {"language", "Vietnamese"},
};

TEST(ProgressTransferTest, ExportThenImportRoundTripsByteForByte) {
  testing::TempDir dir;
  const std::string home = (dir.path() / "home.sqlite3").string();
  Fill(home, kProgress);
  // A key that must not travel: if it were exported, the other store would end with 7 keys instead
  // of the 6 expected below.
  Fill(home, {{"not-progress", "stays at home"}});
  ASSERT_EQ(
      Wrapple(dir, "--store '" + home + "' --export-progress '" + dir.str() + "/p.json'").exitCode,
      0);
  const std::string exported = testing::ReadAll(dir.path() / "p.json");

  // Another computer with progress of its own, and a key that is not progress.
  const std::string other = (dir.path() / "other" / "store.sqlite3").string();
  fs::create_directories(dir.path() / "other");
  // Here savedata and language clash with the imported records and must be replaced, while consent
  // must survive.
  Fill(other, {{"savedata", R"({"currentLevel":1})"}, {"language", "Spanish"}, {"consent", "1"}});
  // Taken before the import, as the backup is later compared with this whole list, old savedata
  // and language included.
  const auto before = Keys(other);
  auto imported =
      Wrapple(dir, "--store '" + other + "' --import-progress '" + dir.str() + "/p.json'");
  ASSERT_EQ(imported.exitCode, 0) << imported.err;

  auto keys = Keys(other);
  for (auto& [key, value] : kProgress)
    EXPECT_NE(std::find(keys.begin(), keys.end(), std::pair{key, value}), keys.end()) << key;
  EXPECT_NE(
      std::find(keys.begin(), keys.end(), std::pair<std::string, std::string>{"consent", "1"}),
      keys.end());
  // Five imported keys plus consent: the two clashing keys are overwritten, not doubled.
  EXPECT_EQ(keys.size(), kProgress.size() + 1);

  // The old save is kept whole beside the store, and named in the message.
  std::vector<std::string> backups;
  for (const auto& name : Files(dir.path() / "other"))
    if (name.find(".before-import-") != std::string::npos) backups.push_back(name);
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_NE(imported.out.find(backups[0]), std::string::npos) << imported.out;
  // The backup opens as an ordinary store, so it is read with the same helper.
  EXPECT_EQ(Keys((dir.path() / "other" / backups[0]).string()), before);

  // Exporting from the second store must give the same bytes, so the file can hold nothing that
  // differs between stores or runs, such as a path or a time.
  ASSERT_EQ(Wrapple(dir, "--store '" + other + "' --export-progress '" + dir.str() + "/again.json'")
                .exitCode,
            0);
  EXPECT_EQ(testing::ReadAll(dir.path() / "again.json"), exported);
}

TEST(ProgressTransferTest, ABadFileIsRefusedWithItsReasonAndChangesNothing) {
  testing::TempDir dir;
  const std::string home = (dir.path() / "home.sqlite3").string();
  Fill(home, kProgress);
  ASSERT_EQ(
      Wrapple(dir, "--store '" + home + "' --export-progress '" + dir.str() + "/p.json'").exitCode,
      0);
  const std::string good = testing::ReadAll(dir.path() / "p.json");

  // Wraps records in a valid envelope and pastes them in unquoted, so a case can pass the wrong
  // shape: "[]" gives a document whose records member is an array.
  auto document = [](const std::string& records, int version = 1) {
    return R"({"format":"wrapple-progress","version":)" + std::to_string(version) +
           R"(,"records":)" + records + "}";
  };
  struct Case {
    std::string text;
    // A fragment that must occur in the program's error output.
    const char* reason;
  };
  // The cases start with the envelope (JSON, format, version, records), go on to single records
  // and end with limits on size and nesting. The padded language case is valid apart from its 2
  // MiB of trailing spaces, so only its size can be the reason for refusal.
  const Case cases[] = {
      {good.substr(0, good.size() / 2), "not JSON"},
      {"", "not JSON"},
      {R"({"records":{}})", "not a Wrapple progress file"},
      {document("{}", 2), "newer Wrapple"},
      {document("{}", 0), "version"},
      {document("[]"), "no \"records\""},
      {document(R"({"savedata":"{}","passwords":"x"})"), "\"passwords\""},
      {document(R"({"savedata":{"currentLevel":3}})"), "not the stored text"},
      {document(R"({"savedata":"{\"currentLevel\":\"three\"}"})"), "currentLevel"},
      {document(R"({"savedata":"{\"currentLevel\":99999999999}"})"), "too large"},
      {document(R"({"savedata":"{oops"})"), "not JSON"},
      {document(R"({"savedata":"null"})"), "null"},
      {document(R"({"savemoregame":"{\"indexClicked\":[\"a\"]}"})"), "indexClicked"},
      {document(R"({"saveshop":"{\"countVideo\":1}"})"), "array"},
      // Loading would keep what reads of it; a file brought in must read whole.
      {document(R"({"saveprogress":"{\"stars\":[3,9]}"})"), "stars[1]"},
      {document(R"({"saveprogress":"[3]"})"), "expected an object"},
      {document(R"({"saveshop":")" +
                [] {
                  // Builds the inside of a JSON string, hence the backslashes kept by the raw
                  // literals. The closing {} follows the last comma, making 501 entries in a
                  // well-formed array that is refused for its length alone.
                  std::string many = "[";
                  for (int i = 0; i < 500; ++i) many += R"({\"unlock\":true},)";
                  return many + R"({}]")";
                }() +
                "}"),
       "catalogue"},
      {document(R"({"language":"English"})") + std::string(2 << 20, ' '), "larger than"},
      // Nested deep enough to overflow a recursive reader's stack.
      {std::string(200000, '[') + std::string(200000, ']'), "not a Wrapple progress file"},
      {document(R"({"savedata":")" + std::string(200000, '[') + std::string(200000, ']') + R"("})"),
       "nested deeper than 64 levels"},
  };
  const auto before = Keys(home);
  // Listed after the export above, so the two files that catch the program's output are already
  // there and do not count as new.
  const auto filesBefore = Files(dir.path());
  for (const Case& c : cases) {
    // Some cases run to megabytes; the first 120 characters are enough to tell them apart in a
    // failure message.
    SCOPED_TRACE(c.text.substr(0, 120));
    dir.Write("bad.json", c.text);
    auto run =
        Wrapple(dir, "--store '" + home + "' --import-progress '" + dir.str() + "/bad.json'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("nothing changed"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    // Compared after each case, so a change is pinned to the file that caused it.
    EXPECT_EQ(Keys(home), before);
  }
  // The test's own input has to go before the listing is compared; any other extra file, such as a
  // backup, makes it differ.
  fs::remove(dir.path() / "bad.json");
  EXPECT_EQ(Files(dir.path()), filesBefore) << "no backup for a refused file";
}

}  // namespace
}  // namespace wrapple
