// build_drawing: makes a small drawing by program and writes it as a command file.
//
//     build_drawing [COMMAND_FILE]        (default: JWC_TEMP.TXT in the current folder)
//
// An external command that draws something new does just this: set the builder attributes, add
// entities, then let the bulk output turn the store into commands and write the file the host
// executes when the command ends.
#include <cstdio>
#include <filesystem>

#include <jwwgaibu/JwwGaibu.h>

int main(int argc, char** argv) {
    const std::filesystem::path out = argc > 1 ? argv[1] : "JWC_TEMP.TXT";
    TJGdata jg;  // a fresh store: no entities, the default attributes

    // Every entity added from here on takes the builder attributes in force: layer group 0,
    // layer 1, colour 2, solid line type.
    jg.A_LGrp(0);
    jg.A_Lay(1);
    jg.A_Col(2, 0);  // mode 0: the number as the command file writes it
    jg.A_Ltp(1, 0);

    // A 100 x 60 frame of four lines, a circle in it and a quarter arc (ratio 1: circular).
    jg.A_Line(0, 0, 100, 0);
    jg.A_Line(100, 0, 100, 60);
    jg.A_Line(100, 60, 0, 60);
    jg.A_Line(0, 60, 0, 0);
    jg.A_Circle(50, 30, 20);
    jg.A_Arc(50, 30, 25, 0, 90, 1, 0);

    // Degenerate input is dropped without a word; compare the counts to find out.
    const int lines = jg.EntLineN;
    jg.A_Line(10, 10, 10, 10);
    std::printf("zero-length line %s\n", jg.EntLineN == lines ? "rejected" : "added");

    // Texts: text kind 1 takes its size and colour from the drawing's table of text kinds;
    // base-point code 0 puts the text's lower left corner at the given point. (1, 0) is the
    // text's direction.
    jg.A_Lay(2);
    jg.A_Mjs(1, 0, 0, 0, 0, 0);
    jg.A_Mbs(0);
    jg.A_Font(u"<ＭＳ ゴシック>");
    jg.A_Text(0, 5, 65, 1, 0, u"平面図");
    // Text kind 0 carries its own width, height, spacing and colour.
    jg.A_Mjs(0, 2.5, 2.5, 0.5, 3, 0);
    jg.A_Text(0, 5, 5, 1, 0, u"縮尺 1:100");

    // A dimension along the bottom edge. An empty text becomes the measured length, "100".
    jg.A_Dim(0, -10, 100, -10, 45, -9, 1, 0, u"");

    // Solids in an arbitrary RGB colour: colour 10 means "the solid colour", set as RGB.
    jg.A_Lay(3);
    jg.A_Col(10, 0);
    jg.A_SColRGB(0, 128, 255);
    jg.A_Solid4(110, 0, 130, 0, 130, 20, 110, 20);
    jg.A_Solid3(110, 30, 130, 30, 120, 45);
    // A corner given twice turns the 4-point solid into a 3-point one.
    jg.A_Solid4(110, 50, 130, 50, 130, 50, 120, 60);
    // A disc sector: centre, radius, ratio, tilt, start angle, span, code 0.
    jg.A_SolidC(150, 10, 8, 1, 0, 0, 270, 0);

    // One entity with attributes of its own, whatever the builder attributes say:
    // layer group 1, layer 15, colour 6, line type 2, width 0, attribute flag z1.
    jg.A_Line(TJwwEntAttr{0, 1, 15, 6, 2, 0, 1}, 0, -20, 100, -20);

    // Writing: S_Init starts the writer from a clean slate, so the first entity writes all its
    // attribute commands; S_EntAll(-1, ..., -1, 0) writes every entity with its own attributes.
    jg.S_Init();
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    // UTF-8 keeps the Japanese texts whatever the system's ANSI code page is. A command that
    // rewrites a selection keeps the selection file's encoding instead (see move_texts).
    jg.MojiCode = true;
    jg.SaveTempFile(out.u16string());

    std::printf("%d entities, %d command lines written to %s\n", jg.EntN, jg.t_MemN, out.string().c_str());
    return 0;
}
