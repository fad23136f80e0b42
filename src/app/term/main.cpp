// The terminal m264: the converter dialog on a text terminal, for systems without Win32.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "Options.h"
#include "Platform.h"
#include "TermView.h"
#include "Terminal.h"
#include "Unit1.h"

namespace {

enum class Answer { Ok, Cancel };

Answer AskOnTerminal(int fd) {
    for (;;) {
        switch (ReadKey(fd)) {
        case Key::Confirm: return Answer::Ok;
        case Key::Cancel:
        case Key::End: return Answer::Cancel;
        case Key::Other: break;
        }
    }
}

Answer AskByLine(TermView& view) {
    for (;;) {
        std::fputs("> ", stdout);
        std::fflush(stdout);
        switch (ReadLineAnswer()) {
        case Key::Confirm: return Answer::Ok;
        case Key::Cancel:
        case Key::End: return Answer::Cancel;
        case Key::Other: view.Print(u"y / n ?"); break;
        }
    }
}

// The program path whose folder holds JWC_TEMP.TXT and whose name gives m264.dat.
std::u16string ProgramPathFor(const TermOptions& options) {
    if (!options.hasDir) return platform::ProgramPath();
    std::u16string path = platform::FromUtf8(options.dir);
    if (path.back() != u'/') path += u'/';
    return path + u"m264";
}

// What the dialog could not say, on the standard error, and the exit status (UsageText).
int Outcome(TRunFailure failure) {
    const char* what = nullptr;
    switch (failure) {
    case TRunFailure::None: return 0;
    case TRunFailure::CannotRead: what = "cannot read JWC_TEMP.TXT; nothing was converted"; break;
    case TRunFailure::LoadOutOfMemory:
        what = "out of memory loading JWC_TEMP.TXT; nothing was converted";
        break;
    case TRunFailure::NotConverted: what = "out of memory converting; JWC_TEMP.TXT is as it was"; break;
    case TRunFailure::CommandFile: what = "cannot write JWC_TEMP.TXT; it is as it was"; break;
    case TRunFailure::PositionFile: what = "JWC_TEMP.TXT was written, but m264.dat could not be"; break;
    }
    std::fprintf(stderr, "m264: %s\n", what);
    return 1;
}

int Run(int argc, char** argv) {
    TermOptions options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "m264: %s\n%s", error.c_str(), UsageText().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("m264 " M264_VERSION);
        return 0;
    }
    if (options.hasDir) {
        std::error_code ec;
        if (!std::filesystem::is_directory(options.dir, ec)) {
            std::fprintf(stderr, "m264: no such folder: %s\n", options.dir.c_str());
            return 2;
        }
    }

    // Keys come without Enter from here to the end: for the answer, for the message box, and for
    // Esc during the conversion, which the bulk output polls.
    const bool onTerminal = isatty(STDIN_FILENO);
    RawTerminal raw(onTerminal ? STDIN_FILENO : -1);
    const bool interactive = options.answer == TermOptions::Answer::Ask && onTerminal;
    TermView view(interactive ? STDIN_FILENO : -1);
    TForm1 form(view, ProgramPathFor(options));
    view.Attach(form);

    form.FormShow();
    view.PrintDialog();

    Answer answer;
    switch (options.answer) {
    case TermOptions::Answer::Yes: answer = Answer::Ok; break;
    case TermOptions::Answer::Cancel: answer = Answer::Cancel; break;
    default:
        view.PrintKeys();
        answer = interactive ? AskOnTerminal(STDIN_FILENO) : AskByLine(view);
        break;
    }
    view.PrintAnswer(answer == Answer::Ok);

    if (answer == Answer::Ok) {
        form.Button1Click();
    } else {
        form.Button2Click();
    }
    return Outcome(form.Failure);
}

}  // namespace

// Whatever runs out of memory outside the dialog's own handlers (the options, the paths, the
// terminal's texts) ends the program here, before anything was written: the dialog's handlers
// catch their own, and the run writes its files last.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception&) {
        std::fputs("m264: out of memory; nothing was converted\n", stderr);
        return 1;
    }
}
