#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wrapple {

struct HttpResponse {
  long status = 0;            // HTTP status code; 0 when no response came
  std::string body;           // response body bytes
  std::string error;          // empty on success
  bool networkError = false;  // no HTTP answer: DNS, connection, offline, bad address
  bool httpError = false;     // an answer with status >= 400
};

// When completions reach the main thread. The game delivers a response as soon as it has
// arrived; the headless runner delivers it once it has arrived *and* its simulated latency has
// passed, waiting in real time for a late answer up to a limit, so runs stay deterministic.
struct HttpDeliveryPolicy {
  bool simulated = false;
  std::vector<std::pair<std::string, double>> delays;  // address prefix -> simulated seconds
  double defaultDelay = 0.05;
  double maxRealWait = 10.0;  // a request unanswered after this stays in flight for good
};

// HTTP GET client on libcurl, which it loads with its first request. Transfers run on one worker
// thread; completions run on the thread that calls Poll() (the main thread). Only http and https
// addresses are fetched. Without a usable libcurl every request fails with a network error.
class HttpClient {
 public:
  using Completion = std::function<void(const HttpResponse&)>;
  using RequestId = std::uint64_t;

  explicit HttpClient(HttpDeliveryPolicy policy = {});
  // On the libcurl in `libraryFile` rather than the system's (tests name one that is missing).
  HttpClient(HttpDeliveryPolicy policy, std::string libraryFile);
  ~HttpClient();  // abandons transfers in flight; their completions never run
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // A body bigger than this is not game data: the transfer stops and fails.
  static constexpr std::size_t kMaxBodyBytes = 32u * 1024u * 1024u;

  // Starts a GET; `now` is the caller's clock in seconds (simulated time in the runner). A body
  // over `maxBodyBytes` (0: kMaxBodyBytes) ends the transfer with a network error.
  RequestId Get(const std::string& url, Completion completion, double now,
                std::size_t maxBodyBytes = 0);

  // The completion of this request will never run (its owner has gone).
  void Cancel(RequestId id);

  // Runs the completions that are due at `now`, in the order they became due.
  void Poll(double now);

  // While offline, new requests fail with a network error without touching the network.
  void SetOnline(bool online);
  bool IsOnline() const;

  // Requests started whose completion has not run and was not cancelled.
  std::size_t InFlight() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace wrapple
