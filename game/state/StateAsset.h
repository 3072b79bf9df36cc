#pragma once
#include "engine/content/Asset.h"

// Base of the game's data assets (records loaded from content with a content id).
using StateAsset = engine::Asset;
