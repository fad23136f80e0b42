// A JSON line as Python's json.dumps writes it by default: ", " between members and elements and
// ": " after keys, where the entity stream has none; blanks within strings stay as they are.
#pragma once

#include <string>
#include <string_view>

inline std::string PythonSpaced(std::string_view line) {
    std::string out;
    out.reserve(line.size() + line.size() / 4);
    bool inString = false, escaped = false;
    for (const char c : line) {
        out += c;
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == ',' || c == ':') {
            out += ' ';
        }
    }
    return out;
}
