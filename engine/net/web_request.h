#pragma once

#include <memory>
#include <string>

#include "engine/net/http_client.h"
#include "engine/routine.h"

namespace wrapple {

// One GET request that a routine sends and waits for:
//   auto www = WebRequest::Get(url);
//   co_await www->SendWebRequest();
//   if (www->isNetworkError || www->isHttpError) ...
// The completion arrives on the main thread. Dropping the request abandons it.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  // A body larger than `maxBodyBytes` fails the request as a network error.
  static std::shared_ptr<WebRequest> Get(
      std::string url, std::size_t maxBodyBytes = HttpClient::kDefaultMaxBodyBytes);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Starts the request (once) and waits until it has completed.
  WaitUntil SendWebRequest();

  const std::string& url() const { return url_; }
  bool sent() const { return sent_; }
  bool isDone = false;
  bool isNetworkError = false;
  bool isHttpError = false;
  long responseCode = 0;
  std::string error;
  std::string text;  // the response body

 private:
  WebRequest(std::string url, std::size_t maxBodyBytes)
      : url_(std::move(url)), maxBodyBytes_(maxBodyBytes) {}
  std::string url_;
  std::size_t maxBodyBytes_;
  bool sent_ = false;
  HttpClient::RequestId id_ = 0;
};

}  // namespace wrapple
