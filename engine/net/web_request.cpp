/*
 * Sends one GET through the engine's HTTP client, copies the answer into the request's public
 * fields and lets a routine wait on isDone. The client's completion holds only a weak pointer, so
 * the caller or the pending wait must keep the request alive.
 */
#include "engine/net/web_request.h"

#include "engine/engine.h"

namespace wrapple {

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::GetTexture(std::string url, ImageLimits limits) {
  auto request = Get(std::move(url));
  request->textureLimits_ = limits;
  // The image's byte limit also caps the download, so an oversized picture ends as a network
  // error, not a data error.
  request->maxBodyBytes = limits.maxBytes;
  return request;
}

WebRequest::~WebRequest() {
  if (sent_ && !isDone)
    if (Engine* e = Engine::CurrentOrNull()) e->http().Cancel(id_);
}

void WebRequest::Complete(const HttpResponse& response, Engine& engine) {
  isDone = true;
  isNetworkError = response.networkError;
  isHttpError = response.httpError;
  responseCode = response.status;
  error = response.error;
  text = response.body;
  engine.Trace("http", {{"url", url_}, {"status", response.status}, {"error", response.error}});
  if (!textureLimits_ || isNetworkError || isHttpError) return;
  texture = TextureFromBytes(engine.imageDecoder(), text, *textureLimits_, error);
  isDataError = texture == nullptr;
}

WaitUntil WebRequest::SendWebRequest() {
  auto self = shared_from_this();
  // A repeated call starts no second transfer; it returns another wait on the same isDone.
  if (!sent_) {
    sent_ = true;
    Engine& engine = Engine::Current();
    std::weak_ptr<WebRequest> weak = self;
    id_ = engine.http().Get(
        url_,
        [weak, &engine](const HttpResponse& response) {
          if (auto request = weak.lock()) request->Complete(response, engine);
        },
        engine.time().unscaledTime, maxBodyBytes);
  }
  // The condition owns the request, so a temporary survives the wait.
  return WaitUntil([self] { return self->isDone; });
}

}  // namespace wrapple
