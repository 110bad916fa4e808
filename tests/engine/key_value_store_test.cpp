/*
 * Exercises a key-value store kept in an SQLite file, from staging and saving to recovery from
 * broken files and failed writes. Writes are staged in memory and visible through the store at
 * once; Save puts them in the file in one transaction and then tells the write listener. Most
 * tests seed a store, stage changes, and compare the store's view with what a second, direct
 * SQLite connection reads. Listeners are mostly attached after the seeding save, so that they hear
 * just the changes under test. Each test works in a temporary directory of its own.
 */
#include "engine/store/key_value_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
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
    // The random number keeps two runs of the same test, at once or after a crash, from sharing
    // files.
    dir_ = fs::temp_directory_path() / ("wrapple-kv-" + std::string(info->name()) + "-" +
                                        std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // With an error code the removal does not throw, so a failed cleanup cannot fail a test that
    // passed.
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
    // There is no create flag, so a missing file is reported as a failure instead of becoming an
    // empty database. SQLite normally hands back a handle even when opening fails, which is why
    // the message can be read from it and the destructor still closes it.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
    }
  }
  ~RawDb() { sqlite3_close_v2(db_); }
  // The object owns its connection; a copy would close the same handle twice.
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  void Exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << (message != nullptr ? message : "?");
    }
    // SQLite allocates the message, so it has to be released with SQLite's own function; a null
    // pointer is fine here.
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
        // The text is fetched before its byte count, the order SQLite asks for, since the fetch
        // may convert the value. Using the count keeps zero bytes inside a value, and a NULL
        // column gets a marker that tells it from an empty string.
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

  // Sorted by key, so that expected rows can be listed in key order whatever the order of writing.
  Rows Kv() { return Query("SELECT key, value FROM kv ORDER BY key"); }

 private:
  sqlite3* db_ = nullptr;
};

std::string ReadBytes(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // Replaces earlier contents. The temporary stream is flushed and closed at the end of the
  // statement, so the bytes are there for whoever opens the file next.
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
  // This key is already in the file, so its removal is staged like a write: the store hides it at
  // once, while the file keeps the row until the next Save.
  store.DeleteKey("gone");

  EXPECT_EQ(store.GetString("level"), "new");
  EXPECT_TRUE(store.HasKey("coins"));
  EXPECT_FALSE(store.HasKey("gone"));
  EXPECT_EQ(store.GetString("gone", "fallback"), "fallback");
  EXPECT_EQ(store.All(), (Rows{{"coins", "12"}, {"level", "new"}}));

  // This connection sees only committed data. It stays open across the second Save, and its next
  // query starts a new read that picks up the new rows.
  RawDb raw(File());
  EXPECT_EQ(raw.Kv(), (Rows{{"gone", "x"}, {"level", "old"}}));

  ASSERT_TRUE(store.Save()) << store.LastError();
  EXPECT_EQ(raw.Kv(), (Rows{{"coins", "12"}, {"level", "new"}}));
  EXPECT_EQ(store.All(), (Rows{{"coins", "12"}, {"level", "new"}}));
}

TEST_F(KeyValueStoreTest, ValuesSurviveClosingAndReopening) {
  // Values that break when quoting, encoding, line endings or length are handled carelessly. The
  // one with SQL inside stays plain data only if values are bound or escaped.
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
  {
    // The inner scope destroys this store before the next one opens, so the values must come from
    // the file and not from memory.
    KeyValueStore store;
    ASSERT_TRUE(store.Open(File())) << store.LastError();
    for (const auto& [key, value] : cases) store.SetString(key, value);
    ASSERT_TRUE(store.Save()) << store.LastError();
  }

  KeyValueStore reopened;
  ASSERT_TRUE(reopened.Open(File())) << reopened.LastError();
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(reopened.HasKey(key));
    // The fallback differs from every value above, so a lost key cannot pass for the one stored as
    // an empty string.
    EXPECT_EQ(reopened.GetString(key, "<missing>"), value);
  }
  EXPECT_EQ(reopened.All().size(), cases.size());
}

