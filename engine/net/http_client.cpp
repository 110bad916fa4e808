/*
 * Fetches addresses with HTTP GET on one worker thread and hands the answers back on the thread
 * that calls Poll. Get records a request and queues a job; the worker runs the jobs through one
 * curl multi handle and puts responses in `arrived`; Poll moves these into `requests` and runs the
 * completions. The caller's thread alone touches `requests`, and one mutex guards the queues
 * between the threads. A simulated policy delivers by due time on the caller's clock, waiting for
 * late answers; otherwise the order of arrival counts. Failures found in Get take the same road,
 * so no completion runs inside Get.
 */
#include "engine/net/http_client.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "engine/json_input.h"
#include "engine/log.h"
#include "engine/net/address.h"
#include "engine/net/curl_library.h"

namespace wrapple {
namespace {

// Longest real wait we accept, so a huge or infinite limit cannot overflow the clock.
constexpr double kMaxRealWaitCap = 24.0 * 3600.0;
// The worker wakes on curl_multi_wakeup; this is only a fallback.
constexpr int kWorkerPollMs = 500;

// Empty when the address may be fetched, else why not.
std::string CheckAddress(const std::string& url) {
  if (url.empty()) return "Empty address";
  std::string problem = AddressProblem(url);
  if (!problem.empty()) return "Unsupported address '" + PrintableText(url) + "': " + problem;
  return {};
}

HttpResponse NetworkFailure(std::string error) {
  HttpResponse response;
  response.networkError = true;
  response.error = std::move(error);
  return response;
}

// An infinite delay would never come due, and a NaN would upset the search for the earliest due
// time in PollSimulated.
double SaneDelay(double value, const char* what) {
  if (std::isfinite(value) && value >= 0.0) return value;
  std::cerr << "[http] " << what << " must be a finite number >= 0; using 0\n";
  return 0.0;
}

HttpDeliveryPolicy Sanitize(HttpDeliveryPolicy policy) {
  for (auto& [prefix, delay] : policy.delays) delay = SaneDelay(delay, "delay");
  policy.defaultDelay = SaneDelay(policy.defaultDelay, "defaultDelay");
  // Tested before the clamp, because a NaN compares false with both bounds and would pass through
  // it. Infinity becomes the cap and a negative limit becomes 0, which means no waiting.
  if (std::isnan(policy.maxRealWait)) {
    std::cerr << "[http] maxRealWait is not a number; using 10 s\n";
    policy.maxRealWait = 10.0;
  }
  policy.maxRealWait = std::clamp(policy.maxRealWait, 0.0, kMaxRealWaitCap);
  return policy;
}

// One transfer, owned by the worker thread.
struct Transfer {
  explicit Transfer(const CurlLibrary& library) : curl(library) {}

  const CurlLibrary& curl;
  HttpClient::RequestId id = 0;
  CURL* easy = nullptr;
  std::string body;
  std::string statusLine;  // last "HTTP/..." line seen, i.e. the final response after redirects
  std::size_t maxBodyBytes = HttpClient::kMaxBodyBytes;
  // Tells Finish that curl's write error came from the size limit.
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    // libcurl wants an easy handle taken out of its multi handle before cleanup, so whoever
    // destroys an added Transfer must call multi_remove_handle first.
    if (easy) curl.easy_cleanup(easy);
  }
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  // Counts the bytes after curl has decoded them, so this also stops a body sent without a length
  // and a compressed one that unpacks past the limit. A body of exactly maxBodyBytes still passes.
  if (transfer->body.size() + bytes > transfer->maxBodyBytes) {
    transfer->tooLarge = true;
    return 0;  // makes curl fail the transfer
  }
  transfer->body.append(data, bytes);
  return bytes;
}

// Curl calls this once per header line, without a terminating null, for each response in a
// redirect chain; a later status line replaces the earlier one. Returning anything but `bytes`
// would fail the transfer.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  std::string_view line(data, bytes);
  if (line.substr(0, 5) == "HTTP/") {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    transfer->statusLine.assign(line);
  }
  return bytes;
}

