/*
 * Gives window tests an X display and keeps graphics drivers mapped until exit. EnsureDisplay does
 * its work once per process: it accepts a DISPLAY that is already set, or else spawns Xvfb, reads
 * the display number from a pipe and puts it in the environment. The server's pid then goes to a
 * file-level object whose destructor stops it. PinGraphicsDrivers is separate and finds just what
 * is mapped at that moment, so call it after the GL driver has loaded.
 */
#include "XvfbDisplay.h"

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

extern char** environ;

namespace engine::testing {
namespace {

struct XvfbProcess {
    // Stays -1 unless a server came up, which keeps the destructor from signalling: kill with -1
    // would reach every process the user may signal.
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
    // The static initialiser runs once, so later calls return the same reason, a failure included,
    // and never start a second server.
    static std::string reason = []() -> std::string {
        const char* display = std::getenv("DISPLAY");
        if (display != nullptr && *display != '\0') return "";
        const std::string binary = FindXvfb();
        if (binary.empty()) return "no DISPLAY and no Xvfb installed";
        // Xvfb picks a free display itself and writes its number to the pipe, so test programs started
        // in parallel never share or steal one another's server.
        int fds[2];
        if (pipe(fds) != 0) return "no pipe for Xvfb";
        std::string args[] = {binary, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
        char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data(),
                        args[5].data(), args[6].data(), args[7].data(), nullptr};
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv, environ);
        // With the parent's write end still open, read would not see end of file when Xvfb dies,
        // and the loop would sit out its timeout.
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            return "Xvfb could not start";
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        // The number may arrive in pieces, so reading goes on to the newline: "9" and then "9\n"
        // give 99, published below as ":99".
        while (poll(&p, 1, 10000) > 0) {
            char buf[16];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
            if (number.find('\n') != std::string::npos) break;
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
        if (number.empty()) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            return "Xvfb did not come up";
        }
        xvfb.pid = pid;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return "";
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
    // RTLD_NOLOAD loads nothing new; together with RTLD_NODELETE it marks a library already in the
    // process so that a later dlclose does not unmap it.
    for (const std::string& path : libraries) dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace engine::testing

// Under the leak checker: the display stack (D-Bus through SDL, Mesa's GL loader) keeps a few
// allocations for the life of the process; they are not ours to free.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libGLX_mesa.so\n";
}
