#include "services/analytics_stand_in.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "services/events_log.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace wrapple {
namespace {

// A file that does not exist gives an empty list, because the first getline on the unopened stream
// fails.
std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(RemoteDocument, OnlyAnObjectOfTextsWithinTheLimitIsOne) {
  struct {
    std::string text;
    bool read;
  } cases[] = {
      {R"({"on_banner":"0","gap":"12.5"})", true},
      {"{}", true},
      {R"({"on_banner":0})", false},
      {R"({"a":{"b":"c"}})", false},
      {R"(["0"])", false},
      {"not json", false},
      {std::string(70000, '[') + std::string(70000, ']'), false},
      {"{\"k\":\"" + std::string(AnalyticsStandIn::kMaxDocumentBytes, 'x') + "\"}", false},
      {R"({"brace in text":"[{[{"})", true},
  };
  for (auto& c : cases) {
    // The name is cut to 40 characters so that the bracket case, 140000 characters long, does not
    // fill a failure message.
    SCOPED_TRACE(c.text.substr(0, 40));
    std::string error;
    EXPECT_EQ(AnalyticsStandIn::ReadDocument(c.text, error).has_value(), c.read) << error;
    // A refusal must come with a text and a success must leave the error empty.
    EXPECT_EQ(error.empty(), c.read);
  }
}

class EventsLogTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  testing::TraceCapture trace;
  // The engine is given the address of `trace`, so `trace` has to stay declared above it: it is
  // then built first and destroyed last.
  Engine engine{[this] {
    EngineOptions o;
    o.trace = &trace;
    return o;
  }()};
};

TEST_F(EventsLogTest, LinesGoBesideTheStoreAndRotateKeepingOneOlderFile) {
  EXPECT_EQ(EventsLog::BesideStore((dir.path() / "save.db").string()), dir.path() / "events.jsonl");
  EXPECT_TRUE(EventsLog::BesideStore("").empty());
  EventsLog log(dir.path() / "events.jsonl", 200);
  // With 30 characters of padding a line has at least 46 characters, so twelve pass 550, well over
  // two files of 200.
  for (int i = 0; i < 12; ++i) log.Append({{"n", i}, {"pad", std::string(30, 'x')}});
  auto current = Lines(dir.path() / "events.jsonl");
  auto older = Lines(dir.path() / "events.1.jsonl");
  ASSERT_FALSE(current.empty());
  ASSERT_FALSE(older.empty());
  EXPECT_LT(current.size() + older.size(), 12u) << "only one older file is kept";
  // Counting starts at 0, so the newest line is number 11, and it must be in the current file
  // after rotation.
  EXPECT_EQ(nlohmann::json::parse(current.back())["n"], 11);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "events.2.jsonl"));
}

TEST_F(EventsLogTest, AFileThatCannotBeWrittenIsReportedOnce) {
  EventsLog log(dir.path() / "no-such-folder" / "events.jsonl");
  for (int i = 0; i < 5; ++i) log.Append({{"n", i}});
  auto logs = trace.Logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("cannot be written"), std::string::npos);
}

TEST_F(EventsLogTest, EventsAreTracedInTheirOrderAndAppended) {
  auto log = std::make_shared<EventsLog>(dir.path() / "events.jsonl");
  AnalyticsStandIn analytics(engine, {}, log);
  analytics.LogEvent("game_play", {{"zeta", std::string("z")}, {"alpha", 2.5}});
  AttributionStandIn attribution(engine, log);
  attribution.LogEvent("af_level_achieved", {{"af_level_achieved", ""}});
  auto records = trace.OfType("analytics");
  ASSERT_EQ(records.size(), 1u);
  // A container that sorts its keys would put alpha before zeta here.
  EXPECT_EQ(records[0]["params"].dump(), R"({"zeta":"z","alpha":2.5})") << "kept in order";
  ASSERT_EQ(trace.OfType("attribution").size(), 1u);
  auto lines = Lines(dir.path() / "events.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  auto first = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(first["service"], "analytics");
  EXPECT_EQ(first["name"], "game_play");
  auto second = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(second["service"], "attribution");
  EXPECT_EQ(second["payload"], (nlohmann::json{{"af_level_achieved", ""}}));
}

TEST_F(EventsLogTest, WhatALaunchFetchesIsActivatedByTheNext) {
  AnalyticsStandInOptions options;
  options.serverValues = R"({"on_banner":"0"})";
  {
    // The inner block ends this instance before the next is made. The engine and its store live
    // on, which is how a second launch is imitated.
    AnalyticsStandIn first(engine, options, nullptr);
    RemoteConfig& remote = first.remoteConfig();
    remote.SetDefaults({{"on_banner", "1"}}, [] {});
    bool done = false;
    remote.Fetch(
        0, [&](RemoteConfig::TaskResult r) { done = r == RemoteConfig::TaskResult::Completed; });
    engine.Frame(1.0 / 60);
    ASSERT_TRUE(done);
    EXPECT_EQ(remote.LastFetchInfo().status, RemoteConfig::FetchStatus::Success);
    remote.FetchAndActivate();
    EXPECT_EQ(remote.GetValue("on_banner"), "1") << "not in the launch that fetched it";
  }
  EXPECT_EQ(engine.store().GetString(AnalyticsStandIn::kStoreKey), R"({"on_banner":"0"})");
  // These options carry no server values, so the "0" below can come only from the store.
  AnalyticsStandIn second(engine, {}, nullptr);
  second.remoteConfig().SetDefaults({{"on_banner", "1"}}, [] {});
  EXPECT_EQ(second.remoteConfig().GetValue("on_banner"), "0");

  engine.store().SetString(AnalyticsStandIn::kStoreKey, "[[[");
  AnalyticsStandIn third(engine, {}, nullptr);
  third.remoteConfig().SetDefaults({{"on_banner", "1"}}, [] {});
  EXPECT_EQ(third.remoteConfig().GetValue("on_banner"), "1");
  EXPECT_TRUE(trace.HasLogContaining("Stored remote configuration not used"));
}

}  // namespace
}  // namespace wrapple
