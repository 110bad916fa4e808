#include "engine/net/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace wrapple {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A port on 127.0.0.1 where nothing listens: bound once by us, then released.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

HttpDeliveryPolicy Simulated(std::vector<std::pair<std::string, double>> delays = {},
                             double maxRealWait = 5.0) {
  HttpDeliveryPolicy policy;
  policy.simulated = true;
  policy.delays = std::move(delays);
  policy.maxRealWait = maxRealWait;
  return policy;
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/ok", [this](const httplib::Request&, httplib::Response& res) {
      ++okHits_;
      res.set_content("hello wrapple", "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such level", "text/plain");
    });
    server_.Get("/broken",
                [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(300ms);
      res.set_content("slow", "text/plain");
    });
    // /hop/N redirects N times before landing on /ok.
    server_.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      const int left = std::stoi(req.matches[1]);
      res.set_redirect(left <= 1 ? "/ok" : "/hop/" + std::to_string(left - 1));
    });
    server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///dev/null");
    });
    // 100 KiB, once with its length declared and once streamed in pieces of unknown total.
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(100 * 1024, 'x'), "application/octet-stream");
    });
    server_.Get("/big-stream", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream",
                                       [](std::size_t offset, httplib::DataSink& sink) {
                                         if (offset >= 100 * 1024) {
                                           sink.done();
                                           return true;
                                         }
                                         std::string piece(4096, 'x');
                                         return sink.write(piece.data(), piece.size());
                                       });
    });
    // Answers only once the test releases it (or teardown does).
    server_.Get("/late", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(lateMutex_);
      lateStarted_ = true;
      lateSignal_.notify_all();
      lateSignal_.wait_for(lock, 3s, [this] { return lateReleased_; });
      res.set_content("late", "text/plain");
      lateAnswered_ = true;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() is a no-op until the listen loop runs, so wait for it.
    const auto deadline = Clock::now() + 5s;
    while (!server_.is_running() && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(server_.is_running());
  }

  void TearDown() override {
    ReleaseLate();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  void ReleaseLate() {
    std::lock_guard lock(lateMutex_);
    lateReleased_ = true;
    lateSignal_.notify_all();
  }

  bool WaitLateStarted() {
    std::unique_lock lock(lateMutex_);
    return lateSignal_.wait_for(lock, 5s, [this] { return lateStarted_; });
  }

  // Live mode: polls until the completion runs or a generous guard runs out.
  static std::optional<HttpResponse> Fetch(HttpClient& client, const std::string& url,
                                           std::size_t maxBodyBytes = 0) {
    std::optional<HttpResponse> got;
    client.Get(
        url, [&got](const HttpResponse& r) { got = r; }, 0.0, maxBodyBytes);
    const auto deadline = Clock::now() + 5s;
    while (!got && Clock::now() < deadline) {
      client.Poll(0.0);
      if (!got) std::this_thread::sleep_for(2ms);
    }
    return got;
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<int> okHits_{0};
  std::mutex lateMutex_;
  std::condition_variable lateSignal_;
  bool lateStarted_ = false;
  bool lateReleased_ = false;
  std::atomic<bool> lateAnswered_{false};
};

TEST_F(HttpClientTest, SuccessfulGetDeliversBody) {
  HttpClient client;
  auto response = Fetch(client, Url("/ok"));
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->body, "hello wrapple");
  EXPECT_EQ(response->error, "");
  EXPECT_FALSE(response->networkError);
  EXPECT_FALSE(response->httpError);
  EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(HttpClientTest, ErrorStatusesAreHttpErrors) {
  struct Case {
    const char* path;
    long status;
    const char* error;
    const char* body;
  };
  const Case cases[] = {
      {"/missing", 404, "HTTP/1.1 404 Not Found", "no such level"},
      {"/broken", 500, "HTTP/1.1 500 Internal Server Error", ""},
  };
  HttpClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto response = Fetch(client, Url(c.path));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, c.status);
    EXPECT_TRUE(response->httpError);
    EXPECT_FALSE(response->networkError);
    EXPECT_EQ(response->error, c.error);
    EXPECT_EQ(response->body, c.body);
  }
}

