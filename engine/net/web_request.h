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
  static std::shared_ptr<WebRequest> Get(std::string url);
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
  explicit WebRequest(std::string url) : url_(std::move(url)) {}
  std::string url_;
  bool sent_ = false;
  HttpClient::RequestId id_ = 0;
};

}  // namespace wrapple
