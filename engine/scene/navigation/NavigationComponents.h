#pragma once

namespace engine {

// Registers the navigation components with the content registry; call once at start-up.
void RegisterNavigationComponents();

}  // namespace engine
