// delete_short_lines: takes every selected line shorter than a length out of the drawing.
//
//     delete_short_lines SELECTION_FILE LENGTH      (LENGTH in the drawing's units)
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include <jwwgaibu/JwwGaibu.h>
#include <jwwgaibu/MyFunc.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: delete_short_lines SELECTION_FILE LENGTH\n");
        return 2;
    }
    const std::u16string path = std::filesystem::path(argv[1]).u16string();
    const double shortest = FloatOf(std::string_view(argv[2]));

    TJGdata jg;
    if (!jg.OpenTempFile(path)) return 1;
    jg.S_Init();

    // An order entry of kind 0 is skipped when the store is written, so the host does not draw that
    // entity again: it is gone when the command ends. Its record stays in EntLine, unused.
    int deleted = 0;
    for (int32_t i = 0; i < jg.EntN; ++i) {
        TJwwEntNo& e = jg.EntNo[i];
        if (e.yn != ykLine) continue;
        const TJwwEntLine& l = jg.EntLine[e.no];
        if (PointDist(l.x1, l.y1, l.x2, l.y2) < shortest) {
            e.yn = ykNone;
            ++deleted;
        }
    }

    jg.SendMem(u"hd");
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    if (!jg.WriteCommandFile(path)) return 1;
    std::printf("%d lines deleted\n", deleted);
    return 0;
}
