#pragma once

// Registers the play components by type name for scenes and prefabs.
void RegisterPlayComponents();
