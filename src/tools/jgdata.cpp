// jgdata: shows what a selection file holds, writes a store back as a command file, and carries a
// drawing to and from external commands in any language as a stream of JSON objects.
//
//   jgdata dump [--report] FILE       the loaded store as one JSON object on standard output
//   jgdata entities IN [--out FILE]   IN loaded, written as the entity stream (JSON Lines)
//   jgdata build IN OUT [options]     the entity stream IN (or - for standard input) made into a
//                                     store, written as the command file OUT as rewrite writes it
//   jgdata run SEL [options] -- PROG  the stream of SEL through the program PROG, built back over SEL
//                                     only when PROG succeeds and its output is a good stream
//   jgdata rewrite IN OUT [options]   IN loaded, every entity queued by the bulk output, OUT written
//   jgdata render IN OUT.svg [opts]   IN loaded, every entity drawn into the picture OUT.svg
//
// Exit status 0 on success, 2 for bad arguments, a file that cannot be opened or written, a stream
// that build refuses, or a program that run started and that failed. The stream's reader and writer are EntityStream and StreamBuild.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "ChildProcess.h"
#include "EntityStream.h"
#include "JsonOut.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Platform.h"
#include "PlatformDetail.h"
#include "ReplacementStream.h"
#include "StoreJson.h"
#include "StreamBuild.h"
#include "SvgRender.h"
#include "TextFile.h"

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
    "  jgdata entities IN [--out FILE|-]\n"
    "      Loads the selection file IN and writes it as the entity stream, JSON Lines in UTF-8:\n"
    "      first the drawing line ({\"kind\":\"drawing\", ...}: IN's encoding, the settings and the\n"
    "      layer tables), then one object per entity in the selection's order (\"line\", \"circle\",\n"
    "      \"arc\", \"text\", \"point\", \"mark\", \"dim\", \"block\", \"solid\"). Numbers are the file's\n"
    "      own, exactly. The last line is the closing line {\"kind\":\"end\"}.\n"
    "      docs/entities.schema.json describes every line.\n"
    "      --out FILE       writes FILE instead of standard output (-: standard output)\n"
    "  jgdata build IN OUT [--utf8|--ansi] [the options of rewrite]\n"
    "      Reads the entity stream IN (-: standard input), as entities writes it or a script\n"
    "      changed it, and writes the command file OUT from it exactly as rewrite writes it from\n"
    "      the selection file: the stream of a selection file builds the bytes its rewrite gives.\n"
    "      The drawing line may be left out; an entity's attributes and a text's style may be left\n"
    "      out and take the values a freshly built entity gets. The last line must be the closing\n"
    "      line {\"kind\":\"end\"}, which entities writes: a stream without it is one whose producer\n"
    "      stopped early. A line that is not a stream line, or a stream without its closing line,\n"
    "      stops the build: \"jgdata: LINE:COLUMN: what is wrong\" on standard error, status 2, OUT\n"
    "      left as it was. A text with characters the command file's encoding lacks is written as\n"
    "      rewrite writes it (\"?\"), with a note on standard error; so are block references left\n"
    "      out, and the settings taken for a missing drawing line.\n"
    "      --utf8, --ansi   the command file's encoding (default: the drawing line's encoding:\n"
    "                       UTF-8 for \"utf-8\", else the ANSI code page; ANSI without one)\n"
    "  jgdata run SELECTION [--utf8|--ansi] [the options of rewrite] -- PROGRAM [ARGS...]\n"
    "      Starts PROGRAM with ARGS (no shell), writes the entity stream of SELECTION to its\n"
    "      standard input while reading its standard output, and builds the command file from\n"
    "      that output over SELECTION as build does, only when PROGRAM exits with status 0 and\n"
    "      its output is a whole stream (to its closing line) that build takes. Otherwise\n"
    "      SELECTION stays as it was and jgdata says why: PROGRAM's exit status or signal, or the\n"
    "      output's LINE:COLUMN and fault. PROGRAM's standard error is jgdata's. PROGRAM gets\n"
    "      PYTHONUTF8=1 in its environment unless it is set already: Python then reads and writes\n"
    "      the stream in UTF-8 everywhere.\n"
    "  jgdata rewrite IN OUT [--hd] [--polylines] [--lgrp N] [--lay N] [--col N] [--ltp N] [--wid N]\n"
    "                        [--textcol N] [--mbs N] [--scol N]\n"
    "      Loads IN, queues every entity as commands with the attribute commands it needs, and\n"
    "      writes the command file OUT (in the encoding IN had: UTF-8 when IN had its mark).\n"
    "      --polylines      writes the lines of each curve as one polyline block\n"
    "      --hd             opens the command file with \"hd\", as m264 and the library's examples\n"
    "                       open a command file that redraws the selection\n"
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
    "Exit status: 0 on success, 2 for bad arguments, a file that cannot be opened or written, a\n"
    "stream that build refuses, or a PROGRAM of run that could not start or failed.\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "jgdata: %s\n", message.c_str());
    return 2;
}

