#include "engine/store/key_value_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace wrapple {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::pair<std::string, std::string>>;

class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("wrapple-kv-" + std::string(info->name()) + "-" +
                                        std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string File(const std::string& name = "store.db") const { return (dir_ / name).string(); }

  fs::path dir_;
};

// Talks to the file directly, so the checks see what reached the disk rather than the store's
// own view of it.
class RawDb {
 public:
  explicit RawDb(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
    }
  }
  ~RawDb() { sqlite3_close_v2(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  void Exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << (message != nullptr ? message : "?");
    }
    sqlite3_free(message);
  }

  // Every row of a two-column query, as text.
  Rows Query(const std::string& sql) {
    Rows rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
      return rows;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      auto text = [&](int column) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return p != nullptr
                   ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
                   : std::string("<null>");
      };
      rows.emplace_back(text(0), text(1));
    }
    sqlite3_finalize(stmt);
    return rows;
  }

  Rows Kv() { return Query("SELECT key, value FROM kv ORDER BY key"); }

 private:
  sqlite3* db_ = nullptr;
};

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST_F(KeyValueStoreTest, StagedWritesAreReadBackButReachTheFileOnlyOnSave) {
  KeyValueStore store;
  ASSERT_TRUE(store.Open(File())) << store.LastError();
  store.SetString("level", "old");
  store.SetString("gone", "x");
  ASSERT_TRUE(store.Save()) << store.LastError();

  store.SetString("level", "new");
  store.SetString("coins", "12");
  store.DeleteKey("gone");

  EXPECT_EQ(store.GetString("level"), "new");
  EXPECT_TRUE(store.HasKey("coins"));
  EXPECT_FALSE(store.HasKey("gone"));
  EXPECT_EQ(store.GetString("gone", "fallback"), "fallback");
  EXPECT_EQ(store.All(), (Rows{{"coins", "12"}, {"level", "new"}}));

  RawDb raw(File());
  EXPECT_EQ(raw.Kv(), (Rows{{"gone", "x"}, {"level", "old"}}));

  ASSERT_TRUE(store.Save()) << store.LastError();
  EXPECT_EQ(raw.Kv(), (Rows{{"coins", "12"}, {"level", "new"}}));
  EXPECT_EQ(store.All(), (Rows{{"coins", "12"}, {"level", "new"}}));
}

TEST_F(KeyValueStoreTest, ValuesSurviveClosingAndReopening) {
  const Rows cases = {
      {"plain", "hello"},
      {"empty", ""},
      {"quotes", R"(it's "quoted" and `ticked`)"},
      {"unicode", "Größe ✓ 日本語 🎉"},
      {"sql", "'); DROP TABLE kv; --"},
      {"whitespace", "line one\nline two\r\n\tindented  "},
      {"json", R"({"level":12,"stars":[3,2,0],"name":"Zoë"})"},
      {"long", std::string(200000, 'w')},
      {"key with 'quote' ✓", "odd key"},
  };
  // A throwaway store skips the disk's flushes only; what it saved is in the file all the same.
  for (auto durability : {KeyValueStore::Durability::Full, KeyValueStore::Durability::Throwaway}) {
    const std::string file =
        File(durability == KeyValueStore::Durability::Full ? "full.db" : "throwaway.db");
    SCOPED_TRACE(file);
    {
      KeyValueStore store;
      ASSERT_TRUE(store.Open(file, durability)) << store.LastError();
      for (const auto& [key, value] : cases) store.SetString(key, value);
      ASSERT_TRUE(store.Save()) << store.LastError();
    }

    KeyValueStore reopened;
    ASSERT_TRUE(reopened.Open(file)) << reopened.LastError();
    for (const auto& [key, value] : cases) {
      SCOPED_TRACE(key);
      EXPECT_TRUE(reopened.HasKey(key));
      EXPECT_EQ(reopened.GetString(key, "<missing>"), value);
    }
    EXPECT_EQ(reopened.All().size(), cases.size());
  }
}

TEST_F(KeyValueStoreTest, AFailingKeyLeavesTheWholeSaveUnwrittenAndStaged) {
  KeyValueStore store;
  ASSERT_TRUE(store.Open(File())) << store.LastError();
  store.SetString("a", "old");
  store.SetString("b", "old");
  ASSERT_TRUE(store.Save()) << store.LastError();

  RawDb raw(File());
  raw.Exec(
      "CREATE TRIGGER refuse_insert BEFORE INSERT ON kv WHEN NEW.key = 'boom' "
      "BEGIN SELECT RAISE(ABORT, 'boom refused'); END;");
  std::vector<std::string> heard;
  store.SetWriteListener([&](const std::string& key, const std::string&) { heard.push_back(key); });

  // "a" is written inside the transaction before "boom" fails.
  store.SetString("a", "new");
  store.SetString("boom", "x");
  store.SetString("b", "new");
  EXPECT_FALSE(store.Save());
  EXPECT_NE(store.LastError().find("boom refused"), std::string::npos) << store.LastError();
  EXPECT_EQ(raw.Kv(), (Rows{{"a", "old"}, {"b", "old"}}));
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(store.All(), (Rows{{"a", "new"}, {"b", "new"}, {"boom", "x"}}));

  // The kept writes go through once the file accepts them.
  raw.Exec("DROP TRIGGER refuse_insert");
  ASSERT_TRUE(store.Save()) << store.LastError();
  EXPECT_EQ(raw.Kv(), (Rows{{"a", "new"}, {"b", "new"}, {"boom", "x"}}));
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "boom", "b"}));
}

