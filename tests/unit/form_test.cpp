// The converter dialog's logic, driven through a fake view in a temporary program folder.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform.h"
#include "Seams.h"
#include "TestSeams.h"
#include "TestFiles.h"
#include "Unit1.h"

namespace fs = std::filesystem;

namespace {

// A fresh program folder per test; the program file itself need not exist.
class ProgramFolder {
public:
    const fs::path& dir() const { return dir_.path(); }
    fs::path temp() const { return dir() / "JWC_TEMP.TXT"; }
    fs::path dat() const { return dir() / "m264.dat"; }
    std::u16string programPath() const { return (dir() / "m264").u16string(); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir())) names.push_back(e.path().filename().string());
        return names;
    }

private:
    TempDir dir_{"m264_form_"};
};

class FakeView : public TFormView {
public:
    struct Repaint {
        std::u16string label;
        int32_t memN;
        std::vector<std::u16string> mem;
        int32_t sld2N;
        std::optional<std::string> tempFile;
    };

    TForm1* form = nullptr;
    fs::path watchedFile;
    std::vector<std::u16string> events;
    std::vector<Repaint> repaints;
    std::u16string labelA1 = u"LabelA1";
    std::u16string labelM = u"LabelM";
    int32_t left = 7;
    int32_t top = 7;

    void SetLabelA1(const std::u16string& text) override {
        labelA1 = text;
        events.push_back(u"A1:" + text);
    }
    void SetLabelM(const std::u16string& text) override {
        labelM = text;
        events.push_back(u"M:" + text);
    }
    // What the store and the disk look like at the moment the status line is shown.
    void RepaintLabelM() override {
        events.push_back(u"repaint");
        Repaint r{labelM, -1, {}, -1, ReadBytes(watchedFile)};
        if (form && form->JG) {
            r.memN = form->JG->t_MemN;
            for (int32_t i = 0; i < form->JG->t_MemN; ++i)
                r.mem.emplace_back(form->JG->t_Mem[static_cast<size_t>(i)]);
            r.sld2N = form->JG->EntSld2N;
        }
        repaints.push_back(r);
    }
    void ShowMessage(const std::u16string& text) override { events.push_back(u"message:" + text); }
    int32_t Left() const override { return left; }
    int32_t Top() const override { return top; }
    void SetLeft(int32_t v) override {
        left = v;
        events.push_back(u"left");
    }
    void SetTop(int32_t v) override {
        top = v;
        events.push_back(u"top");
    }
    int32_t Width() const override { return 0; }
    int32_t Height() const override { return 0; }
    TScreenInfo Screen() const override { return {}; }
    void Close() override {
        events.push_back(u"close");
        if (form) form->FormClose();
    }
};

struct Dialog {
    FakeView view;
    TForm1 form;
    explicit Dialog(const ProgramFolder& folder) : form(view, folder.programPath()) {
        view.form = &form;
        view.watchedFile = folder.temp();
    }
};

// Attributes first, then a line solid of colour 10, a circle, a second line solid of colour 4 and
// a text; "bz" asks for the drawing-size mode to be written back.
const char kSelection[] =
    "bz\r\n"
    "lg0\r\n"
    "ly1\r\n"
    "lc10 255\r\n"
    "lt5\r\n"
    "lw3\r\n"
    "z1\r\n"
    "z3\r\n"
    "sl 0 0 100 0\r\n"
    "lc3\r\n"
    "lt1\r\n"
    "ci 50 50 10\r\n"
    "lc4\r\n"
    "sl 0 10 100 10\r\n";

// Worked out by hand: "hd", "bz" from the run and again from the bulk output; the circle with the
// full set of attributes after the writer's reset; the two former solids last, as lines of line
// type 1, colour 2 for the arbitrary colour and 4 kept, width 3 unchanged, flags dropped.
const char kCommands[] =
    "hd\r\n"
    "bz\r\n"
    "bz\r\n"
    "lg0\r\n"
    "ly1\r\n"
    "lc3\r\n"
    "lt1\r\n"
    "lw3\r\n"
    "ci 50 50 10\r\n"
    "lc2\r\n"
    "0 0 100 0\r\n"
    "lc4\r\n"
    "0 10 100 10\r\n";

const std::string kBom = "\xEF\xBB\xBF";

}  // namespace

