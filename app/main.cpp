#include <cstdio>

#include "app/GameApp.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = scrapbot::ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "scrapbot: %s\nTry 'scrapbot --help'.\n", error.c_str());
        return scrapbot::kExitUsage;
    }
    if (options->showHelp) {
        std::fputs(scrapbot::HelpText().c_str(), stdout);
        return scrapbot::kExitOk;
    }
    if (options->showVersion) {
        std::printf("scrapbot %s\n", SCRAPBOT_VERSION);
        return scrapbot::kExitOk;
    }
    engine::Log::FlushOnFatalSignals();
    scrapbot::GameApp app(std::move(*options));
    return app.Run();
}
