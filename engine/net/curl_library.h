#pragma once

#include <curl/curl.h>

#include <string>

namespace wrapple {

// The libcurl functions the HTTP client calls. The game opens libcurl when its first request
// goes out instead of linking it: the library and the dozens it pulls in (TLS, compression,
// name lookup, directory services) cost milliseconds at every start, and most runs never fetch.
struct CurlLibrary {
  std::string error;  // why the library cannot be used; empty when every pointer is set

  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
};

// The system's libcurl.
inline constexpr const char* kCurlLibraryFile = "libcurl.so.4";

// The library in `file`, opened, checked and started (curl_global_init) on the first call for
// that file, from any thread; later calls return the same table. It is never closed: libcurl's
// global state lives as long as the process.
const CurlLibrary& LoadCurlLibrary(const std::string& file);

}  // namespace wrapple