std::string Utf8(std::u16string_view s) { return platform::ToUtf8(s); }

// Loads the selection file `path` into d: 0, or the failure's message and status. A file that is
// not there or cannot be read "cannot open"; memory that runs out is said as such.
int Load(TJGdata& d, const std::u16string& path, TJwwLoadReport* report = nullptr) {
    TJwwLoadReport own;
    TJwwLoadReport& r = report ? *report : own;
    if (d.OpenTempFile(path, &r)) return 0;
    if (r.result == TJwwLoadResult::OutOfMemory)
        return Fail("out of memory loading " + Utf8(path) + " after " + std::to_string(r.lines) + " lines");
    return Fail("cannot open " + Utf8(path));
}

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
    if (const int failed = Load(d, files[0], &loaded)) return failed;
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

// How rewrite and build write the command file: the bulk output's replacements and form, and for
// build the encoding.
struct CommandOptions {
    int32_t replace[8] = {-1, -1, -1, -1, -1, -1, -1, 0};
    bool polylines = false;
    bool opening = false;      // --hd
    std::optional<bool> utf8;  // --utf8 or --ansi
};

// The arguments after the command: files, and the options of rewrite (with --utf8 and --ansi where
// `encoding`). An empty message on success.
std::string CommandArguments(const std::vector<std::u16string>& args, bool encoding, CommandOptions& o,
                             std::vector<std::u16string>& files) {
    static constexpr std::u16string_view kOptions[] = {u"--lgrp", u"--lay",     u"--col", u"--ltp",
                                                       u"--wid",  u"--textcol", u"--mbs", u"--scol"};
    for (size_t i = 1; i < args.size(); ++i) {
        const std::u16string& arg = args[i];
        if (arg == u"--polylines" || arg == u"--hd") {
            (arg == u"--hd" ? o.opening : o.polylines) = true;
            continue;
        }
        if (encoding && (arg == u"--utf8" || arg == u"--ansi")) {
            if (o.utf8 && *o.utf8 != (arg == u"--utf8")) return "--utf8 and --ansi exclude each other";
            o.utf8 = arg == u"--utf8";
            continue;
        }
        if (arg.size() < 2 || arg.compare(0, 2, u"--") != 0) {
            files.push_back(arg);
            continue;
        }
        int k = 0;
        while (k < 8 && arg != kOptions[k]) ++k;
        if (k == 8) return "unknown option " + Utf8(arg) + "; see --help";
        if (i + 1 == args.size()) return Utf8(arg) + " needs a value";
        if (!ParseInt(args[++i], o.replace[k])) return Utf8(arg) + " needs an integer, not " + Utf8(args[i]);
    }
    return {};
}

