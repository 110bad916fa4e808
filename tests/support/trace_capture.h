#pragma once

#include <string>
#include <vector>

#include "engine/trace.h"

namespace wrapple::testing {

// Keeps every trace record for a test to look at.
class TraceCapture : public TraceSink {
 public:
  void Write(const nlohmann::ordered_json& record) override { records.push_back(record); }

  std::vector<nlohmann::ordered_json> OfType(const std::string& type) const {
    std::vector<nlohmann::ordered_json> out;
    for (auto& r : records)
      if (r["type"] == type) out.push_back(r);
    return out;
  }
  // Log lines' texts, in order.
  std::vector<std::string> Logs() const {
    std::vector<std::string> out;
    for (auto& r : OfType("log")) out.push_back(r["text"].get<std::string>());
    return out;
  }
  // The game's calls of the ad controller in order, as "op" or "op:position" for the medium
  // rectangle (the ad network's own records, which name a format, are left out).
  std::vector<std::string> AdOps() const {
    std::vector<std::string> out;
    for (auto& r : OfType("ad"))
      if (!r.contains("format"))
        out.push_back(r["op"].get<std::string>() +
                      (r.contains("position") ? ":" + r["position"].get<std::string>() : ""));
    return out;
  }
  // The ad network's calls and notifications in order, as "op:format".
  std::vector<std::string> NetworkOps() const {
    std::vector<std::string> out;
    for (auto& r : OfType("ad"))
      if (r.contains("format"))
        out.push_back(r["op"].get<std::string>() + ":" + r["format"].get<std::string>());
    return out;
  }
  bool HasLogContaining(const std::string& part) const {
    for (auto& text : Logs())
      if (text.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<nlohmann::ordered_json> records;
};

}  // namespace wrapple::testing
