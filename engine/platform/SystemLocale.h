#pragma once
#include <string>
#include <string_view>

namespace engine {

// The system language as a lower-case two-letter code, "en" when it cannot be told.
class SystemLocale {
public:
    // From LC_ALL, then LC_MESSAGES, then LANG: the first one set decides.
    static std::string Language();
    static std::string LanguageFrom(std::string_view lcAll, std::string_view lcMessages, std::string_view lang);
    // "fr_FR.UTF-8@euro" -> "fr"; "C", "POSIX" and anything else not a two-letter code -> "en".
    static std::string LanguageOf(std::string_view locale);
};

}  // namespace engine
