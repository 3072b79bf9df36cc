/*
 * Checks the log through the files it leaves on disk and through its text helpers. A fixture gives
 * each test a fresh directory and afterwards puts the process-wide log settings back; the tests
 * point the log at a file there, write lines and read the file again. Between them they cover line
 * format, file mode, rotation by size and the handling of hostile or oversized text. The last
 * tests call the cutting and colour functions directly and need no file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {
namespace {

// A file that cannot be opened reads as an empty string, so a check that some text is absent also
// passes when the file is missing.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directories.
        dir = std::filesystem::temp_directory_path() / ("scrapbot-log-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        file = dir / "scrapbot.log";
    }
    void TearDown() override {
        Log::SetFile("");
        // The limit outlives the fixture, so without this the 256 bytes set by the rotation test
        // would carry over into later tests.
        Log::SetFileLimit(Log::kDefaultFileLimit);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir, file;
};

TEST_F(LogFileTest, FileLinesAreTimedUntaggedAndPrivate) {
    {
        // The temporary stream closes at the end of the statement, so the old line is on disk
        // before the log opens the file. The wide mode set next makes the 0600 check below
        // meaningful.
        std::ofstream(file) << "old line\n";  // made readable to all by an older version
        std::filesystem::permissions(file, std::filesystem::perms(0644));
    }
    Log::SetFile(file.string(), "scrapbot 1.2");
    Log::Info("<color=#FF8000FF>[HL SDK] Initialization started...</color>");
    Log::Warning("disk <color=#00ff00>almost</color> full");
    // The warning went to disk at once, with the info line buffered before it.
    const std::string text = ReadAll(file);
    EXPECT_TRUE(text.starts_with("old line\n")) << text;
    EXPECT_NE(text.find(" session start: scrapbot 1.2 (pid "), std::string::npos) << text;
    // The two lines are matched as one pattern, which proves that they are adjacent and in order
    // as well as free of colour tags.
    const std::regex line(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \[info\] \[HL SDK\] Initialization started\.\.\.\n)"
                          R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \[warning\] disk almost full\n)");
    EXPECT_TRUE(std::regex_search(text, line)) << text;
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    Log::SetFile(file.string(), "scrapbot 1.2");
    Log::Flush();
    const std::string again = ReadAll(file);
    // The second search starts one past the first hit. With no hit at all, npos + 1 wraps to 0 and
    // the check still fails.
    EXPECT_NE(again.find("session start", again.find("session start") + 1), std::string::npos) << "one per start";
}

TEST_F(LogFileTest, RotatesAtTheSizeLimit) {
    Log::SetFileLimit(4096);
    Log::SetFile(file.string());
    // Each line holds at least 46 bytes of text, so 200 of them exceed 9000 bytes and pass the
    // 4096 limit more than once.
    for (int i = 0; i < 200; ++i) Log::Warning("line " + std::to_string(i) + std::string(40, '.'));
    Log::Flush();
    ASSERT_TRUE(std::filesystem::exists(dir / "scrapbot.log.1"));
    EXPECT_LE(std::filesystem::file_size(file), 4096u);
    EXPECT_NE(ReadAll(file).find("line 199"), std::string::npos);
    EXPECT_EQ(ReadAll(dir / "scrapbot.log.1").find("line 199"), std::string::npos);
    // A new session over the limit starts in a fresh file too.
    Log::SetFileLimit(256);
    Log::SetFile(file.string());
    Log::Flush();
    EXPECT_EQ(ReadAll(dir / "scrapbot.log.1").find("line 0"), std::string::npos);
    EXPECT_NE(ReadAll(dir / "scrapbot.log.1").find("line 199"), std::string::npos);
}

TEST_F(LogFileTest, OutsideTextCannotForgeLinesOrFloodTheLog) {
    Log::SetFile(file.string());
    Log::Warning("country: DE\n[error] forged\r\x1b[2J\x07 end");
    Log::Warning("code: " + std::string(900 * 1024, 'A') + " ends here");
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        if (l.find("[warning]") != std::string::npos) lines.push_back(l);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with("[warning] country: DE\\n[error] forged\\r\\x1b[2J\\x07 end")) << lines[0];
    const std::string& cut = lines[1];
    // The 80 spare bytes cover what is added around the text: 35 for time and level, and 28 for a
    // cut marker with a six-digit count.
    EXPECT_LE(cut.size(), Log::kMaxTextBytes + 80);
    EXPECT_NE(cut.find("[warning] code: AAA"), std::string::npos) << cut.substr(0, 60);
    EXPECT_TRUE(cut.ends_with("AAA ends here")) << "the end of a line is kept";
    // The 16 is the length of "code: " (6) plus " ends here" (10), so the count is the whole text
    // less the bytes kept.
    EXPECT_NE(cut.find(" ... (" + std::to_string(900 * 1024 + 16 - Log::kMaxTextBytes) + " bytes cut) ... "),
              std::string::npos);
}

TEST(LogTextTest, EscapeCutsBetweenCharacters) {
    // Cutting never splits a character: "é" is two bytes.
    EXPECT_EQ(Log::Escape("abcde\xc3\xa9" "gh", 8), "abcde ... (2 bytes cut) ... gh");
    // Of 12 bytes, the first six stay and "ghi" goes. The tail widens to hold both bytes of the
    // "é", so nine bytes remain although the limit is 8.
    EXPECT_EQ(Log::Escape("abcdefghi\xc3\xa9k", 8), "abcdef ... (3 bytes cut) ... \xc3\xa9k");
}

TEST(LogTextTest, ColourTagsBecomeTerminalColoursOrGo) {
    struct Case {
        const char* in;
        const char* plain;
        const char* ansi;
    };
    // A terminal reset clears every colour, so closing an inner tag must set the outer colour
    // again, as the nested case shows. Alpha digits are dropped: FF8000FF gives 255;128;0.
    const Case cases[] = {
        {"<color=#FF8000FF>[HL] ok</color>", "[HL] ok", "\x1b[38;2;255;128;0m[HL] ok\x1b[0m"},
        {"a <color=#00ff00>b <color=#0000FF>c</color> d</color> e", "a b c d e",
         "a \x1b[38;2;0;255;0mb \x1b[38;2;0;0;255mc\x1b[0m\x1b[38;2;0;255;0m d\x1b[0m e"},
        {"<color=#12>x</color>", "<color=#12>x</color>", "<color=#12>x</color>"},  // not a colour: kept
        {"<color=#GG0000>y", "<color=#GG0000>y", "<color=#GG0000>y"},
        {"open <color=#FFFFFF>never closed", "open never closed", "open \x1b[38;2;255;255;255mnever closed\x1b[0m"},
        {"\"quoted\" </color> text", "\"quoted\" </color> text", "\"quoted\" </color> text"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Log::RenderColorTags(c.in, false), c.plain) << c.in;
        EXPECT_EQ(Log::RenderColorTags(c.in, true), c.ansi) << c.in;
    }
}

}  // namespace
}  // namespace engine
