#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace wrapple {

class Engine;

// Puts the stand-ins of the outside services behind the engine's interfaces, for the window and
// the headless runner alike. `services` is what a scenario says of them:
//   {"analytics": {"status": "available" | "missing"},
//    "remote": {"values": {KEY: "TEXT", ...} | null, "fail": false}}
// and is empty in the window. Events go to events.jsonl beside the store file.
// `pinned` (remote key -> text) wins over whatever remote configuration holds.
void InstallStandIns(Engine& engine, const std::string& storePath,
                     const nlohmann::json& services = nlohmann::json::object(),
                     std::map<std::string, std::string> pinned = {});

}  // namespace wrapple
