/*
 * Joins arguments into one command line, copying plain ones as they are and quoting the others so
 * that the split gives back the same text.
 */
#include "CommandLine.h"

namespace platform {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v'; }

void AppendArgument(const std::u16string& arg, std::u16string& line) {
    bool plain = !arg.empty();
    for (const char16_t c : arg)
        if (IsBlank(c) || c == u'"') plain = false;
    if (plain) {
        line += arg;
        return;
    }
    line += u'"';
    // Length of the run of backslashes just read, held back until the next character shows how to
    // write it: one before a quote becomes three, one before a letter stays one.
    size_t backslashes = 0;
    for (const char16_t c : arg) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: there each stands for half of a pair.
        line.append(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
        line += c;
        backslashes = 0;
    }
    line.append(2 * backslashes, u'\\');
    line += u'"';
}

}  // namespace

std::u16string WindowsCommandLine(const std::vector<std::u16string>& args) {
    std::u16string line;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i == 0) {
            bool blank = args[0].empty();
            for (const char16_t c : args[0])
                if (IsBlank(c)) blank = true;
            line += blank ? u"\"" + args[0] + u"\"" : args[0];
            continue;
        }
        line += u' ';
        AppendArgument(args[i], line);
    }
    return line;
}

}  // namespace platform
