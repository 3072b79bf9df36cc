/*
 * Reduces the locale environment variables to one language code, with a fallback for whatever has
 * no two-letter code.
 */
#include "engine/platform/SystemLocale.h"

#include <cstdlib>

namespace engine {

namespace {

constexpr std::string_view fallback = "en";

std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string SystemLocale::Language() { return LanguageFrom(Env("LC_ALL"), Env("LC_MESSAGES"), Env("LANG")); }

std::string SystemLocale::LanguageFrom(std::string_view lcAll, std::string_view lcMessages, std::string_view lang) {
    // Unset and empty variables look the same here. The first non-empty one settles it, even by
    // way of the fallback: "C" before "fr_FR" gives "en".
    for (const std::string_view value : {lcAll, lcMessages, lang})
        if (!value.empty()) return LanguageOf(value);
    return std::string(fallback);
}

std::string SystemLocale::LanguageOf(std::string_view locale) {
    const std::string_view code = locale.substr(0, locale.find_first_of("_.@-"));
    if (code.size() != 2 || !IsAsciiLetter(code[0]) || !IsAsciiLetter(code[1])) return std::string(fallback);
    std::string result(code);
    // Both characters are known ASCII letters, so setting bit 0x20 lower-cases them: 'F' 0x46
    // becomes 'f' 0x66.
    for (char& c : result) c = static_cast<char>(c | 0x20);
    return result;
}

}  // namespace engine
