// Command line of the terminal m264.
#pragma once

#include <string>

struct TermOptions {
    enum class Answer { Ask, Yes, Cancel };

    Answer answer = Answer::Ask;
    bool hasDir = false;
    std::string dir;  // as given, UTF-8
    bool help = false;
    bool version = false;
};

// False, with a one-line reason in error, when the command line is not understood.
bool ParseOptions(int argc, char** argv, TermOptions& options, std::string& error);

// The usage text, ending in a line break.
std::string UsageText();
