#pragma once
#include <string>
#include <vector>

namespace engine {
class AssetDatabase;
}

// Registers the state asset types and the save store components by name for content.
void RegisterStateAssets();

// Cross-asset content checks: weapon, robot and mini-robot names share the lock-key namespace, so
// they must differ across the three kinds; indices must match the order of each kind. Returns the errors.
std::vector<std::string> CheckItemCatalogue(const engine::AssetDatabase& db);