// "32 MiB", "64 KiB" or "1000 bytes".
std::string SizeText(std::size_t bytes) {
  // A unit is used only when it divides evenly, so nothing is rounded: 1572864 bytes reads "1536
  // KiB", not "1 MiB".
  if (bytes >= 1024u * 1024u && bytes % (1024u * 1024u) == 0)
    return std::to_string(bytes / (1024u * 1024u)) + " MiB";
  if (bytes >= 1024u && bytes % 1024u == 0) return std::to_string(bytes / 1024u) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// "HTTP/1.1 404 Not Found" when the server's status line carries this code, else "HTTP 404".
std::string HttpErrorText(const std::string& statusLine, long status) {
  const std::string code = std::to_string(status);
  const std::size_t space = statusLine.find(' ');
  // The code must come right after the first space and end at another space or at the end of the
  // line. "HTTP/2 404" therefore matches 404 even without a reason phrase, while "HTTP/1.1 4040"
  // does not.
  if (space != std::string::npos && statusLine.compare(space + 1, code.size(), code) == 0 &&
      (statusLine.size() == space + 1 + code.size() ||
       statusLine[space + 1 + code.size()] == ' ')) {
    return statusLine;
  }
  return "HTTP " + code;
}

// A transfer that breaks off is a networkError, though its status may already be set, for example
// 200 when the body was cut short. A completed answer of 400 or more is an httpError and keeps its
// body.
HttpResponse Finish(Transfer& transfer, CURLcode result) {
  HttpResponse response;
  long status = 0;
  transfer.curl.easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  if (result != CURLE_OK) {
    response.networkError = true;
    response.status = status;
    // The two size limits end differently: OnBody's refusal reaches here as a write error with
    // tooLarge set, a declared length over the limit as CURLE_FILESIZE_EXCEEDED.
    if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
      response.error = "Response body too large (over " + SizeText(transfer.maxBodyBytes) + ")";
    } else {
      response.error = transfer.curl.easy_strerror(result);
      if (transfer.errorBuffer[0] != '\0') {
        response.error += ": ";
        response.error += transfer.errorBuffer;
      }
    }
    return response;
  }
  response.status = status;
  response.body = std::move(transfer.body);
  if (status >= 400) {
    response.httpError = true;
    response.error = HttpErrorText(transfer.statusLine, status);
  }
  return response;
}

}  // namespace

struct HttpClient::Impl {
  // Main-thread bookkeeping for one request.
  struct Request {
    // On the clock the caller passes as `now`; only PollSimulated reads it.
    double due = 0.0;
    Completion completion;
    std::optional<HttpResponse> response;
    std::uint64_t arrival = 0;  // order in which responses reached us
    bool abandoned = false;
  };

  struct Job {
    RequestId id = 0;
    std::string url;
    std::size_t maxBodyBytes = kMaxBodyBytes;
  };

  Impl(HttpDeliveryPolicy p, std::string file)
      : policy(Sanitize(std::move(p))), libraryFile(std::move(file)) {}

  // The network library and its worker start with the first request that goes out: most runs
  // of the game (and every headless one without downloads) never make one, and the library's
  // start loads it, reads the TLS configuration and starts a thread. Empty when the worker runs.
  const std::string& Start() {
    if (started) return startError;
    // Set before anything can fail, so a failed start is not tried again: later calls return the
    // same startError.
    started = true;
    const CurlLibrary& library = LoadCurlLibrary(libraryFile);
    if (!library.error.empty()) {
      // Said once per client; every request fails as it would offline, and play goes on.
      Debug::LogError("Network library unavailable (" + library.error +
                      "); downloads fail as if offline");
      startError = "Network library unavailable: " + library.error;
      return startError;
    }
    curl = &library;
    multi = curl->multi_init();
    if (!multi) {
      startError = "Network library failed to start";
      return startError;
    }
    try {
      // `curl` and `multi` are set before the thread exists and stay unchanged while it runs, so
      // the worker reads them without the lock.
      worker = std::thread([this] { Run(); });
    } catch (const std::system_error& e) {
      startError = std::string("Network thread failed to start: ") + e.what();
    }
    return startError;
  }

