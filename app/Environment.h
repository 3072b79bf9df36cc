#pragma once
#include <filesystem>
#include <string>

namespace scrapbot {

// Makes the data folder if needed and proves a file can be written in it. Empty when it can;
// otherwise a message naming the folder and the system's reason.
std::string CheckDataFolder(const std::filesystem::path& folder);

// What SDL's video layer reports before any window is made.
struct DisplayProbe {
    bool available = false;
    std::string reason;        // why there is no display
    int usableWidth = 0;       // the first display's area free of panels and docks
    int usableHeight = 0;
};

// A display is one a player can see: SDL's offscreen and dummy drivers, which it falls back to
// without a display, count as none.
DisplayProbe ProbeDisplay();

struct WindowSize {
    int width;
    int height;
};

// The largest 9:16 portrait window whose frame fits the usable area; the interface is laid out
// for portrait.
WindowSize PortraitWindowSize(int usableWidth, int usableHeight);

}  // namespace scrapbot