TEST_F(KeyValueStoreTest, AFailingKeyLeavesTheWholeSaveUnwrittenAndStaged) {
  KeyValueStore store;
  ASSERT_TRUE(store.Open(File())) << store.LastError();
  store.SetString("a", "old");
  store.SetString("b", "old");
  ASSERT_TRUE(store.Save()) << store.LastError();

  RawDb raw(File());
  // The trigger lives in the file, so it also fires for the store's own connection. It refuses a
  // single key and lets the others through, which makes the save fail halfway.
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
  // Still "old" for "a", although its write had succeeded: the transaction was rolled back as a
  // whole.
  EXPECT_EQ(raw.Kv(), (Rows{{"a", "old"}, {"b", "old"}}));
  // Listeners hear of a key only once the whole save has gone through, so even "a" is not
  // announced.
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(store.All(), (Rows{{"a", "new"}, {"b", "new"}, {"boom", "x"}}));

  // The kept writes go through once the file accepts them.
  raw.Exec("DROP TRIGGER refuse_insert");
  ASSERT_TRUE(store.Save()) << store.LastError();
  EXPECT_EQ(raw.Kv(), (Rows{{"a", "new"}, {"b", "new"}, {"boom", "x"}}));
  // Staging order, not key order, which would put "b" before "boom". The failed attempt neither
  // reordered the writes nor doubled them.
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "boom", "b"}));
}