  ~Impl() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    if (worker.joinable()) {
      // Without the wakeup the join could last until the worker's poll times out. Completions
      // still outstanding are never called.
      curl->multi_wakeup(multi);
      worker.join();
    }
    // Only after the join, since the worker uses the handle until it ends. It can exist without a
    // worker, when the thread failed to start.
    if (multi) curl->multi_cleanup(multi);
  }

  double DelayFor(const std::string& url) const {
    if (!policy.simulated) return 0.0;
    double delay = policy.defaultDelay;
    std::size_t best = 0;
    bool found = false;
    for (const auto& [prefix, value] : policy.delays) {
      if (url.compare(0, prefix.size(), prefix) != 0) continue;
      // The longest matching prefix wins: if prefixes of 10 and 18 characters both match, the
      // second one's delay is used. `found` lets an empty prefix, whose length 0 is not above
      // `best`, still replace the default.
      if (!found || prefix.size() > best) {
        best = prefix.size();
        delay = value;
        found = true;
      }
    }
    return delay;
  }

  // Falls back to the last finite time given to Get or Poll, or 0 before there was one.
  double SaneNow(double now, const char* where) {
    if (std::isfinite(now)) {
      lastNow = now;
      return now;
    }
    std::cerr << "[http] " << where << ": time is not a finite number; using " << lastNow << "\n";
    return lastNow;
  }

  // Moves answers from the worker into their requests. Caller holds the mutex.
  void IngestLocked() {
    for (auto& [id, response] : arrived) {
      auto it = requests.find(id);
      if (it == requests.end() || it->second.abandoned) continue;  // cancelled or given up
      it->second.response = std::move(response);
      it->second.arrival = nextArrival++;
    }
    arrived.clear();
  }

  bool HasArrivedLocked(RequestId id) const {
    return std::any_of(arrived.begin(), arrived.end(),
                       [id](const auto& entry) { return entry.first == id; });
  }

  // Removes the request before its completion runs, so the completion may Get or Cancel freely.
  void Deliver(std::map<RequestId, Request>::iterator it) {
    Completion completion = std::move(it->second.completion);
    HttpResponse response = std::move(*it->second.response);
    requests.erase(it);
    if (completion) completion(response);
  }

  void PollLive(RequestId limit) {
    // The ids are gathered first because completions may add or erase requests while the
    // deliveries run. Each id is looked up again below, as an earlier completion may have
    // cancelled it.
    std::vector<std::pair<std::uint64_t, RequestId>> ready;
    for (const auto& [id, request] : requests) {
      if (id < limit && request.response) ready.emplace_back(request.arrival, id);
    }
    std::sort(ready.begin(), ready.end());
    for (const auto& [arrival, id] : ready) {
      auto it = requests.find(id);
      if (it != requests.end() && it->second.response) Deliver(it);
    }
  }

  // Delivers in order of due time, searching afresh after each completion because that may have
  // changed the map. The strict comparison gives ties to the lower id: with ids 1, 2 and 3 due at
  // 5, 3 and 3 and `now` at 6, the order is 2, 3, 1.
  void PollSimulated(double now, RequestId limit) {
    for (;;) {
      auto next = requests.end();
      for (auto it = requests.begin(); it != requests.end() && it->first < limit; ++it) {
        const Request& request = it->second;
        if (request.abandoned || request.due > now) continue;
        if (next == requests.end() || request.due < next->second.due) next = it;
      }
      if (next == requests.end()) return;

      if (!next->second.response) {
        const RequestId id = next->first;
        // The wait is measured in real time on the steady clock, apart from the caller's `now`,
        // which stands still meanwhile.
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::duration<double>(policy.maxRealWait));
        // The lock ends with this block, before Deliver: a completion may call Get or Cancel,
        // which take the same non-recursive mutex. `next` stays valid, since ingesting neither
        // adds nor erases requests.
        std::unique_lock lock(mutex);
        arrivedSignal.wait_until(lock, deadline, [&] { return HasArrivedLocked(id); });
        IngestLocked();
      }
      if (!next->second.response) {
        // Too late to keep the run deterministic; it never completes.
        next->second.abandoned = true;
        continue;
      }
      Deliver(next);
    }
  }

  // The worker's loop: take the queued work, start and cancel transfers, let curl proceed, publish
  // what finished, then sleep until there is more to do.
  void Run() {
    std::unordered_map<RequestId, std::unique_ptr<Transfer>> active;
    std::vector<Job> jobs;
    std::vector<RequestId> cancels;
    std::vector<std::pair<RequestId, HttpResponse>> done;
    for (;;) {
      {
        std::lock_guard lock(mutex);
        if (stop) break;
        // Swapping keeps the lock short, so that Get and Cancel do not wait on curl. The local
        // lists were emptied in the round before, so empty ones go back.
        jobs.swap(pendingJobs);
        cancels.swap(pendingCancels);
      }
      // Jobs go before cancels: a request made and cancelled between two rounds is in both lists,
      // and its cancel must find the transfer already active.
      for (Job& job : jobs) {
        auto transfer = Start(job);
        if (transfer) {
          active.emplace(job.id, std::move(transfer));
        } else {
          done.emplace_back(job.id, NetworkFailure("Could not start the transfer"));
        }
      }
      jobs.clear();
      for (RequestId id : cancels) {
        auto it = active.find(id);
        // The transfer has already finished or never started; IngestLocked drops its answer
        // because the request has left the map.
        if (it == active.end()) continue;
        curl->multi_remove_handle(multi, it->second->easy);
        active.erase(it);
      }
      cancels.clear();

      int running = 0;
      curl->multi_perform(multi, &running);
      int queued = 0;
      while (CURLMsg* message = curl->multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl->easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        if (!transfer) continue;
        const CURLcode result = message->data.result;  // message dies with remove_handle
        // Finish still queries the easy handle, so it must run before the transfer is erased.
        done.emplace_back(transfer->id, Finish(*transfer, result));
        curl->multi_remove_handle(multi, transfer->easy);
        active.erase(transfer->id);
      }
      if (!done.empty()) {
        {
          std::lock_guard lock(mutex);
          for (auto& entry : done) arrived.push_back(std::move(entry));
        }
        done.clear();
        arrivedSignal.notify_all();
      }
      // Returns on network activity, a wakeup or the timeout. A wakeup sent since the queues were
      // swapped is not lost: curl makes the next poll return at once.
      curl->multi_poll(multi, nullptr, 0, kWorkerPollMs, nullptr);
    }
    // Detaches the unfinished transfers before `active` is destroyed and frees their handles.
    for (auto& [id, transfer] : active) curl->multi_remove_handle(multi, transfer->easy);
  }

  // Null means the transfer could not be set up; the Transfer's destructor then frees the handle,
  // and Run reports a network failure.
  std::unique_ptr<Transfer> Start(const Job& job) {
    auto transfer = std::make_unique<Transfer>(*curl);
    transfer->id = job.id;
    transfer->maxBodyBytes = job.maxBodyBytes;
    transfer->easy = curl->easy_init();
    if (!transfer->easy) return nullptr;
    CURL* easy = transfer->easy;
    curl->easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    curl->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl->easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for timeouts, which is unsuitable in a process with several
    // threads.
    curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 15L);
    // Covers the whole transfer in seconds, redirects and the connection's 15 included.
    curl->easy_setopt(easy, CURLOPT_TIMEOUT, 60L);
    curl->easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // whatever curl can decode
    // A declared length over the limit is refused before its body comes.
    curl->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                      static_cast<curl_off_t>(transfer->maxBodyBytes));
    // Tearing down mid-lookup must not wait for the resolver thread.
    curl->easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    // Curl keeps this raw pointer. It stays good when the unique_ptr moves into `active`, because
    // the Transfer itself does not move.
    curl->easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl->easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl->easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl->easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (curl->multi_add_handle(multi, easy) != CURLM_OK) return nullptr;
    return transfer;
  }

  HttpDeliveryPolicy policy;
  bool online = true;
  bool polling = false;
  double lastNow = 0.0;
  // Ids only grow, so the map's order is the order of the Get calls, and 0 is never given out.
  RequestId nextId = 1;
  std::uint64_t nextArrival = 0;
  std::map<RequestId, Request> requests;  // main thread only
  std::string libraryFile;                // the network library, opened by Start()
  bool started = false;                   // Start() was called
  std::string startError;                 // set when there is no worker

  // Shared with the worker, guarded by `mutex`.
  std::mutex mutex;
  std::condition_variable arrivedSignal;
  bool stop = false;
  std::vector<Job> pendingJobs;
  std::vector<RequestId> pendingCancels;
  std::vector<std::pair<RequestId, HttpResponse>> arrived;  // in arrival order

  const CurlLibrary* curl = nullptr;  // set once the library is loaded
  CURLM* multi = nullptr;
  std::thread worker;
};

