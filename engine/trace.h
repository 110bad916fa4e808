#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace wrapple {

// Receives one record per observable event (scene switch, log line, store write, completed
// request...). The headless runner writes them as JSON Lines; the window has none.
class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void Write(const nlohmann::ordered_json& record) = 0;
};

}  // namespace wrapple