TEST_F(KeyValueStoreTest, SaveWritesInStagingOrderAndARestagedKeyOnce) {
  // Both kinds of store must announce the same writes in the same order. The one in memory is
  // simply never opened.
  for (bool onFile : {true, false}) {
    SCOPED_TRACE(onFile ? "file" : "memory");
    const std::string path = File(onFile ? "order.db" : "unused.db");
    KeyValueStore store;
    if (onFile) {
      ASSERT_TRUE(store.Open(path)) << store.LastError();
    }
    // Saved before the log and the listener exist, so these two do not show up in either.
    store.SetString("gone", "x");
    store.SetString("back", "x");
    ASSERT_TRUE(store.Save()) << store.LastError();

    // Logs every change the file sees, in the order it sees them.
    std::unique_ptr<RawDb> raw;
    if (onFile) {
      raw = std::make_unique<RawDb>(path);
      raw->Exec("CREATE TABLE log(seq INTEGER PRIMARY KEY, key TEXT, value TEXT)");
      // A key already in the table may be written by an insert or by an update. Both are logged
      // alike, so the expected log does not depend on which statement the store uses.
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

    // "zeta" is staged first and again later: it keeps its first place but takes the value "2".
    // "back" is deleted and then set again, so the file should see one write of "again" and no
    // deletion.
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
      // The file log has one row more than the listener heard: the deletion of "gone", which is
      // written but not announced.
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
    // Deleting a key that neither the file nor the staged writes hold must not make the save fail.
    store.DeleteKey("never-existed");
    store.SetString("draft", "3");
    // This key never reached the file, so deleting it has to cancel the staged write; otherwise
    // the save would store and announce it.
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

// A real store's bytes, with its keys checkpointed into the main file.
std::string StoreBytes(const std::string& path, const Rows& rows) {
  {
    KeyValueStore store;
    EXPECT_TRUE(store.Open(path)) << store.LastError();
    for (const auto& [key, value] : rows) store.SetString(key, value);
    EXPECT_TRUE(store.Save()) << store.LastError();
  }
  // The recent writes may still sit in the write-ahead log. They are moved into the main file
  // before it is read, or the bytes could lack the keys.
  RawDb(path).Exec("PRAGMA wal_checkpoint(TRUNCATE)");
  std::string bytes = ReadBytes(path);
  fs::remove(path);
  // A log left beside the path could be applied to another file later written under the same name.
  fs::remove(path + "-wal");
  fs::remove(path + "-shm");
  return bytes;
}

// Each way a file can fail to be a store: moved aside whole, a new store in its place that the
// next save reaches, and whatever could still be read kept for it.
TEST_F(KeyValueStoreTest, AFileThatIsNotAStoreIsMovedAsideAndANewOneMade) {
  // A fixed seed gives the same noise in every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string noise(5000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const Rows progress = {{"savedata", R"({"currentLevel":12})"}, {"language", "Spanish"}};
  const std::string good = StoreBytes(File("good.db"), progress);
  std::string flipped = good;
  // The kind byte of the table's page: the file's header still reads, the table does not.
  ASSERT_GT(good.size(), 8192u);
  // With pages of 4096 bytes, this offset is the first byte of the second page. Flipping one bit
  // there leaves the first page, and so the database header, intact.
  flipped[4096] = static_cast<char>(flipped[4096] ^ 0x40);

  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    Rows keptFromOld;  // what still reads from the broken file
  };
  const std::vector<Case> cases = {
      {"random bytes", [&](const std::string& p) { WriteBytes(p, noise); }, {}},
      {"a short text", [](const std::string& p) { WriteBytes(p, "hello"); }, {}},
      {"sqlite header then junk",
       [](const std::string& p) {
         // The explicit 16 keeps the zero byte that ends SQLite's file signature. Without it the
         // file would fail on its first bytes, not on the junk behind them.
         WriteBytes(p, std::string("SQLite format 3\0", 16) + std::string(600, 'j'));
       },
       {}},
      {"truncated", [&](const std::string& p) { WriteBytes(p, good.substr(0, 1500)); }, {}},
      {"bit-flipped", [&](const std::string& p) { WriteBytes(p, flipped); }, {}},
      {"a directory", [](const std::string& p) { fs::create_directories(p + "/inside"); }, {}},
      {"a table of another shape",
       [](const std::string& p) {
         // An empty file counts as an empty database to SQLite, and it has to exist because the
         // direct connection does not create one.
         WriteBytes(p, "");
         RawDb raw(p);
         raw.Exec("CREATE TABLE kv(key TEXT, value TEXT, owner TEXT NOT NULL)");
         raw.Exec("INSERT INTO kv VALUES('savedata', '{\"currentLevel\":4}', 'x')");
       },
       {{"savedata", R"({"currentLevel":4})"}}},
      {"a view for a table",
       [](const std::string& p) {
         // The name is taken by a view, which can be queried like the table but not written to, so
         // a check that only reads would let it through.
         WriteBytes(p, "");
         RawDb(p).Exec("CREATE VIEW kv AS SELECT 1 AS key, 2 AS value");
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The index of the case makes the path, so no case meets a file left by another: store-0,
    // store-1 and so on.
    const std::string path = File(std::string("store-") + std::to_string(&c - cases.data()));
    c.make(path);
    const bool wasDirectory = fs::is_directory(path);
    // Read before the store opens, since opening renames the file.
    const std::string before = wasDirectory ? "" : ReadBytes(path);

    std::vector<std::string> errors;
    KeyValueStore store;
    // A fixed clock makes the suffix of the moved file predictable.
    store.SetClock([] { return 1767225600.0; });  // 2026-01-01 00:00:00 UTC
    store.SetErrorListener([&](const std::string& op, const std::string& error) {
      errors.push_back(op + ": " + error);
    });
    // Opening succeeds, because a fresh store takes the broken file's place. The loss is told
    // through the error listener instead, exactly once.
    ASSERT_TRUE(store.Open(path)) << store.LastError();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("moved aside"), std::string::npos) << errors[0];
    EXPECT_EQ(store.movedAsideTo(), path + ".broken-20260101T000000Z");
    if (wasDirectory) {
      EXPECT_TRUE(fs::is_directory(store.movedAsideTo() + "/inside"));
    } else if (fs::exists(path + "-wal") == false && c.keptFromOld.empty()) {
      EXPECT_EQ(ReadBytes(store.movedAsideTo()), before) << "the old file is kept as it was";
    }
    EXPECT_EQ(store.All(), c.keptFromOld);

    store.SetString("savedata", "new");
    ASSERT_TRUE(store.Save()) << store.LastError();
    // The new value replaces a recovered one under the same key. For the table of another shape,
    // the recovered level 4 is dropped from the expectation and "new" stands in its place.
    Rows expected = c.keptFromOld;
    expected.erase(std::remove_if(expected.begin(), expected.end(),
                                  [](const auto& row) { return row.first == "savedata"; }),
                   expected.end());
    expected.insert(expected.begin(), {"savedata", "new"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(RawDb(path).Kv(), expected);
    EXPECT_EQ(errors.size(), 1u) << "the save itself is quiet";
  }

  // A second broken file in the same second does not overwrite the first one moved aside.
  const std::string path = File("twice");
  // Each round ends by closing its store, and the next one writes junk over the fresh file. With
  // the clock standing still both want the same name, so the second gets "-2" added.
  for (int i = 0; i < 2; ++i) {
    WriteBytes(path, "not a store " + std::to_string(i));
    KeyValueStore store;
    store.SetClock([] { return 1767225600.0; });
    ASSERT_TRUE(store.Open(path));
  }
  EXPECT_EQ(ReadBytes(path + ".broken-20260101T000000Z"), "not a store 0");
  EXPECT_EQ(ReadBytes(path + ".broken-20260101T000000Z-2"), "not a store 1");
}

TEST_F(KeyValueStoreTest, AFileThatCannotBeWrittenFailsEachSaveAndKeepsTheWrites) {
  WriteBytes(File("plain-file"), "x");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"inside a regular file", File("plain-file") + "/store.db"},
      {"in a missing directory", File("missing") + "/deeper/store.db"},
  };
  for (const auto& [name, path] : cases) {
    SCOPED_TRACE(name);
    std::vector<std::string> errors;
    KeyValueStore store;
    store.SetErrorListener([&](const std::string& op, const std::string& error) {
      errors.push_back(op + ": " + error);
    });
    // Unlike a broken file, a path where no file can be made leaves the store closed. It still
    // accepts writes and keeps them staged.
    EXPECT_FALSE(store.Open(path));
    EXPECT_FALSE(store.IsOpen());
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and leaves the rest of the message free.
    EXPECT_EQ(errors[0].rfind("open: cannot open store", 0), 0u) << errors[0];

    std::vector<std::string> heard;
    store.SetWriteListener(
        [&](const std::string& key, const std::string&) { heard.push_back(key); });
    store.SetString("k", "v");
    EXPECT_FALSE(store.Save()) << "a save that reached no file is not a success";
    EXPECT_EQ(store.GetString("k"), "v");
    EXPECT_TRUE(heard.empty());
    // One error from opening and one from saving: the failed save is reported once, not as a
    // second open error as well.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].rfind("save: save failed, 1 keys kept", 0), 0u) << errors[1];

    // Once the place can hold a file, the kept writes land.
    if (name == "in a missing directory") {
      fs::create_directories(dir_ / "missing" / "deeper");
      // Open is not called again, so the store has to remember its path and retry it when saving.
      EXPECT_TRUE(store.Save()) << store.LastError();
      EXPECT_EQ(heard, (std::vector<std::string>{"k"}));
      EXPECT_EQ(RawDb(path).Kv(), (Rows{{"k", "v"}}));
    }
  }
  EXPECT_EQ(ReadBytes(File("plain-file")), "x");

  // A store given no file at all is a store in memory, and its saves succeed there.
  KeyValueStore memory;
  // Open returns false here too, but an empty path is no failure to be retried: without a file,
  // memory is where saves go.
  EXPECT_FALSE(memory.Open(""));
  memory.SetString("k", "v");
  EXPECT_TRUE(memory.Save());
  EXPECT_EQ(memory.GetString("k"), "v");
}

// A disk that fills up: the save fails and says so, the file keeps its last whole save, and the
// writes go through once there is room.
TEST_F(KeyValueStoreTest, AFullDiskFailsTheSaveAndKeepsTheWrites) {
  KeyValueStore store;
  std::vector<std::string> errors;
  store.SetErrorListener([&](const std::string& op, const std::string& error) {
    errors.push_back(op + ": " + error);
  });
  ASSERT_TRUE(store.Open(File())) << store.LastError();
  store.SetString("savedata", "old");
  ASSERT_TRUE(store.Save());

  // Files may not grow past 64 KiB from here on; the process is told by an error, not a signal.
  struct rlimit before {};
  getrlimit(RLIMIT_FSIZE, &before);
  // Going over the file size limit raises this signal, which by default ends the process. Ignored,
  // it lets the write return an error that the store can report.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again without special rights.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // 200 KiB cannot fit in a file held to 64 KiB, so the save has to fail partway through its
  // writing.
  store.SetString("savedata", std::string(200 * 1024, 'n'));
  // The result is kept and checked only after the limit and the signal handler are back, because a
  // failed assertion would return early and leave the later tests restricted.
  const bool saved = store.Save();
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(saved);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("save: save failed", 0), 0u) << errors[0];
  EXPECT_EQ(RawDb(File()).Kv(), (Rows{{"savedata", "old"}}));
  // The value is not staged again: the save succeeds with what the failed one kept.
  ASSERT_TRUE(store.Save()) << store.LastError();
  EXPECT_EQ(RawDb(File()).Kv(), (Rows{{"savedata", std::string(200 * 1024, 'n')}}));
}

}  // namespace
}  // namespace wrapple