TEST(Form, ShowWithoutSelectionFile) {
    ProgramFolder folder;
    Dialog d(folder);

    d.form.FormShow();

    const std::u16string sep = folder.programPath().substr(folder.dir().u16string().size(), 1);
    EXPECT_EQ(AppPath, folder.dir().u16string() + sep);
    EXPECT_EQ(d.form.DatFile, folder.dat().u16string());
    EXPECT_EQ(d.view.events,
              (std::vector<std::u16string>{u"left", u"top", u"M:", u"A1:選択した線ソリッド数：0"}));
    EXPECT_EQ(d.view.left, 50);
    EXPECT_EQ(d.view.top, 50);
    EXPECT_FALSE(d.form.OKflag);
    ASSERT_TRUE(d.form.JG);
    EXPECT_EQ(d.form.JG->EntN, 0);
    EXPECT_FALSE(d.form.JG->MojiCode);

    // OK with nothing to convert: the message, then the close, and nothing written.
    d.view.events.clear();
    d.form.Button1Click();
    EXPECT_EQ(d.view.events, (std::vector<std::u16string>{
                                 u"message:線ソリッドは選択されていませんので何もせず終了します", u"close"}));
    EXPECT_FALSE(d.form.OKflag);
    EXPECT_FALSE(d.form.JG);
    EXPECT_TRUE(d.view.repaints.empty());
    EXPECT_TRUE(folder.Names().empty());
}

TEST(Form, SelectionWithoutLineSolidsShowsTheMessageAndLeavesTheFile) {
    ProgramFolder folder;
    const std::string selection = "lc3\r\nci 0 0 5\r\n0 0 10 10\r\nsl 0 0 1 0 1 1\r\n";
    WriteBytes(folder.temp(), selection);
    Dialog d(folder);

    d.form.FormShow();
    EXPECT_EQ(d.view.labelA1, u"選択した線ソリッド数：0");
    d.form.Button1Click();

    EXPECT_EQ(d.view.events.end()[-2], u"message:線ソリッドは選択されていませんので何もせず終了します");
    EXPECT_EQ(ReadBytes(folder.temp()), selection);
    EXPECT_FALSE(fs::exists(folder.dat()));
    EXPECT_FALSE(d.form.JG);
}

TEST(Form, ShowCountsTheLineSolids) {
    ProgramFolder folder;
    // Three line solids: two of two points, one of four points of which three coincide.
    WriteBytes(folder.temp(),
               "sl 0 0 1 1\r\nci 0 0 5\r\nsl 5 5 5 5 5 5 9 9\r\nsl 0 0 1 0 1 1 0 1\r\nsl 2 2 3 3\r\n");
    Dialog d(folder);
    d.form.FormShow();
    EXPECT_EQ(d.view.labelA1, u"選択した線ソリッド数：3");
    EXPECT_EQ(d.view.labelM, u"");
    EXPECT_FALSE(d.form.OKflag);
}

TEST(Form, CancelAndCloseWriteNothing) {
    for (const bool viaButton : {true, false}) {
        SCOPED_TRACE(viaButton ? "Cancel button" : "closed from the title bar");
        ProgramFolder folder;
        WriteBytes(folder.temp(), kSelection);
        WriteBytes(folder.dat(), "120\r\n80\r\n");
        Dialog d(folder);
        d.form.FormShow();
        ASSERT_EQ(d.view.labelA1, u"選択した線ソリッド数：2");
        d.view.left = -3;  // the window was moved meanwhile
        d.view.events.clear();

        if (viaButton) {
            d.form.Button2Click();
            EXPECT_EQ(d.view.events, std::vector<std::u16string>{u"close"});
        } else {
            d.form.FormClose();
        }

        EXPECT_FALSE(d.form.OKflag);
        EXPECT_FALSE(d.form.JG);
        EXPECT_TRUE(d.view.repaints.empty());
        EXPECT_EQ(ReadBytes(folder.temp()), std::string(kSelection));
        EXPECT_EQ(ReadBytes(folder.dat()), std::string("120\r\n80\r\n"));
        EXPECT_EQ(folder.Names().size(), 2u);
    }
}

