#pragma once

namespace engine {

// Makes every interface component available to scenes and prefabs by name.
void RegisterUiComponents();

}  // namespace engine
