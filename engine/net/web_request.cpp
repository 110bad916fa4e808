#include "engine/net/web_request.h"

#include "engine/engine.h"

namespace wrapple {

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, std::size_t maxBodyBytes) {
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), maxBodyBytes));
}

WebRequest::~WebRequest() {
  if (sent_ && !isDone)
    if (Engine* e = Engine::CurrentOrNull()) e->http().Cancel(id_);
}

WaitUntil WebRequest::SendWebRequest() {
  auto self = shared_from_this();
  if (!sent_) {
    sent_ = true;
    Engine& engine = Engine::Current();
    std::weak_ptr<WebRequest> weak = self;
    id_ = engine.http().Get(
        url_,
        [weak, &engine](const HttpResponse& response) {
          auto request = weak.lock();
          if (!request) return;
          request->isDone = true;
          request->isNetworkError = response.networkError;
          request->isHttpError = response.httpError;
          request->responseCode = response.status;
          request->error = response.error;
          request->text = response.body;
          engine.Trace(
              "http",
              {{"url", request->url_}, {"status", response.status}, {"error", response.error}});
        },
        engine.time().unscaledTime, maxBodyBytes_);
  }
  return WaitUntil([self] { return self->isDone; });
}

}  // namespace wrapple
