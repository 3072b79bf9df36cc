#pragma once
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"

namespace scrapbot {

// The summary a scripted run leaves for outside checks. Without a world (the run stopped before one
// existed) the game's fields are null: nothing was read, so nothing is claimed.
nlohmann::ordered_json BuildReport(engine::Runtime* runtime, int exitCode);

// One JSON object and a newline; a non-finite number is written as null. False with the reason.
bool WriteReport(const std::filesystem::path& file, const nlohmann::ordered_json& report, std::string& error);

}  // namespace scrapbot
