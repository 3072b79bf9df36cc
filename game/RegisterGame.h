#pragma once

// Every component and asset type the game's content names: the engine's scene components, the
// helper library, the state assets, the services and the play components. Safe to call again.
void RegisterGameTypes();
