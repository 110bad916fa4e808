/*
 * Connects the game's requests to the platform through callbacks installed from outside. OpenURL
 * checks an address, traces it and hands it to the opener given to SetUrlOpener. SpawnUrlOpener
 * has the signature such an opener needs and checks the address itself, since it can also be
 * called directly.
 */
#include "engine/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>

#include "engine/check.h"
#include "engine/engine.h"
#include "engine/json_input.h"
#include "engine/net/address.h"

extern char** environ;

namespace wrapple {

bool Application::IsOpenableUrl(const std::string& url) {
  return AddressProblem(url).empty();
}

bool Application::OpenURL(const std::string& url) {
  const std::string problem = AddressProblem(url);
  WRAPPLE_BAD_DATA_IF(!problem.empty(), Warning,
                      "Refused to open the address '" + PrintableText(url) + "': " + problem,
                      false);
  // Traced before the opener runs, so the request is on record even when there is no opener or it
  // fails.
  if (Engine* e = Engine::CurrentOrNull()) e->Trace("open_url", {{"url", url}});
  const bool opened = urlOpener_ ? urlOpener_(url) : false;
  // Without an opener the result is a quiet false; the warning is for an opener that reported
  // failure.
  WRAPPLE_BAD_DATA_IF(!opened && urlOpener_, Warning,
                      "Could not open the address '" + PrintableText(url) + "'", false);
  return opened;
}

void Application::HapticPulse() {
  if (Engine* e = Engine::CurrentOrNull()) e->Trace("haptic");
}

void Application::SetOnline(bool online) {
  // Stored first, so a listener that calls internetReachable() already sees the new value.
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
    // Blocks until the child exits, hence the separate thread; pid is captured by value because
    // that thread outlives this call.
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace wrapple