TEST(Form, OkConvertsWritesTheCommandFileAndThePosition) {
    struct Case {
        const char* name;
        std::string selection;
        std::string commands;
    };
    const Case cases[] = {
        {"ANSI", kSelection, kCommands},
        {"UTF-8", kBom + kSelection, kBom + kCommands},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder;
        WriteBytes(folder.temp(), c.selection);
        Dialog d(folder);
        d.form.FormShow();
        d.view.left = -1200;
        d.view.top = 300;
        d.view.events.clear();

        d.form.Button1Click();

        // Each status text is shown and repainted at once, in this order, and then the dialog is
        // gone with its store.
        EXPECT_EQ(d.view.events, (std::vector<std::u16string>{u"close", u"M:処理中です", u"repaint",
                                                              u"M:線ソリッド→線　変更中です", u"repaint",
                                                              u"M:ファイル生成中です", u"repaint"}));
        EXPECT_FALSE(d.form.JG);
        ASSERT_EQ(d.view.repaints.size(), 3u);

        // "処理中です" comes before anything is queued.
        EXPECT_EQ(d.view.repaints[0].memN, 0);
        EXPECT_EQ(d.view.repaints[0].sld2N, 2);
        // The header lines are queued before the conversion starts.
        EXPECT_EQ(d.view.repaints[1].mem, (std::vector<std::u16string>{u"hd", u"bz"}));
        EXPECT_EQ(d.view.repaints[1].sld2N, 2);
        // The file is generated only after its status is on screen.
        EXPECT_EQ(d.view.repaints[2].sld2N, 0);
        EXPECT_EQ(d.view.repaints[2].memN, 13);
        for (const auto& r : d.view.repaints) EXPECT_EQ(r.tempFile, c.selection);

        EXPECT_EQ(ReadBytes(folder.temp()), c.commands);
        EXPECT_EQ(ReadBytes(folder.dat()), kBom + "-1200\r\n300\r\n");
        EXPECT_EQ(folder.Names().size(), 2u);
    }
}

// A selection that is there but cannot be loaded, part-way for want of memory or not at all, is
// never converted: the count label says it could not be read and why, OK closes the dialog as Cancel
// does, without the message of an empty selection, and neither file is written.
TEST(Form, ASelectionThatCannotBeLoadedIsNeverConverted) {
    std::string big;
    for (int i = 0; i < 3000; ++i)
        big += "lc10 255\r\nsl 0 " + std::to_string(i) + " 100 " + std::to_string(i) + "\r\n";
    const struct {
        const char* name;
        bool outOfMemory;
        std::u16string label;
        TRunFailure failure;
    } cases[] = {
        {"out of memory", true, u"選択ファイルを読めません：メモリ不足", TRunFailure::LoadOutOfMemory},
#ifndef _WIN32
        {"cannot read", false, u"選択ファイルを読めません：読み取りエラー", TRunFailure::CannotRead},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.outOfMemory && HelpersSwitchedOff()) continue;  // the seam fails a request of the helper
        ProgramFolder folder;
        if (c.outOfMemory)
            WriteBytes(folder.temp(), big);
        else
            fs::create_symlink("/proc/self/mem", folder.temp());  // there, but its first read fails
        const HelpersFor helpers(platform::HelperThreads::On);
        const SmallSizesFor sizes;
        const WalkFailureFor failure(c.outOfMemory ? 3 : 0);
        Dialog d(folder);
        d.form.FormShow();
        EXPECT_EQ(d.view.labelA1, c.label);
        EXPECT_EQ(d.form.Failure, c.failure);
        d.view.events.clear();
        d.form.Button1Click();
        EXPECT_EQ(d.view.events, std::vector<std::u16string>{u"close"});
        EXPECT_FALSE(d.form.OKflag);
        EXPECT_FALSE(d.form.JG);
        EXPECT_TRUE(d.view.repaints.empty());
        if (c.outOfMemory) {
            EXPECT_EQ(ReadBytes(folder.temp()), big);
        }
        EXPECT_EQ(folder.Names().size(), 1u);
    }
}

namespace {
std::atomic<int> g_escapeQuestions{0};
bool EscapeHeld() {
    ++g_escapeQuestions;
    return true;
}
}  // namespace

// Esc held during the bulk output drops everything queued, the header lines too; the layer group
// and layer are still restored, and the window position is still stored.
TEST(Form, EscapeDuringTheRunLeavesOnlyTheClosingLayerCommands) {
    ProgramFolder folder;
    WriteBytes(folder.temp(), kSelection);
    Dialog d(folder);
    d.form.FormShow();
    g_escapeQuestions = 0;
    platform::SetEscapeProbe(EscapeHeld);
    d.form.Button1Click();
    platform::SetEscapeProbe(nullptr);

    EXPECT_GE(g_escapeQuestions.load(), 1);
    EXPECT_EQ(ReadBytes(folder.temp()), std::string("lg0\r\nly1\r\n"));
    EXPECT_EQ(ReadBytes(folder.dat()), kBom + "50\r\n50\r\n");
}