HttpClient::HttpClient(HttpDeliveryPolicy policy)
    : HttpClient(std::move(policy), kCurlLibraryFile) {}

HttpClient::HttpClient(HttpDeliveryPolicy policy, std::string libraryFile)
    : impl_(std::make_unique<Impl>(std::move(policy), std::move(libraryFile))) {}

HttpClient::~HttpClient() = default;

HttpClient::RequestId HttpClient::Get(const std::string& url, Completion completion, double now,
                                      std::size_t maxBodyBytes) {
  Impl& impl = *impl_;
  now = impl.SaneNow(now, "Get");
  const RequestId id = impl.nextId++;
  std::string failure = CheckAddress(url);
  const bool badAddress = !failure.empty();
  if (failure.empty() && !impl.online) failure = "No internet connection";
  // Reached only with a usable address while online, so a refused request does not load the
  // library.
  if (failure.empty()) failure = impl.Start();

  Impl::Request& request = impl.requests[id];
  request.completion = std::move(completion);
  // A bad address is refused at once; everything else waits out its latency.
  request.due = now + (badAddress ? 0.0 : impl.DelayFor(url));

  std::lock_guard lock(impl.mutex);
  if (!failure.empty()) {
    // Queued as if the worker had answered, so the caller has its id before the completion runs.
    // When simulated, an offline failure also waits out the delay.
    impl.arrived.emplace_back(id, NetworkFailure(std::move(failure)));
    return id;
  }
  impl.pendingJobs.push_back({id, url, maxBodyBytes > 0 ? maxBodyBytes : kMaxBodyBytes});
  impl.curl->multi_wakeup(impl.multi);
  return id;
}

