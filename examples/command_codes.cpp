// command_codes: tells, without writing anything, what the selection would give back: how many
// command lines of each code, and the first and the last line.
//
//     command_codes SELECTION_FILE
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <jwwgaibu/JwwGaibu.h>

namespace {

// The code of a command line, its leading small letters ("lc10 255" is "lc", cn"$font is "cn");
// a line of four numbers alone draws a line, and "#" closes a polyline.
template <class View>
std::string CodeOf(View line) {
    std::string code;
    for (auto c : line) {
        if (c < 'a' || c > 'z') break;
        code += static_cast<char>(c);
    }
    if (!code.empty()) return code;
    return !line.empty() && line[0] == '#' ? "#" : "(line)";
}

// For printing: every unit beyond ASCII as "?".
std::string Ascii(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: command_codes SELECTION_FILE\n");
        return 2;
    }
    TJGdata jg;
    if (!jg.OpenTempFile(std::filesystem::path(argv[1]).u16string())) return 1;
    jg.S_Init();
    jg.SendMem(u"hd");
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);

    // ForEach reads the first t_MemN lines in place: a std::string_view of bytes for a line that is
    // all ASCII, a std::u16string_view for any other (a Japanese text, a font name).
    std::map<std::string, int> codes;
    jg.t_Mem.ForEach(static_cast<size_t>(jg.t_MemN), [&](auto line) { ++codes[CodeOf(line)]; });
    for (const auto& [code, n] : codes) std::printf("%-6s %d\n", code.c_str(), n);

    // t_Mem[i] is a copy of line i: it compares with any text and converts to std::u16string.
    const std::u16string last = jg.t_Mem[static_cast<size_t>(jg.t_MemN - 1)];
    std::printf("%d lines, the first %s, the last %s\n", jg.t_MemN, jg.t_Mem[0] == u"hd" ? "hd" : "not hd",
                Ascii(last).c_str());
    return 0;
}