// A run killed while it saved leaves its temporary files behind; the next start clears them and
// leaves everything else alone.
TEST(Form, ShowRemovesTemporariesOfAKilledRun) {
    ProgramFolder folder;
    WriteBytes(folder.temp(), kSelection);
    WriteBytes(folder.dir() / "JWC_TEMP.TXT.m264tmp", "hd\r\nlg");
    WriteBytes(folder.dir() / "m264.dat.m264tmp",
               "\xEF\xBB\xBF"
               "1");
    WriteBytes(folder.dir() / "other.m264tmp", "kept");
    Dialog d(folder);
    d.form.FormShow();
    EXPECT_FALSE(fs::exists(folder.dir() / "JWC_TEMP.TXT.m264tmp"));
    EXPECT_FALSE(fs::exists(folder.dir() / "m264.dat.m264tmp"));
    EXPECT_TRUE(fs::exists(folder.dir() / "other.m264tmp"));
    EXPECT_EQ(ReadBytes(folder.temp()), std::string(kSelection));
    EXPECT_EQ(d.view.labelA1, u"選択した線ソリッド数：2");
}

TEST(Form, WindowPositionFileForms) {
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // nullopt: no file
        int32_t left;
        int32_t top;
    };
    const std::string utf16 = std::string("\xFF\xFE", 2) + std::string(
                                                               "3\0"
                                                               "0\0\r\0\n\0"
                                                               "4\0"
                                                               "0\0\r\0\n\0",
                                                               16);
    const Case cases[] = {
        {"no file", std::nullopt, 50, 50},
        {"two lines", "120\r\n80\r\n", 120, 80},
        {"LF only, no last line end", "120\n80", 120, 80},
        {"one line", "120\r\n", 120, 50},
        {"one line without line end", "120", 120, 50},
        {"letters", "abc\r\n80\r\n", 0, 80},
        {"letters in the second line", "120\r\nxyz\r\n", 120, 0},
        {"a trailing blank is no number", "120 \r\n80\r\n", 0, 80},
        {"negative values", "-1200\r\n-5\r\n", -1200, -5},
        {"as written, with the UTF-8 mark", kBom + "-1200\r\n300\r\n", -1200, 300},
        {"UTF-16 with its mark", utf16, 30, 40},
        {"later lines ignored", "10\r\n20\r\n30\r\n", 10, 20},
        {"empty file", "", 50, 50},
        {"empty first line", "\r\n80\r\n", 0, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder;
        if (c.bytes) WriteBytes(folder.dat(), *c.bytes);
        Dialog d(folder);
        d.form.FormShow();
        EXPECT_EQ(d.view.left, c.left);
        EXPECT_EQ(d.view.top, c.top);
        d.form.Button2Click();
        EXPECT_EQ(ReadBytes(folder.dat()), c.bytes);
    }
}

TEST(Form, PositionFileThatIsAFolderCountsAsNone) {
    ProgramFolder folder;
    fs::create_directory(folder.dat());
    Dialog d(folder);
    d.form.FormShow();
    EXPECT_EQ(d.view.left, 50);
    EXPECT_EQ(d.view.top, 50);
}

// A position read comes back out in the form written by the program, whatever form it was read in.
TEST(Form, PositionRoundTripsThroughAConversion) {
    ProgramFolder folder;
    WriteBytes(folder.temp(), kSelection);
    WriteBytes(folder.dat(), "120\n80\n");
    {
        Dialog d(folder);
        d.form.FormShow();
        d.form.Button1Click();
    }
    EXPECT_EQ(ReadBytes(folder.dat()), kBom + "120\r\n80\r\n");

    Dialog again(folder);
    again.form.FormShow();
    EXPECT_EQ(again.view.left, 120);
    EXPECT_EQ(again.view.top, 80);
}

TEST(Form, FolderAndPositionFileFromTheProgramPath) {
    struct Case {
        std::u16string program;
        std::u16string appPath;
        std::u16string datFile;
    };
    const Case cases[] = {
        {u"C:\\Program Files\\m264\\m264.exe", u"C:\\Program Files\\m264\\",
         u"C:\\Program Files\\m264\\m264.dat"},
        {u"/opt/m264.d/m264", u"/opt/m264.d/", u"/opt/m264.d/m264.dat"},
        {u"C:\\tools.v2\\m264", u"C:\\tools.v2\\", u"C:\\tools.v2\\m264.dat"},
        {u"/opt/tools/m264.v2.bin", u"/opt/tools/", u"/opt/tools/m264.v2.dat"},
        {u"D:/mixed\\dir/m264.EXE", u"D:/mixed\\dir/", u"D:/mixed\\dir/m264.dat"},
        {u"/usr/bin/m264", u"/usr/bin/", u"/usr/bin/m264.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.program));
        FakeView view;
        TForm1 form(view, c.program);
        view.form = &form;
        form.FormShow();
        EXPECT_EQ(AppPath, c.appPath);
        EXPECT_EQ(form.DatFile, c.datFile);
        form.FormClose();
    }
}
