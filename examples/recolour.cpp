// recolour: gives every selected line, circle and arc another colour; the rest keeps its own.
//
//     recolour SELECTION_FILE COLOUR      (COLOUR as the command file numbers it: 1-9, 101-116)
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include <jwwgaibu/JwwGaibu.h>
#include <jwwgaibu/MyFunc.h>
#include <jwwgaibu/Visit.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: recolour SELECTION_FILE COLOUR\n");
        return 2;
    }
    const std::u16string path = std::filesystem::path(argv[1]).u16string();
    const int32_t colour = IntOf(std::string_view(argv[2]));

    TJGdata jg;
    if (!jg.OpenTempFile(path)) return 1;
    jg.S_Init();

    // The order list names each entity's kind; the kind, a compile-time constant, picks the records
    // to change. (A colour for every entity, solids and points included, needs no loop at all:
    // S_EntAll's third argument replaces every entity's colour as it is written.)
    int changed = 0;
    for (int32_t i = 0; i < jg.EntN; ++i) {
        VisitEntity(jg, jg.EntNo[i], [&](auto kind, auto& r) {
            if constexpr (kind == ykLine || kind == ykCircle || kind == ykArc) {
                r.att.Col = colour;
                ++changed;
            }
        });
    }

    jg.SendMem(u"hd");
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    if (!jg.WriteCommandFile(path)) return 1;
    std::printf("%d entities recoloured\n", changed);
    return 0;
}
