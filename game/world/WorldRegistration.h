#pragma once

// Registers the world components (pickups, safe zones, guide arrows) for content by type name.
void RegisterWorldComponents();
// Registers the world's data assets (mission chains, arena waves); also done by RegisterWorldComponents.
void RegisterWorldAssets();
