// jgdata: shows what a selection file holds, and writes a store back as a command file.
//
//   jgdata dump [--report] FILE      the loaded store as one JSON object on standard output
//   jgdata rewrite IN OUT [options]  IN loaded, every entity queued by the bulk output, OUT written
//   jgdata render IN OUT.svg [opts]  IN loaded, every entity drawn into the picture OUT.svg
//
// Exit status 0 on success, 2 for bad arguments or a file that cannot be opened or written.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "JsonOut.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Platform.h"
#include "StoreJson.h"
#include "SvgRender.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr char kUsage[] =
    "Usage:\n"
    "  jgdata dump [--report] FILE\n"
    "      Loads the selection file FILE and prints the store as one JSON object: the drawing\n"
    "      settings, current attributes, indexed points, layer tables, the entity order (EntNo,\n"
    "      pairs of kind and index) and the records of each entity kind under their own names.\n"
    "      --report         also prints on standard error the lines read, the lines that no\n"
    "                       record took and were ignored, and the first such line's number\n"
    "                       (0 when none)\n"
    "  jgdata rewrite IN OUT [--polylines] [--lgrp N] [--lay N] [--col N] [--ltp N] [--wid N]\n"
    "                        [--textcol N] [--mbs N] [--scol N]\n"
    "      Loads IN, queues every entity as commands with the attribute commands it needs, and\n"
    "      writes the command file OUT (in the encoding IN had: UTF-8 when IN had its mark).\n"
    "      --polylines      writes the lines of each curve as one polyline block\n"
    "      --lgrp, --lay    layer group, layer for every entity (outside 0-15: their own)\n"
    "      --col, --ltp     colour, line type for every entity (-1: their own)\n"
    "      --wid            line width (-1: their own)\n"
    "      --textcol        text colour of texts and dimension texts (-1: their own)\n"
    "      --mbs            text base point 0-8 (-1: their own)\n"
    "      --scol           RGB value of solids when --col is 10\n"
    "  jgdata render IN OUT.svg [--width PX] [--background white|black]\n"
    "      Loads IN (a selection file, or a command file as m264 writes it) and draws every entity\n"
    "      into the SVG picture OUT.svg, fitted to the drawing, y pointing up, grouped by layer group\n"
    "      and layer. --width: 64-20000 pixels (default 1000); --background: white (default).\n"
    "  jgdata --help\n"
    "Exit status: 0 on success, 2 for bad arguments or a file that cannot be opened or written.\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "jgdata: %s\n", message.c_str());
    return 2;
}

std::string Utf8(std::u16string_view s) { return platform::ToUtf8(s); }

int Dump(const std::vector<std::u16string>& args) {
    std::vector<std::u16string> files;
    bool report = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == u"--report")
            report = true;
        else
            files.push_back(args[i]);
    }
    if (files.size() != 1) return Fail("dump takes one file; see --help");
    TJGdata d;
    TJwwLoadReport loaded;
    if (!d.OpenTempFile(files[0], &loaded)) return Fail("cannot open " + Utf8(files[0]));
    if (report)
        std::fprintf(stderr, "lines read: %lld\nlines ignored: %lld\nfirst ignored line: %lld\n",
                     static_cast<long long>(loaded.lines), static_cast<long long>(loaded.ignored),
                     static_cast<long long>(loaded.firstIgnored));
    JsonOut out(stdout);
    WriteStoreJson(d, out);
    if (!out.Flush()) return Fail("cannot write the output");
    return 0;
}

bool ParseInt(std::u16string_view s, int32_t& v) {
    const std::string a = Utf8(s);
    const auto r = std::from_chars(a.data(), a.data() + a.size(), v);
    return !a.empty() && r.ec == std::errc() && r.ptr == a.data() + a.size();
}

int Rewrite(const std::vector<std::u16string>& args) {
    static constexpr std::u16string_view kOptions[] = {u"--lgrp", u"--lay",     u"--col", u"--ltp",
                                                       u"--wid",  u"--textcol", u"--mbs", u"--scol"};
    int32_t a[8] = {-1, -1, -1, -1, -1, -1, -1, 0};
    bool polylines = false;
    std::vector<std::u16string> files;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::u16string& arg = args[i];
        if (arg == u"--polylines") {
            polylines = true;
            continue;
        }
        if (arg.size() < 2 || arg.compare(0, 2, u"--") != 0) {
            files.push_back(arg);
            continue;
        }
        int k = 0;
        while (k < 8 && arg != kOptions[k]) ++k;
        if (k == 8) return Fail("unknown option " + Utf8(arg) + "; see --help");
        if (i + 1 == args.size()) return Fail(Utf8(arg) + " needs a value");
        if (!ParseInt(args[++i], a[k])) return Fail(Utf8(arg) + " needs an integer, not " + Utf8(args[i]));
    }
    if (files.size() != 2) return Fail("rewrite takes an input and an output file; see --help");
    TJGdata d;
    if (!d.OpenTempFile(files[0])) return Fail("cannot open " + Utf8(files[0]));
    d.S_Init();
    if (polylines)
        d.S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    else
        d.S_EntAll(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    if (!d.WriteCommandFile(files[1])) return Fail("cannot write " + Utf8(files[1]));
    return 0;
}

int Render(const std::vector<std::u16string>& args) {
    SvgOptions o;
    std::vector<std::u16string> files;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::u16string& arg = args[i];
        if (arg != u"--width" && arg != u"--background") {
            if (arg.size() >= 2 && arg.compare(0, 2, u"--") == 0) return Fail("unknown option " + Utf8(arg));
            files.push_back(arg);
        } else if (i + 1 == args.size()) {
            return Fail(Utf8(arg) + " needs a value");
        } else if (arg == u"--width") {
            int32_t w = 0;
            if (!ParseInt(args[++i], w) || w < 64 || w > 20000) return Fail("--width needs 64 to 20000");
            o.width = w;
        } else if (args[++i] == u"white" || args[i] == u"black") {
            o.blackBackground = args[i] == u"black";
        } else {
            return Fail("--background is white or black, not " + Utf8(args[i]));
        }
    }
    if (files.size() != 2) return Fail("render takes an input and an output file; see --help");
    TJGdata d;
    if (!d.OpenTempFile(files[0])) return Fail("cannot open " + Utf8(files[0]));
    const std::filesystem::path out(files[1]);
    std::ofstream f(out, std::ios::binary | std::ios::trunc);
    const long long drawn = f ? RenderSvg(d, o, f) : -1;
    f.close();
    if (drawn < 0 || !f) {
        std::error_code ec;
        std::filesystem::remove(out, ec);
        return Fail("cannot write " + Utf8(files[1]));
    }
    if (drawn == 0)
        std::fprintf(stderr, "jgdata: %s holds no entity; the picture is empty\n", Utf8(files[0]).c_str());
    return 0;
}

int RunCommand(const std::vector<std::u16string>& args) {
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (args[0] == u"--help" || args[0] == u"-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args[0] == u"dump") return Dump(args);
    if (args[0] == u"rewrite") return Rewrite(args);
    if (args[0] == u"render") return Render(args);
    return Fail("unknown command " + Utf8(args[0]) + "; see --help");
}

int Run(const std::vector<std::u16string>& args) {
    try {
        return RunCommand(args);
    } catch (...) {
        return Fail("out of memory");
    }
}

}  // namespace

#ifdef _WIN32
// Wide arguments keep paths in any script; the output is UTF-8 bytes, with no CR added.
int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    return Run(args);
}
#else
int main(int argc, char** argv) {
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i) args.push_back(platform::FromUtf8(argv[i]));
    return Run(args);
}
#endif
