#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace wrapple {

class Engine;

// Puts the stand-ins of the outside services behind the engine's interfaces, for the window and
// the headless runner alike: analytics, attribution, consent, and the app-open ads of the
// simulated ad network (installed before). `services` is what a scenario says of them:
//   {"analytics": {"status": "available" | "missing"},
//    "remote": {"values": {KEY: "TEXT", ...} | null, "fail": false},
//    "consent": {"required": true, "error": null | "TEXT", "form_error": null | "TEXT",
//                "answer": "accepted" | "declined" | null}}
// Without "consent" the device needs no consent form. Events go to events.jsonl beside the
// store file.
// `pinned` (remote key -> text) wins over whatever remote configuration holds.
void InstallStandIns(Engine& engine, const std::string& storePath,
                     const nlohmann::json& services = nlohmann::json::object(),
                     std::map<std::string, std::string> pinned = {});

}  // namespace wrapple
