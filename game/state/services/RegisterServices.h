#pragma once

// Registers the boot scene's and the game services' component types for content.
void RegisterServiceComponents();
