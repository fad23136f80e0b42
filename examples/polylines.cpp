// polylines: writes the selection back with each curve as one polyline, and frames the selected
// lines with a new polyline.
//
//     polylines SELECTION_FILE
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include <jwwgaibu/JwwGaibu.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: polylines SELECTION_FILE\n");
        return 2;
    }
    const std::u16string path = std::filesystem::path(argv[1]).u16string();

    TJGdata jg;
    if (!jg.OpenTempFile(path)) return 1;
    if (jg.EntLineN == 0) return 0;  // nothing to frame: the host keeps its selection as it was
    jg.S_Init();

    // The lines' extent, for the frame.
    double x1 = jg.EntLine[0].x1, y1 = jg.EntLine[0].y1, x2 = x1, y2 = y1;
    for (int32_t i = 0; i < jg.EntLineN; ++i) {
        const TJwwEntLine& l = jg.EntLine[i];
        x1 = std::min({x1, l.x1, l.x2});
        y1 = std::min({y1, l.y1, l.y2});
        x2 = std::max({x2, l.x1, l.x2});
        y2 = std::max({y2, l.y1, l.y2});
    }

    // S_EntAllp writes what S_EntAll writes, except that the lines of each curve the selection
    // file grouped ("pl" ... "#", the lines' CrvNo) follow all other entities as one polyline
    // block per curve.
    jg.SendMem(u"hd");
    jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);

    // A polyline of our own: segments go to the buffer, S_PLine queues them as one block. Entity
    // commands draw with the attributes written last, so the frame's colour and line type come
    // first; each is queued only when it differs from the last one written. The layer is the
    // current one, which S_EntAllp has just restored.
    jg.S_Col(2, 0);
    jg.S_Ltp(1, 0);
    jg.S_PLineReset();
    jg.S_PLineSet(x1, y1, x2, y1);
    jg.S_PLineSet(x2, y1, x2, y2);
    jg.S_PLineSet(x2, y2, x1, y2);
    jg.S_PLineSet(x1, y2, x1, y1);
    jg.S_PLine();

    if (!jg.WriteCommandFile(path)) return 1;
    std::printf("%d command lines written\n", jg.t_MemN);
    return 0;
}