TEST_F(KeyValueStoreTest, SaveWritesInStagingOrderAndARestagedKeyOnce) {
  for (bool onFile : {true, false}) {
    SCOPED_TRACE(onFile ? "file" : "memory");
    const std::string path = File(onFile ? "order.db" : "unused.db");
    KeyValueStore store;
    if (onFile) {
      ASSERT_TRUE(store.Open(path)) << store.LastError();
    }
    store.SetString("gone", "x");
    store.SetString("back", "x");
    ASSERT_TRUE(store.Save()) << store.LastError();

    // Logs every change the file sees, in the order it sees them.
    std::unique_ptr<RawDb> raw;
    if (onFile) {
      raw = std::make_unique<RawDb>(path);
      raw->Exec("CREATE TABLE log(seq INTEGER PRIMARY KEY, key TEXT, value TEXT)");
      raw->Exec(
          "CREATE TRIGGER log_insert AFTER INSERT ON kv "
          "BEGIN INSERT INTO log(key, value) VALUES(NEW.key, NEW.value); END;");
      raw->Exec(
          "CREATE TRIGGER log_update AFTER UPDATE ON kv "
          "BEGIN INSERT INTO log(key, value) VALUES(NEW.key, NEW.value); END;");
      raw->Exec(
          "CREATE TRIGGER log_delete AFTER DELETE ON kv "
          "BEGIN INSERT INTO log(key, value) VALUES(OLD.key, '<deleted>'); END;");
    }
    Rows heard;
    store.SetWriteListener(
        [&](const std::string& key, const std::string& value) { heard.emplace_back(key, value); });

    store.SetString("zeta", "1");
    store.DeleteKey("gone");
    store.SetString("alpha", "1");
    store.DeleteKey("back");
    store.SetString("zeta", "2");
    store.SetString("back", "again");
    store.SetString("mid", "1");
    ASSERT_TRUE(store.Save()) << store.LastError();

    EXPECT_EQ(heard, (Rows{{"zeta", "2"}, {"alpha", "1"}, {"back", "again"}, {"mid", "1"}}));
    EXPECT_EQ(store.All(), (Rows{{"alpha", "1"}, {"back", "again"}, {"mid", "1"}, {"zeta", "2"}}));
    if (onFile) {
      EXPECT_EQ(raw->Query("SELECT key, value FROM log ORDER BY seq"), (Rows{{"zeta", "2"},
                                                                             {"gone", "<deleted>"},
                                                                             {"alpha", "1"},
                                                                             {"back", "again"},
                                                                             {"mid", "1"}}));
    }

    heard.clear();
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(heard.empty()) << "a second Save must not replay written keys";
  }
}

TEST_F(KeyValueStoreTest, DeleteKeyRemovesSavedKeysAndDropsUnsavedOnes) {
  {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(File())) << store.LastError();
    store.SetString("keep", "1");
    store.SetString("drop", "2");
    ASSERT_TRUE(store.Save()) << store.LastError();

    int heard = 0;
    store.SetWriteListener([&](const std::string&, const std::string&) { ++heard; });
    store.DeleteKey("drop");
    store.DeleteKey("never-existed");
    store.SetString("draft", "3");
    store.DeleteKey("draft");
    EXPECT_FALSE(store.HasKey("draft"));
    ASSERT_TRUE(store.Save()) << store.LastError();
    EXPECT_EQ(heard, 0) << "deleted keys are not announced";
    EXPECT_EQ(RawDb(File()).Kv(), (Rows{{"keep", "1"}}));
  }
  KeyValueStore reopened;
  ASSERT_TRUE(reopened.Open(File())) << reopened.LastError();
  EXPECT_EQ(reopened.All(), (Rows{{"keep", "1"}}));
}

TEST_F(KeyValueStoreTest, AFileThatIsNotADatabaseIsRefusedAndLeftUntouched) {
  std::mt19937 random(7);
  std::string noise(5000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"noise", noise},
      {"short text", "hello"},
      {"sqlite header then junk", std::string("SQLite format 3\0", 16) + std::string(600, 'j')},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const std::string path = File("not-a-db.bin");
    WriteBytes(path, bytes);
    {
      KeyValueStore store;
      EXPECT_FALSE(store.Open(path));
      EXPECT_FALSE(store.IsOpen());
      EXPECT_NE(store.LastError().find("not a database"), std::string::npos) << store.LastError();

      store.SetString("k", "v");
      EXPECT_TRUE(store.Save());
      EXPECT_EQ(store.GetString("k"), "v");
    }
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_FALSE(fs::exists(path + "-wal"));
    EXPECT_FALSE(fs::exists(path + "-journal"));
  }
}

TEST_F(KeyValueStoreTest, AnUnwritablePathFailsAndTheStoreWorksInMemory) {
  WriteBytes(File("plain-file"), "x");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"inside a regular file", File("plain-file") + "/store.db"},
      {"in a missing directory", File("missing") + "/deeper/store.db"},
      {"a directory", dir_.string()},
      {"empty", ""},
  };
  for (const auto& [name, path] : cases) {
    SCOPED_TRACE(name);
    KeyValueStore store;
    EXPECT_FALSE(store.Open(path));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_FALSE(store.LastError().empty());

    std::vector<std::string> heard;
    store.SetWriteListener(
        [&](const std::string& key, const std::string&) { heard.push_back(key); });
    store.SetString("k", "v");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.GetString("k"), "v");
    EXPECT_EQ(heard, (std::vector<std::string>{"k"}));
  }
  EXPECT_EQ(ReadBytes(File("plain-file")), "x");
}

}  // namespace
}  // namespace wrapple
