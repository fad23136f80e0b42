// Command line of the terminal m264.
#include "Options.h"

#include <string_view>

// Walks the arguments once, left to right, and returns at the first one it rejects, so options may
// be partly filled after a failure. Help and version only set flags here, so a bad argument after
// them still fails the call.
bool ParseOptions(int argc, char** argv, TermOptions& options, std::string& error) {
    bool answered = false;
    // Repeating the same answer is accepted; a different second one fails. The answered flag is
    // needed because options.answer starts as Ask, which would otherwise make the first --yes look
    // like a conflict.
    auto setAnswer = [&](TermOptions::Answer a) {
        if (answered && options.answer != a) {
            error = "--yes and --cancel exclude each other";
            return false;
        }
        answered = true;
        options.answer = a;
        return true;
    };

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--yes") {
            if (!setAnswer(TermOptions::Answer::Yes)) return false;
        } else if (arg == "--cancel") {
            if (!setAnswer(TermOptions::Answer::Cancel)) return false;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--dir") {
            if (i + 1 >= argc) {
                error = "--dir needs a folder";
                return false;
            }
            options.hasDir = true;
            // Takes the next argument whatever it looks like, so "--dir --yes" names a folder
            // called "--yes". The increment keeps the loop from parsing it again.
            options.dir = argv[++i];
        } else if (arg.substr(0, 6) == "--dir=") {
            options.hasDir = true;
            options.dir = std::string(arg.substr(6));
        } else {
            error = "unknown argument: " + std::string(arg);
            return false;
        }
    }
    // Checked after the loop, so it covers both "--dir=" and an empty separate argument, and
    // judges only the last folder given. ProgramPathFor in main.cpp relies on it when it looks at
    // the path's last character.
    if (options.hasDir && options.dir.empty()) {
        error = "--dir needs a folder";
        return false;
    }
    return true;
}

// Run prints this to stdout for --help and to stderr after bad arguments. The exit statuses listed
// here must stay in step with Run and Outcome.
std::string UsageText() {
    return "Usage: m264 [--dir DIR] [--yes | --cancel]\n"
           "       m264 --help | --version\n"
           "\n"
           "Shows the line-solid conversion dialog for the selection file JWC_TEMP.TXT in the\n"
           "program's folder and, on OK, turns its line solids into lines and writes the command\n"
           "file back to JWC_TEMP.TXT.\n"
           "\n"
           "  --dir DIR   use DIR in place of the program's folder (JWC_TEMP.TXT and m264.dat)\n"
           "  --yes       answer OK without asking\n"
           "  --cancel    answer Cancel without asking\n"
           "  --help      show this text\n"
           "  --version   show the version\n"
           "\n"
           "Keys: Enter or y confirms, Esc or n cancels, end of input cancels.\n"
           "Esc during the conversion stops the output.\n"
           "\n"
           "Exit status: 0 after a conversion, a cancel, or a selection without line solids;\n"
           "1 when the selection file could not be read, memory ran out, or a file could not be\n"
           "written (a message on standard error says which; JWC_TEMP.TXT is then as it was,\n"
           "unless only m264.dat failed); 2 for bad arguments or a folder that does not exist.\n";
}