// The bulk output of the whole store, written as the command file `out`.
int WriteCommands(TJGdata& d, const CommandOptions& o, const std::u16string& out) {
    const int32_t* a = o.replace;
    d.S_Init();
    if (o.opening) d.SendMem(u"hd");
    if (o.polylines)
        d.S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    else
        d.S_EntAll(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    if (!d.WriteCommandFile(out)) return Fail("cannot write " + Utf8(out));
    return 0;
}

int Rewrite(const std::vector<std::u16string>& args) {
    CommandOptions o;
    std::vector<std::u16string> files;
    if (const std::string bad = CommandArguments(args, false, o, files); !bad.empty()) return Fail(bad);
    if (files.size() != 2) return Fail("rewrite takes an input and an output file; see --help");
    TJGdata d;
    if (const int failed = Load(d, files[0])) return failed;
    return WriteCommands(d, o, files[1]);
}

// A file by a path of any characters.
std::FILE* OpenFile(const std::u16string& path, bool write) {
#ifdef _WIN32
    return _wfopen(reinterpret_cast<const wchar_t*>(path.c_str()), write ? L"wb" : L"rb");
#else
    return std::fopen(platform::ToUtf8(path).c_str(), write ? "wb" : "rb");
#endif
}

// The encoding of a selection file, by the loader's own rule: its byte-order mark; none when the
// file cannot be read, which must not pass for a file without a mark.
std::optional<text::Encoding> FileEncoding(const std::u16string& path) {
    std::FILE* f = OpenFile(path, false);
    if (!f) return std::nullopt;
    char head[3] = {};
    const size_t got = std::fread(head, 1, sizeof head, f);
    const bool read = !std::ferror(f);
    std::fclose(f);
    if (!read) return std::nullopt;
    size_t mark = 0;
    return text::EncodingOfMark(std::string_view(head, got), mark);
}

// A selection file loaded for its stream, with the encoding its mark names: 0, or the failure's
// message and status.
int LoadSelection(TJGdata& d, const std::u16string& path, text::Encoding& encoding) {
    if (const int failed = Load(d, path)) return failed;
    const std::optional<text::Encoding> read = FileEncoding(path);
    if (!read) return Fail("cannot open " + Utf8(path));
    encoding = *read;
    return 0;
}

// Whether an output is written beside and put in place whole once complete, so that a failure leaves
// it as it was: a file, or none yet. A device or a pipe named as the output is written as it goes.
bool ReplacedWhole(const std::u16string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(std::filesystem::path(path), ec);
    return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

int Entities(const std::vector<std::u16string>& args) {
    std::vector<std::u16string> files;
    std::optional<std::u16string> out;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] != u"--out") {
            if (args[i].size() >= 2 && args[i].compare(0, 2, u"--") == 0)
                return Fail("unknown option " + Utf8(args[i]));
            files.push_back(args[i]);
        } else if (i + 1 == args.size()) {
            return Fail("--out needs a file");
        } else {
            out = args[++i];
        }
    }
    if (files.size() != 1) return Fail("entities takes one file; see --help");
    TJGdata d;
    text::Encoding encoding;
    if (const int failed = LoadSelection(d, files[0], encoding)) return failed;
    // The whole stream into `to` (a file or a replacement), flushed: false when a write failed.
    const auto write = [&](auto& to) {
        JsonOut json(to);
        WriteEntityStream(d, encoding, json);
        return json.Flush();
    };
    const bool toFile = out && *out != u"-";
    if (toFile && ReplacedWhole(*out)) {
        platform::detail::Replacement file;
        if (!file.Open(*out) || !write(file) || !file.Commit()) return Fail("cannot write " + Utf8(*out));
        return 0;
    }
    std::FILE* f = toFile ? OpenFile(*out, true) : stdout;
    if (!f) return Fail("cannot write " + Utf8(*out));
    bool written = write(f);
    if (toFile) written = std::fclose(f) == 0 && written;
    if (!written) return Fail("cannot write " + (toFile ? Utf8(*out) : std::string("the output")));
    return 0;
}

int Build(const std::vector<std::u16string>& args) {
    CommandOptions o;
    std::vector<std::u16string> files;
    if (const std::string bad = CommandArguments(args, true, o, files); !bad.empty()) return Fail(bad);
    if (files.size() != 2) return Fail("build takes a stream and an output file; see --help");
    const bool fromStdin = files[0] == u"-";
    TJGdata d;
    StreamFault fault;
    StreamNotes notes;
    const bool built = fromStdin ? BuildFromStream(stdin, d, o.utf8, fault, &notes)
                                 : BuildFromFile(files[0], d, o.utf8, fault, &notes);
    if (!built && fault.line == 0)
        return Fail("cannot read " + (fromStdin ? std::string("the standard input") : Utf8(files[0])));
    if (!built)
        return Fail(std::to_string(fault.line) + ":" + std::to_string(fault.column) + ": " + fault.what);
    if (const int status = WriteCommands(d, o, files[1]); status != 0) return status;
    TellNotes(notes, d, stderr);
    return 0;
}

