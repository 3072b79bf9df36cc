#include "engine/content/JsonFiles.h"

#include "engine/serialization/JsonReader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {

bool ReadJsonFile(const std::filesystem::path& path, Json& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path.string() + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string reason;
    if (ParseJsonText(text.str(), out, reason)) return true;
    error = path.string() + ": not valid JSON: " + reason;
    return false;
}

std::vector<std::filesystem::path> JsonFilesUnder(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return files;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace engine
