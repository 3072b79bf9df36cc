#pragma once

namespace engine {

// content/settings/display.json (and the player's override of it in the config folder).
struct DisplaySettings {
    int antiAliasing = 4;  // multisampling of the window's picture: 0, 2, 4, 8 or 16 samples per pixel
    template <class V>
    void Reflect(V& v) {
        v("antiAliasing", antiAliasing);
    }
};

// The samples the settings ask for; a count that is not one of those above is logged and taken down
// to the one below it.
int AntiAliasingSamples(const DisplaySettings& settings);

}  // namespace engine
