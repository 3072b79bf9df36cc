/*
 * Parses the command line, answers usage errors, help and version at once, and otherwise hands the
 * options to GameApp, whose Run result becomes the exit code.
 */
#include <cstdio>

#include "app/GameApp.h"
#include "app/RunReport.h"
#include "engine/core/Log.h"

namespace {

// Exits before the game starts leave their report too, with nothing of the game in it.
int Leave(const std::string& report, int code) {
    std::string error;
    if (!report.empty() && !scrapbot::WriteReport(report, scrapbot::BuildReport(nullptr, code), error)) {
        std::fprintf(stderr, "scrapbot: %s\n", error.c_str());
        // A failed write turns success into kExitFatal, but a code that already tells of a
        // failure, such as kExitUsage, is kept.
        if (code == scrapbot::kExitOk) code = scrapbot::kExitFatal;
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = scrapbot::ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "scrapbot: %s\nTry 'scrapbot --help'.\n", error.c_str());
        // Parsing gave no options, so the report path is taken from the raw arguments.
        return Leave(scrapbot::ReportPathIn(argc, argv), scrapbot::kExitUsage);
    }
    if (options->showHelp) {
        std::fputs(scrapbot::HelpText().c_str(), stdout);
        return Leave(options->report, scrapbot::kExitOk);
    }
    if (options->showVersion) {
        std::printf("scrapbot %s\n", SCRAPBOT_VERSION);
        return Leave(options->report, scrapbot::kExitOk);
    }
    engine::Log::FlushOnFatalSignals();
    scrapbot::GameApp app(std::move(*options));
    return app.Run();
}
