#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/net/http_client.h"
#include "engine/render/image_decoder.h"
#include "engine/routine.h"

namespace wrapple {

class Engine;

// One GET request that a routine sends and waits for:
//   auto www = WebRequest::Get(url);
//   co_await www->SendWebRequest();
//   if (www->isNetworkError || www->isHttpError) ...
// The completion arrives on the main thread. Dropping the request abandons it.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  static std::shared_ptr<WebRequest> Get(std::string url);
  // A request for a picture: the body, within `limits`, becomes `texture` through the
  // engine's image decoder. A body that is not such a picture sets isDataError and `error`.
  static std::shared_ptr<WebRequest> GetTexture(std::string url, ImageLimits limits = {});
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Starts the request (once) and waits until it has completed.
  WaitUntil SendWebRequest();

  const std::string& url() const { return url_; }
  bool sent() const { return sent_; }
  // A longer body fails the request as a network error; 0: the client's own limit. Set it
  // before sending.
  std::size_t maxBodyBytes = 0;
  bool isDone = false;
  bool isNetworkError = false;
  bool isHttpError = false;
  bool isDataError = false;  // the body came but is not what was asked for
  long responseCode = 0;
  std::string error;
  std::string text;  // the response body
  std::shared_ptr<Texture2D> texture;

 private:
  explicit WebRequest(std::string url) : url_(std::move(url)) {}
  void Complete(const HttpResponse& response, Engine& engine);
  std::string url_;
  std::optional<ImageLimits> textureLimits_;
  bool sent_ = false;
  HttpClient::RequestId id_ = 0;
};

}  // namespace wrapple
