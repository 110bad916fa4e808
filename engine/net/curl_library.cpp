#include "engine/net/curl_library.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace wrapple {
namespace {

// The oldest libcurl with every option the client sets (CURLOPT_QUICK_EXIT). An older one
// would ignore the options it does not know, among them the http/https-only rule.
constexpr unsigned kVersionNeeded = CURL_VERSION_BITS(7, 87, 0);

std::string VersionText(unsigned bits) {
  return std::to_string(bits >> 16) + "." + std::to_string((bits >> 8) & 0xff) + "." +
         std::to_string(bits & 0xff);
}

std::string DlError() {
  const char* text = dlerror();
  return text ? text : "unknown error";
}

// Looks up `name` into `out`; false (with `error` set) when the library has no such function.
template <typename Function>
bool Find(void* handle, const char* name, Function& out, std::string& error) {
  dlerror();
  void* symbol = dlsym(handle, name);
  if (!symbol) {
    error = DlError();
    return false;
  }
  out = reinterpret_cast<Function>(symbol);
  return true;
}

CurlLibrary Failed(std::string error) {
  CurlLibrary curl;
  curl.error = std::move(error);
  return curl;
}

CurlLibrary Open(const std::string& file) {
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return Failed(DlError());
  CurlLibrary curl;
  decltype(&curl_version_info) version_info = nullptr;
  decltype(&curl_global_init) global_init = nullptr;
  std::string error;
  const bool found = Find(handle, "curl_version_info", version_info, error) &&
                     Find(handle, "curl_global_init", global_init, error) &&
                     Find(handle, "curl_easy_init", curl.easy_init, error) &&
                     Find(handle, "curl_easy_setopt", curl.easy_setopt, error) &&
                     Find(handle, "curl_easy_getinfo", curl.easy_getinfo, error) &&
                     Find(handle, "curl_easy_strerror", curl.easy_strerror, error) &&
                     Find(handle, "curl_easy_cleanup", curl.easy_cleanup, error) &&
                     Find(handle, "curl_multi_init", curl.multi_init, error) &&
                     Find(handle, "curl_multi_add_handle", curl.multi_add_handle, error) &&
                     Find(handle, "curl_multi_remove_handle", curl.multi_remove_handle, error) &&
                     Find(handle, "curl_multi_perform", curl.multi_perform, error) &&
                     Find(handle, "curl_multi_poll", curl.multi_poll, error) &&
                     Find(handle, "curl_multi_wakeup", curl.multi_wakeup, error) &&
                     Find(handle, "curl_multi_info_read", curl.multi_info_read, error) &&
                     Find(handle, "curl_multi_cleanup", curl.multi_cleanup, error);
  if (!found) {
    dlclose(handle);
    return Failed(error);
  }
  const unsigned version = version_info(CURLVERSION_NOW)->version_num;
  if (version < kVersionNeeded) {
    dlclose(handle);
    return Failed(file + " is version " + VersionText(version) + "; the game needs " +
                  VersionText(kVersionNeeded) + " or later");
  }
  // Started once and never closed: libcurl keeps global state (TLS) for the whole process.
  const CURLcode started = global_init(CURL_GLOBAL_DEFAULT);
  if (started != CURLE_OK) {
    return Failed(file + " failed to start: curl_global_init returned " +
                  std::to_string(static_cast<int>(started)));
  }
  return curl;
}

}  // namespace

const CurlLibrary& LoadCurlLibrary(const std::string& file) {
  static std::mutex mutex;
  // Never freed, so a client torn down during exit still finds its table.
  static auto* opened = new std::map<std::string, std::unique_ptr<const CurlLibrary>>;
  std::lock_guard lock(mutex);
  auto& library = (*opened)[file];
  if (!library) library = std::make_unique<const CurlLibrary>(Open(file));
  return *library;
}

}  // namespace wrapple
