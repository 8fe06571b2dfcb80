/*
 * Parses the command line, answers help and version requests itself, and otherwise hands the
 * options to Run, whose result becomes the exit code.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "Version.h"
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/ProgramName.h"
#include "platform/util/Log.h"

int main(int argc, char** argv) {
    fg::log::SetProgramName(std::string(fg::app::kProgramName));
    // Skips argv[0], the program's own name.
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = fg::app::ParseCommandLine(args);
    if (!parsed.options) {
        fg::log::Error("{}", parsed.error);
        // The usage follows on stderr, as part of the complaint rather than as requested output.
        std::fprintf(stderr, "\n%s", fg::app::Usage().c_str());
        // Bad arguments exit with 2, help and version with 0.
        return 2;
    }
    const auto& options = *parsed.options;
    // Tested before version, so help wins when both are set.
    if (options.help) {
        std::printf("Floeguard %s: defend the fort against waves of winter beasts.\n\n%s",
                    fg::kVersion, fg::app::Usage().c_str());
        return 0;
    }
    if (options.version) {
        std::printf("floeguard %s\n", fg::kVersion);
        return 0;
    }
    return fg::app::Run(options);
}
