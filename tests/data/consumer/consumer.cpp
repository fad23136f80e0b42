// Builds two entities, writes them as a command file to the path given, and prints the counts; then
// reads the command buffer back through its public interface alone.
#include <cstdio>
#include <string>
#include <utility>

#include <jwwgaibu/JwwGaibu.h>
#include <jwwgaibu/MyFunc.h>
#include <jwwgaibu/Visit.h>

int32_t CountLines(const TJGdata& jg);  // bare_include.cpp

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    TJGdata jg;
    jg.A_Col(3, 0);
    jg.A_Line(0, 0, 10, 0);
    jg.A_Text(0, 0, 5, 1, 0, u"図");
    jg.A_Circle(0, 0, -1);  // rejected: a negative radius

    jg.S_Init();
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    jg.MojiCode = true;
    // The test passes an ASCII path, so widening byte by byte is enough here.
    const std::string path = argv[1];
    jg.SaveTempFile(std::u16string(path.begin(), path.end()));

    // Each order entry reaches its record through its kind.
    int visited = 0;
    for (int32_t i = 0; i < jg.EntN; ++i)
        VisitEntity(jg, jg.EntNo[static_cast<size_t>(i)], [&](const auto&) { ++visited; });

    std::printf("entities %d lines %d texts %d circles %d commands %d visited %d\n", jg.EntN, CountLines(jg),
                jg.EntTextN, jg.EntCircN, jg.t_MemN, visited);
    // MyFunc comes with the package too.
    if (FloatText(2.5) != u"2.5") return 1;

    // Each queued line once through ForEach, as bytes or UTF-16, the same text as t_Mem[i].
    size_t seen = 0;
    bool same = true;
    jg.t_Mem.ForEach(static_cast<size_t>(jg.t_MemN), [&](auto line) {
        same = same && jg.t_Mem[seen] == std::u16string(line.begin(), line.end());
        ++seen;
    });
    if (!same || seen != static_cast<size_t>(jg.t_MemN)) return 3;
    // A buffer moved keeps its lines.
    TJwwLines lines;
    lines.Set(1, u"ch 0 0 1 0 \"図");
    const TJwwLines moved = std::move(lines);
    return moved.lines() == 2 && moved[1] == u"ch 0 0 1 0 \"図" && moved[0].empty() ? 0 : 4;
}
