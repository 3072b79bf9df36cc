#pragma once
#include <string>

// References to presentation assets (sprites, sounds, object templates) by content id. The save
// store never relies on them from a snapshot: they are taken back from the design copy at load.
using SpriteRef = std::string;
using AudioClipRef = std::string;
using PrefabRef = std::string;