TEST_F(HttpClientTest, RedirectsAreFollowedWithinLimits) {
  struct Case {
    const char* path;
    bool delivered;  // reached /ok
  };
  const Case cases[] = {
      {"/hop/5", true},
      {"/hop/6", false},    // one redirect too many
      {"/to-file", false},  // redirects stay on http and https
  };
  HttpClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto response = Fetch(client, Url(c.path));
    ASSERT_TRUE(response);
    if (c.delivered) {
      EXPECT_EQ(response->status, 200);
      EXPECT_EQ(response->body, "hello wrapple");
    } else {
      EXPECT_TRUE(response->networkError);
      EXPECT_FALSE(response->error.empty());
    }
  }
  EXPECT_EQ(okHits_, 1);
}

// A request may ask for less than the client's own limit (a downloaded icon): whether the
// server declares the length or streams the body, a body over it fails as a network error.
TEST_F(HttpClientTest, ABodyOverTheRequestsLimitFails) {
  struct Case {
    const char* path;
    std::size_t limit;
    bool delivered;
  };
  const Case cases[] = {
      {"/big", 64 * 1024, false},
      {"/big-stream", 64 * 1024, false},
      {"/big", 100 * 1024, true},
      {"/big-stream", 0, true},  // the client's own 32 MiB
  };
  HttpClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " within " + std::to_string(c.limit));
    auto response = Fetch(client, Url(c.path), c.limit);
    ASSERT_TRUE(response);
    if (c.delivered) {
      EXPECT_EQ(response->body.size(), 100u * 1024u);
      EXPECT_EQ(response->error, "");
    } else {
      EXPECT_TRUE(response->networkError);
      EXPECT_EQ(response->body, "");
      EXPECT_EQ(response->error, "Response body too large (over 64 KiB)");
    }
  }
}

TEST_F(HttpClientTest, RefusedConnectionIsNetworkError) {
  const int port = FreePort();
  ASSERT_GT(port, 0);
  HttpClient client;
  auto response = Fetch(client, "http://127.0.0.1:" + std::to_string(port) + "/ok");
  ASSERT_TRUE(response);
  EXPECT_TRUE(response->networkError);
  EXPECT_FALSE(response->httpError);
  EXPECT_EQ(response->status, 0);
  EXPECT_NE(response->error.find("Couldn't connect"), std::string::npos) << response->error;
}

TEST_F(HttpClientTest, UnfetchableAddressesFailWithoutTransfer) {
  const std::string hostPort = "127.0.0.1:" + std::to_string(port_);
  const std::string addresses[] = {
      "",
      "file:///etc/passwd",
      "ftp://" + hostPort + "/ok",
      hostPort + "/ok",  // curl alone would guess http and fetch this
      "http://player:secret@" + hostPort + "/ok",
      "http://" + hostPort + "/ok?\u202Egpj",
  };
  HttpClient client;
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    std::optional<HttpResponse> got;
    client.Get(
        address, [&got](const HttpResponse& r) { got = r; }, 0.0);
    client.Poll(0.0);  // no transfer, so the first Poll already has the answer
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->networkError);
    EXPECT_FALSE(got->httpError);
    EXPECT_EQ(got->status, 0);
    EXPECT_FALSE(got->error.empty());
  }
  EXPECT_EQ(okHits_, 0);
  EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(HttpClientTest, OfflineFailsWithoutTouchingTheNetwork) {
  HttpClient client;
  client.SetOnline(false);
  EXPECT_FALSE(client.IsOnline());
  std::optional<HttpResponse> got;
  client.Get(
      Url("/ok"), [&got](const HttpResponse& r) { got = r; }, 0.0);
  client.Poll(0.0);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->networkError);
  EXPECT_EQ(got->error, "No internet connection");
  EXPECT_EQ(okHits_, 0);

  client.SetOnline(true);
  auto response = Fetch(client, Url("/ok"));
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(okHits_, 1);
}

