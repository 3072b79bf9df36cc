/*
 * Loads JSON text from disk and lists the JSON files of a folder tree; read and parse failures
 * come back as text that names the path.
 */
#include "engine/content/JsonFiles.h"

#include "engine/serialization/JsonReader.h"

#include <algorithm>
#include <fstream>
#include <memory>

namespace engine {

bool ReadJsonFile(const std::filesystem::path& path, Json& out, std::string& error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = path.string() + ": cannot be read";
        return false;
    }
    // The file was opened at its end, so tellg is its size; a failed tellg gives -1, which becomes
    // 0.
    const auto size = static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg()));
    const std::unique_ptr<char[]> text(new char[size]);  // filled by the read: no need to clear megabytes first
    in.seekg(0);
    if (!in.read(text.get(), static_cast<std::streamsize>(size))) {
        error = path.string() + ": cannot be read";
        return false;
    }
    std::string reason;
    // The buffer has no terminating zero, so the parser gets the length with it.
    if (ParseJsonText(std::string_view(text.get(), size), out, reason)) return true;
    error = path.string() + ": not valid JSON: " + reason;
    return false;
}

std::vector<std::filesystem::path> JsonFilesUnder(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // A missing folder yields an empty list, not an error.
    if (!std::filesystem::is_directory(dir, ec)) return files;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace engine
