#include "XvfbDisplay.h"

#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

extern char** environ;

namespace engine::testing {
namespace {

struct XvfbProcess {
    pid_t pid = -1;
    ~XvfbProcess() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

XvfbProcess xvfb;

std::string FindXvfb() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        const std::filesystem::path p = std::filesystem::path(dir) / "Xvfb";
        if (access(p.c_str(), X_OK) == 0) return p.string();
    }
    return "";
}

}  // namespace

std::string EnsureDisplay() {
    static std::string reason = [] () -> std::string {
        const char* display = std::getenv("DISPLAY");
        if (display != nullptr && *display != '\0') return "";
        const std::string binary = FindXvfb();
        if (binary.empty()) return "no DISPLAY and no Xvfb installed";
        // A display number unlikely to clash with other test programs running at the same time.
        for (int attempt = 0; attempt < 20; ++attempt) {
            const int number = 100 + static_cast<int>((getpid() + attempt * 7) % 400);
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            if (std::filesystem::exists(socket) || std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) {
                continue;
            }
            const std::string name = ":" + std::to_string(number);
            std::string args[] = {binary, name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
            char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                            args[4].data(), args[5].data(), args[6].data(), nullptr};
            pid_t pid = -1;
            if (posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv, environ) != 0) return "Xvfb could not start";
            for (int wait = 0; wait < 100 && !std::filesystem::exists(socket); ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (waitpid(pid, nullptr, WNOHANG) == pid) {
                    pid = -1;
                    break;
                }
            }
            if (pid > 0 && std::filesystem::exists(socket)) {
                xvfb.pid = pid;
                setenv("DISPLAY", name.c_str(), 1);
                return "";
            }
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
        return "Xvfb did not come up";
    }();
    return reason;
}

void PinGraphicsDrivers() {
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> libraries;
    for (std::string line; std::getline(maps, line);) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        if (path.find("/dri/") != std::string::npos || path.find("libGLX_mesa") != std::string::npos ||
            path.find("libLLVM") != std::string::npos || path.find("libgallium") != std::string::npos) {
            libraries.insert(path);
        }
    }
    for (const std::string& path : libraries) dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace engine::testing

// Under the leak checker: the display stack (D-Bus through SDL, Mesa's GL loader) keeps a few
// allocations for the life of the process; they are not ours to free.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libGLX_mesa.so\n";
}
