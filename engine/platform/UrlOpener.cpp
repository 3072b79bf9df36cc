/*
 * Checks a link, starts the opener process on it and remembers the process id; a later Open call
 * collects the processes that have ended by then.
 */
#include "engine/platform/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {
namespace {

std::mutex childrenLock;
std::vector<pid_t> children;

// Collects the openers that have finished, so none is left behind as a zombie.
void ReapFinished() {
    std::lock_guard lock(childrenLock);
    // waitpid gives 0 while a child still runs, which keeps its entry; the pid or -1 drops it.
    std::erase_if(children, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace

bool UrlOpener::IsAllowed(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    const std::string_view rest = url.substr(scheme.size());
    if (rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return false;  // no host
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // Without the unsigned cast, bytes from 0x80 up could compare as negative and be refused
        // as control characters.
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool UrlOpener::Open(const std::string& url) {
    ReapFinished();
    if (!IsAllowed(url)) {
        Log::Warning("OpenLink: refused a link that is not an https: address");
        return false;
    }
    // argv takes pointers to mutable characters, so both strings are copied; the copies must last
    // until the spawn call returns.
    std::string program = opener;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
    // posix_spawnp returns its error number, so strerror gets rc and not errno.
    if (rc != 0) {
        Log::Warning(std::string("OpenLink: could not start ") + opener + ": " + std::strerror(rc));
        return false;
    }
    std::lock_guard lock(childrenLock);
    children.push_back(pid);
    return true;
}

}  // namespace engine