// Offline requests still honour their latency, so the delay rules are checked without a network.
TEST_F(HttpClientTest, SimulatedDelayComesFromLongestMatchingPrefix) {
  const std::vector<std::pair<std::string, double>> delays = {
      {"https://a.example/api/", 2.0},
      {"https://a.example/", 1.0},
      {"https://a.example/api/scores", 3.0},
  };
  struct Case {
    const char* url;
    double delay;
  };
  const Case cases[] = {
      {"https://a.example/api/scores/top", 3.0},
      {"https://a.example/api/levels", 2.0},
      {"https://a.example/about", 1.0},
      {"https://b.example/api/scores", 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    HttpDeliveryPolicy policy = Simulated(delays);
    policy.defaultDelay = 0.25;
    HttpClient client(policy);
    client.SetOnline(false);
    int calls = 0;
    client.Get(
        c.url, [&calls](const HttpResponse&) { ++calls; }, 10.0);
    client.Poll(10.0 + c.delay - 0.01);
    EXPECT_EQ(calls, 0);
    client.Poll(10.0 + c.delay);
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(HttpClientTest, SimulatedResponseWaitsForItsDueTime) {
  HttpClient client(Simulated({{Url("/ok"), 1.0}}));
  std::optional<HttpResponse> got;
  client.Get(
      Url("/ok"), [&got](const HttpResponse& r) { got = r; }, 0.0);
  // Let the answer arrive for real before asking for it early.
  const auto deadline = Clock::now() + 5s;
  while (okHits_ == 0 && Clock::now() < deadline) std::this_thread::sleep_for(2ms);
  std::this_thread::sleep_for(50ms);

  client.Poll(0.99);
  EXPECT_FALSE(got);
  EXPECT_EQ(client.InFlight(), 1u);
  client.Poll(1.0);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, "hello wrapple");
  EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(HttpClientTest, SimulatedDeliveryFollowsDueOrderNotArrivalOrder) {
  // /slow answers last but is due first; the two /ok requests tie and keep request order.
  HttpClient client(Simulated({{Url("/slow"), 0.5}, {Url("/ok"), 1.0}}));
  std::vector<std::string> order;
  auto record = [&order](std::string name) {
    return [&order, name](const HttpResponse& r) {
      EXPECT_EQ(r.status, 200) << name;
      order.push_back(name);
    };
  };
  client.Get(Url("/ok"), record("first ok"), 0.0);
  client.Get(Url("/slow"), record("slow"), 0.0);
  client.Get(Url("/ok"), record("second ok"), 0.0);
  client.Poll(2.0);
  EXPECT_EQ(order, (std::vector<std::string>{"slow", "first ok", "second ok"}));
  EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(HttpClientTest, SimulatedPollWaitsForSlowAnswer) {
  HttpClient client(Simulated({}, 5.0));
  std::optional<HttpResponse> got;
  client.Get(
      Url("/slow"), [&got](const HttpResponse& r) { got = r; }, 0.0);
  client.Poll(1.0);  // one call: it blocks until the answer is in
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, "slow");
}

TEST_F(HttpClientTest, UnansweredSimulatedRequestIsAbandonedForGood) {
  HttpClient client(Simulated({}, 0.2));
  int lateCalls = 0;
  client.Get(
      Url("/late"), [&lateCalls](const HttpResponse&) { ++lateCalls; }, 0.0);
  client.Poll(1.0);
  EXPECT_EQ(lateCalls, 0);
  EXPECT_EQ(client.InFlight(), 1u);

  // The answer arriving afterwards must still be dropped.
  ReleaseLate();
  const auto answered = Clock::now() + 5s;
  while (!lateAnswered_ && Clock::now() < answered) std::this_thread::sleep_for(2ms);
  ASSERT_TRUE(lateAnswered_);
  for (int i = 0; i < 20; ++i) {
    client.Poll(2.0 + i);
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(lateCalls, 0);
  EXPECT_EQ(client.InFlight(), 1u);

  // Later requests are unaffected.
  std::optional<HttpResponse> got;
  client.Get(
      Url("/ok"), [&got](const HttpResponse& r) { got = r; }, 30.0);
  const auto served = Clock::now() + 5s;
  while (okHits_ == 0 && Clock::now() < served) std::this_thread::sleep_for(2ms);
  client.Poll(31.0);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(lateCalls, 0);
  EXPECT_EQ(client.InFlight(), 1u);
}

TEST_F(HttpClientTest, CancelledCompletionNeverRuns) {
  HttpClient client(Simulated());
  int cancelledCalls = 0;
  int keptCalls = 0;
  const auto id = client.Get(
      Url("/ok"), [&](const HttpResponse&) { ++cancelledCalls; }, 0.0);
  client.Get(
      Url("/ok"), [&](const HttpResponse&) { ++keptCalls; }, 0.0);
  client.Cancel(id);
  client.Cancel(id);     // twice is harmless
  client.Cancel(12345);  // so is an id never issued
  EXPECT_EQ(client.InFlight(), 1u);
  client.Poll(1.0);
  EXPECT_EQ(cancelledCalls, 0);
  EXPECT_EQ(keptCalls, 1);
  EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(HttpClientTest, CompletionMayCancelAndStartRequests) {
  HttpClient client(Simulated());
  client.SetOnline(false);
  std::vector<std::string> calls;
  HttpClient::RequestId second = 0;
  client.Get(
      "https://a.example/1",
      [&](const HttpResponse&) {
        calls.push_back("first");
        client.Cancel(second);
        // A retry started here waits for the next Poll instead of looping inside this one.
        client.Get(
            "https://a.example/retry", [&](const HttpResponse&) { calls.push_back("retry"); }, 1.0);
      },
      0.0);
  second = client.Get(
      "https://a.example/2", [&](const HttpResponse&) { calls.push_back("second"); }, 0.0);
  client.Poll(1.0);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  EXPECT_EQ(client.InFlight(), 1u);
  client.Poll(2.0);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "retry"}));
  EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(HttpClientTest, DestroyingClientWithTransferInFlightDropsCompletion) {
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  bool called = false;
  {
    HttpClient client;
    client.Get(
        Url("/late"), [token, &called](const HttpResponse&) { called = true; }, 0.0);
    token.reset();
    ASSERT_TRUE(WaitLateStarted());
    client.Poll(0.0);
    EXPECT_EQ(client.InFlight(), 1u);
  }
  EXPECT_FALSE(called);
  EXPECT_TRUE(watch.expired());  // the completion was destroyed, not leaked
}

TEST_F(HttpClientTest, BadPolicyValuesFallBackToSafeDefaults) {
  HttpDeliveryPolicy policy = Simulated({{"https://a.example/", -3.0}}, NAN);
  policy.defaultDelay = NAN;
  HttpClient client(policy);
  client.SetOnline(false);
  int calls = 0;
  client.Get(
      "https://a.example/x", [&calls](const HttpResponse&) { ++calls; }, 5.0);
  client.Get(
      "https://b.example/x", [&calls](const HttpResponse&) { ++calls; }, 5.0);
  client.Poll(5.0);  // both treated as no delay
  EXPECT_EQ(calls, 2);
}

// Without a usable libcurl the game plays on offline: every request fails as a network error
// that says why, the game's log says it once, and the client stays usable.
TEST(HttpClientWithoutLibraryTest, RequestsFailAsNetworkErrorsAndTheLogSaysWhy) {
  struct Case {
    const char* file;
    const char* named;  // what the error and the log line must name
  };
  const Case cases[] = {
      {"libwrapple-no-such-curl.so.4", "libwrapple-no-such-curl.so.4"},  // no such file
      {"libm.so.6", "curl_version_info"},  // a library, but not libcurl
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    struct CurrentLogger {
      Logger logger;
      Logger* previous = Logger::Current();
      CurrentLogger() { Logger::SetCurrent(&logger); }
      ~CurrentLogger() { Logger::SetCurrent(previous); }
    } log;
    std::vector<std::pair<LogLevel, std::string>> lines;
    log.logger.AddSink(
        [&lines](LogLevel level, const std::string& text) { lines.emplace_back(level, text); });

    HttpClient client(HttpDeliveryPolicy{}, c.file);
    const std::string url = "http://127.0.0.1:" + std::to_string(FreePort()) + "/level.json";
    std::vector<HttpResponse> got;
    const auto keep = [&got](const HttpResponse& r) { got.push_back(r); };
    client.Get(url, keep, 0.0);
    client.Cancel(client.Get(url, keep, 0.0));
    client.Get(url, keep, 0.0);
    client.Poll(0.0);

    ASSERT_EQ(got.size(), 2u);
    for (const HttpResponse& response : got) {
      EXPECT_TRUE(response.networkError);
      EXPECT_FALSE(response.httpError);
      EXPECT_EQ(response.status, 0);
      EXPECT_NE(response.error.find(c.named), std::string::npos) << response.error;
    }
    EXPECT_EQ(client.InFlight(), 0u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, LogLevel::Error);
    EXPECT_NE(lines[0].second.find(c.named), std::string::npos) << lines[0].second;
  }
}

}  // namespace
}  // namespace wrapple