void HttpClient::Cancel(RequestId id) {
  Impl& impl = *impl_;
  if (impl.requests.erase(id) == 0) return;
  // Without a worker there is no transfer to stop.
  if (!impl.worker.joinable()) return;
  std::lock_guard lock(impl.mutex);
  impl.pendingCancels.push_back(id);
  impl.curl->multi_wakeup(impl.multi);
}

void HttpClient::Poll(double now) {
  Impl& impl = *impl_;
  if (impl.polling) return;  // a completion called Poll; the outer loop carries on
  impl.polling = true;
  now = impl.SaneNow(now, "Poll");
  // Requests made by completions wait for the next Poll, so a retry loop cannot spin here.
  const RequestId limit = impl.nextId;
  {
    std::lock_guard lock(impl.mutex);
    impl.IngestLocked();
  }
  try {
    if (impl.policy.simulated) {
      impl.PollSimulated(now, limit);
    } else {
      impl.PollLive(limit);
    }
  } catch (...) {
    // Were the flag left set after a completion throws, every later Poll would return at once.
    impl.polling = false;
    throw;
  }
  impl.polling = false;
}

void HttpClient::SetOnline(bool online) {
  // Get reads this when a request is made; transfers already queued carry on.
  impl_->online = online;
}

bool HttpClient::IsOnline() const {
  return impl_->online;
}

std::size_t HttpClient::InFlight() const {
  // Includes requests PollSimulated has given up on, which stay in the map until cancelled.
  return impl_->requests.size();
}

}  // namespace wrapple
