#pragma once

// Registers the world components (pickups, safe zones, guide arrows) for content by type name.
void RegisterWorldComponents();
