#include "engine/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>

#include "engine/check.h"
#include "engine/engine.h"

extern char** environ;

namespace wrapple {

bool Application::IsOpenableUrl(const std::string& url) {
  auto startsWith = [&](const char* prefix) {
    std::string p(prefix);
    if (url.size() <= p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  if (!startsWith("http://") && !startsWith("https://")) return false;
  for (unsigned char ch : url)
    if (ch < 0x21 || ch == 0x7f) return false;  // no blanks or control characters
  return true;
}

bool Application::OpenURL(const std::string& url) {
  WRAPPLE_BAD_DATA_IF(!IsOpenableUrl(url), Warning,
                      "Refused to open the address '" + url + "': only http and https are opened",
                      false);
  if (Engine* e = Engine::CurrentOrNull()) e->Trace("open_url", {{"url", url}});
  return urlOpener_ ? urlOpener_(url) : false;
}

void Application::HapticPulse() {
  if (Engine* e = Engine::CurrentOrNull()) e->Trace("haptic");
}

void Application::SetOnline(bool online) {
  online_ = online;
  if (onlineListener_) onlineListener_(online);
}

bool SpawnUrlOpener(const std::string& url) {
  if (!Application::IsOpenableUrl(url)) return false;
  // The address is one argument of a program started directly: no shell ever parses it.
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // Reap it in the background so it never lingers as a zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace wrapple
