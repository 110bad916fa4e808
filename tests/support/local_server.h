/*
 * Answers a test's HTTP requests from a background thread: handlers go on server(), Start()
 * returns once it is listening, and Url() is valid from then on.
 */
#pragma once

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace wrapple::testing {

// An HTTP server on 127.0.0.1 at a free port, running for the life of the object.
class LocalServer {
 public:
  LocalServer() = default;
  ~LocalServer() { Stop(); }
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  httplib::Server& server() { return server_; }

  void Start() {
    // Binding here, before the thread starts, fixes port_ before Url() reads it.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Stop() {
    server_.stop();
    // Not joinable without Start() or after an earlier Stop(), so the destructor can repeat the
    // call.
    if (thread_.joinable()) thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace wrapple::testing
