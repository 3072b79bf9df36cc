#pragma once
#include <string>
#include <string_view>

namespace engine {

// Opens a web address in the desktop's browser through the desktop's URL opener (xdg-open), started
// directly with the address as its one argument, never through a shell.
class UrlOpener {
public:
    // Only "https:" addresses with a host and no spaces or control characters pass.
    static bool IsAllowed(std::string_view url);
    // False (with a log line) when the address is refused or the opener cannot be started. The opener
    // runs on its own; its exit is collected later, never waited for.
    static bool Open(const std::string& url);
    static constexpr const char* opener = "xdg-open";
};

}  // namespace engine
