// Builds two entities, writes them as a command file to the path given, and prints the counts.
#include <cstdio>
#include <string>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Visit.h"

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

    std::printf("entities %d lines %d texts %d circles %d commands %d visited %d\n", jg.EntN, jg.EntLineN,
                jg.EntTextN, jg.EntCircN, jg.t_MemN, visited);
    // MyFunc comes with the package too.
    return FloatText(2.5) == u"2.5" ? 0 : 1;
}
