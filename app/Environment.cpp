/*
 * Asks the system what the game can rely on before it starts: a data folder that takes files, a
 * display that can show a window, and a window size that fits it. The three functions share no
 * state and report failure through their results. ProbeDisplay's usable size is meant as the input
 * of PortraitWindowSize.
 */
#include "app/Environment.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <SDL.h>

namespace scrapbot {

std::string CheckDataFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // Makes missing parents as well and is no error when the folder exists. The error_code forms
    // report through ec instead of throwing.
    std::filesystem::create_directories(folder, ec);
    if (ec) return "cannot create the data folder " + folder.string() + ": " + ec.message();
    if (!std::filesystem::is_directory(folder, ec))
        return "the data folder " + folder.string() + " is not a folder";
    // Permissions alone do not tell (read-only mounts, quotas, root): try a real file.
    const std::filesystem::path probe = folder / (".write-test-" + std::to_string(getpid()));
    // O_EXCL makes the open fail if the name is taken, so an existing file is never opened and
    // then deleted below. The process id in the name keeps two running games apart.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Kept at once, because building the message may change errno.
        const int err = errno;
        return "cannot write in the data folder " + folder.string() + ": " + std::strerror(err);
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return "";
}

DisplayProbe ProbeDisplay() {
    DisplayProbe probe;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        probe.reason = std::string("no display: ") + SDL_GetError();
        return probe;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    // An empty name stands for SDL naming no driver at all.
    if (name == "offscreen" || name == "dummy" || name.empty()) {
        const char* display = std::getenv("DISPLAY");
        probe.reason = "no display: SDL found only its " + std::string(name.empty() ? "unknown" : name) +
                       " video driver (DISPLAY=" + (display ? display : "") + ")";
    } else {
        probe.available = true;
        SDL_Rect usable{};
        // When SDL cannot tell the bounds, the sizes stay 0 while the display still counts as
        // available; callers must handle that 0.
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            probe.usableWidth = usable.w;
            probe.usableHeight = usable.h;
        }
    }
    // Balances the init above. The early return needs no such call, since its init failed.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return probe;
}

WindowSize PortraitWindowSize(int usableWidth, int usableHeight) {
    // Room for the title bar and border the window manager adds around the drawable area.
    constexpr int kFrameHeight = 48;
    constexpr int kFrameWidth = 8;
    // The floors keep the size positive on a tiny or unknown area. They are themselves 9:16, so
    // the smallest result is 90x160.
    const int h = std::max(usableHeight - kFrameHeight, 160);
    const int w = std::max(usableWidth - kFrameWidth, 90);
    // Compares the shapes by cross-multiplying, without fractions. A usable 1920x1040 leaves
    // 1912x992, where height is the limit: 558x992. A usable 400x1000 leaves 392x952, where width
    // is the limit: 392x696.
    if (w * 16 >= h * 9) return {h * 9 / 16, h};
    return {w, w * 16 / 9};
}

}  // namespace scrapbot
