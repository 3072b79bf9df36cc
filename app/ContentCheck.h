#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace scrapbot {

// Checks the content files that are not scenes, prefabs or assets: the string tables, the sprite
// sheet, the SDK settings and the engine and service settings. Each problem is "<file>: <field>:
// <message>"; none means the content can be used. Player overrides are not content and are not
// checked here (their readers log and skip what is bad).
std::vector<std::string> CheckContentFiles(const std::filesystem::path& content);

}  // namespace scrapbot
