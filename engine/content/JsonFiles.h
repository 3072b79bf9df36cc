#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/serialization/ReadContext.h"

namespace engine {

// Reads and parses one JSON file; false with a reason naming the file.
bool ReadJsonFile(const std::filesystem::path& path, Json& out, std::string& error);

// Every .json file below a folder, sorted so loading order never depends on the file system.
std::vector<std::filesystem::path> JsonFilesUnder(const std::filesystem::path& dir);

}  // namespace engine
