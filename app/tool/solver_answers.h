#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/tool/level_solver.h"

namespace wrapple {

// The solver's answers kept beside the recorded solutions: one file per level of the list,
// level<N>_solver.json, holding the winning drag as a scenario wrapple-sim plays as it is,
// and a "solver" member with the figures and the hash of the map it was found for. A changed
// map (or a level moved in the list) makes its answer stale, and only that level is solved
// again.

// "fnv1a64:" and 16 hex digits of the file's bytes.
std::string MapHash(const std::string& bytes);

std::string AnswerPath(const std::string& dir, int level);

// The answer file's contents: the scenario with its "solver" member, or for a level that was
// not solved the member alone, so that it is not tried again until its map changes.
nlohmann::ordered_json AnswerJson(const SolverResult& result, const std::string& mapHash);

// The answer file as text: one member a line, and one line for each step of the drag.
std::string AnswerText(const nlohmann::ordered_json& answer);

// The answer stored in `dir` for this level, when it was found for this map as it is now.
std::optional<SolverResult> StoredAnswer(const std::string& dir, int level, const std::string& map,
                                         const std::string& mapHash);

// The stored answer for level `level`, which plays `map` ("AllLevel/level12.tmj"), when it
// is current; otherwise the solver's, stored in `dir` when one is given. `solvedNow` tells
// which.
SolverResult Answer(int level, const std::string& map, const SolverOptions& options,
                    const std::string& dir, bool* solvedNow = nullptr);

// How hard a solved level plays, in steps: the arm's fewest bends, the deadly objects the
// winning drag comes near, once more each one it must time, and a step each for a window
// under half a second and under a quarter.
int DifficultySteps(const SolverResult& answer, int starsPar);

}  // namespace wrapple
