/*
 * Checks how a locale name becomes a two-letter language code, from plain strings up to the
 * process environment. One test feeds names straight to the parser, the next covers the precedence
 * between three values, and the last sets real variables and reads the result back. Names that
 * give no two-letter code are expected to end as en.
 */
#include "engine/platform/SystemLocale.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(SystemLocale, LanguageOfLocaleNames) {
    struct Case {
        const char* locale;
        const char* language;
    };
    const Case cases[] = {
        {"fr_FR.UTF-8", "fr"}, {"de_DE@euro", "de"}, {"ja_JP.eucJP", "ja"}, {"KO_kr", "ko"}, {"es", "es"},
        {"pt-BR", "pt"},       {"C", "en"},          {"POSIX", "en"},       {"C.UTF-8", "en"}, {"fil_PH", "en"},
        {"", "en"},            {"1x_YY", "en"},      {"e", "en"},
    };
    for (const Case& c : cases) EXPECT_EQ(SystemLocale::LanguageOf(c.locale), c.language) << c.locale;
}

TEST(SystemLocale, FirstSetVariableDecides) {
    EXPECT_EQ(SystemLocale::LanguageFrom("de_DE.UTF-8", "fr_FR", "ja_JP"), "de");
    EXPECT_EQ(SystemLocale::LanguageFrom("", "fr_FR", "ja_JP"), "fr");
    EXPECT_EQ(SystemLocale::LanguageFrom("", "", "ja_JP"), "ja");
    EXPECT_EQ(SystemLocale::LanguageFrom("", "", ""), "en");
    EXPECT_EQ(SystemLocale::LanguageFrom("C", "fr_FR", "ja_JP"), "en");  // LC_ALL=C means C for everything
}

TEST(SystemLocale, ReadsTheEnvironment) {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    // Kept apart from saved, so a variable that was unset is unset again at the end instead of
    // being left as an empty string.
    bool had[3] = {};
    for (int i = 0; i < 3; ++i)
        if (const char* v = std::getenv(names[i])) {
            had[i] = true;
            saved[i] = v;
        }
    ::unsetenv("LC_ALL");
    ::setenv("LC_MESSAGES", "", 1);
    ::setenv("LANG", "ko_KR.UTF-8", 1);
    // The empty LC_MESSAGES counts as unset, so LANG decides.
    EXPECT_EQ(SystemLocale::Language(), "ko");
    ::setenv("LC_ALL", "es_ES", 1);
    EXPECT_EQ(SystemLocale::Language(), "es");
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            ::setenv(names[i], saved[i].c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

}  // namespace
}  // namespace engine
