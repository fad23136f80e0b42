// move_texts: moves every text of a selection to another layer and writes the selection back.
//
//     move_texts SELECTION_FILE LAYER_GROUP LAYER      (numbers 0-15, decimal or $hex)
//
// The usual life of an external command: the host has written the selected entities to the
// selection file; the command reads it into a store, changes the store and writes a command file
// in its place, which the host executes when the command ends.
#include <cstdio>
#include <filesystem>
#include <string>

#include <jwwgaibu/JwwGaibu.h>
#include <jwwgaibu/MyFunc.h>

namespace {

int32_t LayerArg(const char* s) {
    const std::string a = s;
    return IntOf(std::u16string(a.begin(), a.end()));  // a number is ASCII: widening is enough
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: move_texts SELECTION_FILE LAYER_GROUP LAYER\n");
        return 2;
    }
    const std::u16string path = std::filesystem::path(argv[1]).u16string();
    const int32_t group = LayerArg(argv[2]), layer = LayerArg(argv[3]);
    if (group < 0 || group > 15 || layer < 0 || layer > 15) {
        std::fprintf(stderr, "layer group and layer are numbers 0-15\n");
        return 2;
    }

    TJGdata jg;
    // Reads every record; MojiCode tells whether the file was UTF-8, and the command file will be
    // written in the same encoding.
    if (!jg.OpenTempFile(path)) {
        std::fprintf(stderr, "cannot read the selection file\n");
        return 1;
    }
    // The reader used the attribute state while reading; the writer needs it reset.
    jg.S_Init();

    // Entities live in one array per kind; EntNo keeps their order. Changing a record in place
    // is all it takes. (Dimension texts belong to their dimensions, in EntDim.)
    for (int32_t i = 0; i < jg.EntTextN; ++i) {
        jg.EntText[static_cast<size_t>(i)].att.LGrp = group;
        jg.EntText[static_cast<size_t>(i)].att.Lay = layer;
    }

    // The command file opens with "hd"; S_EntAll then writes "bz" when the selection carried it,
    // the whole selection with its own attributes, and the current layer group and layer.
    jg.SendMem(u"hd");
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    jg.SaveTempFile(path);  // replaces the file atomically; its result carries no meaning

    std::printf("%d texts moved to layer group %X, layer %X\n", jg.EntTextN, group, layer);
    return 0;
}