// The stream of the selection through a program and back: the command file is written over the
// selection only when the program exits with 0 and its output is a good stream, since a program
// that dies part-way leaves a stream that is good as far as it goes.
int RunProgram(const std::vector<std::u16string>& args) {
    const auto dashes = std::find(args.begin(), args.end(), u"--");
    if (dashes == args.end() || dashes + 1 == args.end())
        return Fail("run needs -- and the program to start; see --help");
    CommandOptions o;
    std::vector<std::u16string> files;
    if (const std::string bad = CommandArguments({args.begin(), dashes}, true, o, files); !bad.empty())
        return Fail(bad);
    if (files.size() != 1) return Fail("run takes one selection file; see --help");
    const std::vector<std::u16string> program(dashes + 1, args.end());
    const std::string name = Utf8(program[0]), kept = "; " + Utf8(files[0]) + " left as it was";
    TJGdata selection;
    text::Encoding encoding;
    if (const int failed = LoadSelection(selection, files[0], encoding)) return failed;

    platform::ChildProcess child;
    std::string reason;
    // Python's pipes otherwise take the ANSI code page, which on a Japanese Windows cannot carry
    // every character of the stream.
    if (!child.Start(program, {{"PYTHONUTF8", "1"}}, reason))
        return Fail("cannot start " + name + ": " + reason + kept);
    // A program may stop reading early, and its output alone says what it made of the stream; so
    // a stream it did not take whole is only noted.
    bool fedWhole = false;
    const bool feeding = child.Feed([&](std::FILE* in) {
        JsonOut json(in);
        WriteEntityStream(selection, encoding, json);
        fedWhole = json.Flush();
    });
    if (!feeding) {
        child.Finish();
        return Fail("cannot start a thread to write to " + name + kept);
    }
    TJGdata d;
    StreamFault fault;
    StreamNotes notes;
    const bool built = BuildFromStream(child.Output(), d, o.utf8, fault, &notes);
    // The rest of a refused output is read all the same: a program cut off would end by a broken
    // pipe, and its status would then hide the fault.
    if (!built)
        for (char rest[1 << 16]; std::fread(rest, 1, sizeof rest, child.Output()) > 0;) {}
    const platform::ChildEnd end = child.Finish();
    if (!end.Succeeded()) return Fail(name + " " + end.Describe() + kept);
    if (!built && fault.line == 0) return Fail("cannot read the output of " + name + kept);
    if (!built)
        return Fail("output of " + name + ", " + std::to_string(fault.line) + ":" +
                    std::to_string(fault.column) + ": " + fault.what + kept);
    if (!fedWhole) std::fprintf(stderr, "jgdata: note: %s did not read the whole stream\n", name.c_str());
    if (const int status = WriteCommands(d, o, files[0]); status != 0) return status;
    TellNotes(notes, d, stderr);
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
    if (const int failed = Load(d, files[0])) return failed;
    long long drawn = -1;
    if (ReplacedWhole(files[1])) {
        ReplacementStream f;
        if (!f.Open(files[1])) return Fail("cannot write " + Utf8(files[1]));
        drawn = RenderSvg(d, o, f);
        if (!f.Commit()) drawn = -1;
    } else {
        std::ofstream f(std::filesystem::path(files[1]), std::ios::binary);
        if (f) drawn = RenderSvg(d, o, f);
        f.close();
        if (!f) drawn = -1;
    }
    if (drawn < 0) return Fail("cannot write " + Utf8(files[1]));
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
    if (args[0] == u"entities") return Entities(args);
    if (args[0] == u"build") return Build(args);
    if (args[0] == u"run") return RunProgram(args);
    if (args[0] == u"rewrite") return Rewrite(args);
    if (args[0] == u"render") return Render(args);
    return Fail("unknown command " + Utf8(args[0]) + "; see --help");
}

// The whole of a run, its argument vector included: memory that runs out anywhere ends it with a
// message (written without allocating) and status 2. Outputs are put in place last, whole.
template <class Char, class Make>
int Run(int argc, Char** argv, Make make) {
    try {
        std::vector<std::u16string> args;
        for (int i = 1; i < argc; ++i) args.push_back(make(argv[i]));
        return RunCommand(args);
    } catch (...) {
        std::fputs("jgdata: out of memory\n", stderr);
        return 2;
    }
}

}  // namespace

#ifdef _WIN32
// Wide arguments keep paths in any script; the streams are bytes: UTF-8 out, with no CR added, and a
// stream in as it comes.
int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return Run(argc, argv,
               [](const wchar_t* a) { return std::u16string(reinterpret_cast<const char16_t*>(a)); });
}
#else
int main(int argc, char** argv) {
    return Run(argc, argv, [](const char* a) { return platform::FromUtf8(a); });
}
#endif
