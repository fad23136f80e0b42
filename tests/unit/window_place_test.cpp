// Where the dialog opens: stored positions in 96-DPI units, scaled by the system DPI, and moved
// onto the nearest monitor when no monitor shows them. Driven through TForm1 with a fake view.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "Unit1.h"
#include "WindowPlace.h"

namespace fs = std::filesystem;

namespace {

// The dialog's outer size at 96 DPI: the 295 x 172 client area with a title bar and border.
constexpr int32_t kWidth96 = 301;
// Scaled sizes are rounded to whole pixels: at 150 % the window is 451.5 x 301.5, taken as 452 x
// 302, and at 200 % it is 602 x 402. The expected positions below use these numbers.
constexpr int32_t kHeight96 = 201;

// Rectangles are left, top, right, bottom in screen pixels.
const TScreenRect kPrimary{0, 0, 1920, 1040};
const TScreenRect kRightOfPrimary{1920, 0, 3840, 1040};
// Up and to the right of the primary one, touching it only at the corner (1920, 0), with negative
// y throughout.
const TScreenRect kAbove{1920, -1080, 3840, 0};

// Stands in for the dialog: it keeps the position the form sets and reports whatever screen the
// test gives it. Its size follows the DPI of that screen, as the form needs the size to judge
// whether the window is visible.
class ScreenView : public TFormView {
public:
    TScreenInfo screen;
    int32_t left = 0, top = 0;

    void SetLabelA1(const std::u16string&) override {}
    void SetLabelM(const std::u16string&) override {}
    void RepaintLabelM() override {}
    void ShowMessage(const std::u16string&) override {}
    int32_t Left() const override { return left; }
    int32_t Top() const override { return top; }
    void SetLeft(int32_t v) override { left = v; }
    void SetTop(int32_t v) override { top = v; }
    int32_t Width() const override { return StoredToScreen(kWidth96, screen.systemDpi); }
    int32_t Height() const override { return StoredToScreen(kHeight96, screen.systemDpi); }
    TScreenInfo Screen() const override { return screen; }
    void Close() override {}
};

class WindowPlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        // Points the form at a file in the test's own directory, so that loading and saving touch
        // no other position file.
        form_.DatFile = dat().u16string();
    }
    fs::path dat() const { return dir_.path() / "m264.dat"; }

    TempDir dir_{"m264-place-"};
    // Declared before form_, which is constructed with it: members are built in this order and
    // destroyed in reverse.
    ScreenView view_;
    TForm1 form_{view_, u"m264"};
};

struct OpenCase {
    const char* name;
    int32_t dpi;
    std::vector<TScreenRect> workAreas;
    const char* dat;    // nullptr: no window position file
    int32_t left, top;  // where the window opens, in screen pixels
};

TEST_F(WindowPlaceTest, OpensScaledAndOnAMonitor) {
    const std::vector<TScreenRect> one{kPrimary};
    const std::vector<TScreenRect> two{kPrimary, kRightOfPrimary};
    const std::vector<TScreenRect> small{{0, 0, 1024, 768}};
    // Positions are scaled first and then tested against the monitors. At 125 %, 101 becomes
    // 126.25 and opens at 126, while -3 becomes -3.75 and opens at -4. A left of -250 leaves 301 -
    // 250 = 51 pixels in view and stays; -400 leaves none and moves to 0. In the oversized case,
    // aligning the right edge would give 400 - 602 = -202, so the top-left corner takes
    // precedence.
    const OpenCase cases[] = {
        {"no file at 100 %", 96, one, nullptr, 50, 50},
        {"no file at 150 %", 144, one, nullptr, 75, 75},
        {"inside at 100 %", 96, one, "100\r\n80\r\n", 100, 80},
        {"inside at 150 %", 144, one, "100\r\n80\r\n", 150, 120},
        {"inside at 200 %", 192, one, "100\r\n80\r\n", 200, 160},
        {"inside at 125 %, rounded", 120, one, "101\r\n-3\r\n", 126, -4},
        {"partly inside on the left", 96, one, "-250\r\n100\r\n", -250, 100},
        {"partly inside at the bottom right", 96, one, "1900\r\n1030\r\n", 1900, 1030},
        {"partly inside at 200 %", 192, one, "-250\r\n500\r\n", -500, 1000},
        {"outside to the left", 96, one, "-400\r\n100\r\n", 0, 100},
        {"outside to the right", 96, one, "5000\r\n100\r\n", 1920 - kWidth96, 100},
        {"outside above", 96, one, "100\r\n-300\r\n", 100, 0},
        {"outside below", 96, one, "100\r\n4000\r\n", 100, 1040 - kHeight96},
        {"outside beyond a corner", 96, one, "-5000\r\n-5000\r\n", 0, 0},
        {"outside to the right at 150 %", 144, one, "2000\r\n100\r\n", 1920 - 452, 150},
        {"outside below at 200 %", 192, one, "100\r\n600\r\n", 200, 1040 - 402},
        {"5000/4000 on a 1024 x 768 screen", 96, small, "5000\r\n4000\r\n", 1024 - kWidth96, 768 - kHeight96},
        {"5000/4000 on a 1024 x 768 screen at 150 %", 144, small, "5000\r\n4000\r\n", 1024 - 452, 768 - 302},
        {"on the second monitor", 96, two, "2500\r\n300\r\n", 2500, 300},
        {"on a second monitor that is gone", 96, one, "2500\r\n300\r\n", 1920 - kWidth96, 300},
        {"on a second monitor that is gone, at 200 %", 192, one, "1500\r\n300\r\n", 1920 - 602, 600},
        {"nearest of two monitors", 96, {kPrimary, kAbove}, "2500\r\n-1500\r\n", 2500, -1080},
        {"larger than the work area: its top-left corner inside",
         192,
         {{0, 0, 400, 300}},
         "900\r\n900\r\n",
         0,
         0},
        {"no monitors known: as stored", 96, {}, "5000\r\n4000\r\n", 5000, 4000},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // The directory is shared by all cases, so a file from the case before would otherwise be
        // read by one that expects none.
        fs::remove(dat(), ec);
        if (c.dat) {
            ASSERT_TRUE(WriteBytes(dat(), std::string("\xEF\xBB\xBF") + c.dat));
        }
        view_.screen = {c.dpi, c.workAreas};
        // No case expects 7, so a coordinate that OpenDatFile fails to set is noticed.
        view_.left = view_.top = 7;
        form_.OpenDatFile();
        EXPECT_EQ(view_.left, c.left);
        EXPECT_EQ(view_.top, c.top);
    }
}

// Opening moves the window but does not rewrite the file, so the stored position still counts once
// a monitor shows it again.
TEST_F(WindowPlaceTest, MovedOnScreenLeavesTheFileAlone) {
    // The literal is split after the byte order mark because a hex escape takes in every hex digit
    // that follows: joined, \xBF would swallow the 5000.
    const std::string bytes =
        "\xEF\xBB\xBF"
        "5000\r\n4000\r\n";
    ASSERT_TRUE(WriteBytes(dat(), bytes));
    view_.screen = {96, {kPrimary}};
    form_.OpenDatFile();
    EXPECT_EQ(view_.left, 1920 - kWidth96);
    EXPECT_EQ(ReadBytes(dat()), bytes);
}

TEST_F(WindowPlaceTest, SavesIn96DpiUnits) {
    struct SaveCase {
        int32_t dpi, left, top;
        const char* dat;
    };
    // Saving divides by the scale and rounds to the nearest unit: at 150 %, -1801 gives -1200.67
    // and is stored as -1201. At 125 %, 126 gives 100.8 and is stored as 101, the value that opens
    // at 126 again.
    const SaveCase cases[] = {
        {96, 100, 80, "100\r\n80\r\n"},   {144, 150, 120, "100\r\n80\r\n"},
        {192, 200, 160, "100\r\n80\r\n"}, {144, -1801, 301, "-1201\r\n201\r\n"},
        {120, 126, 0, "101\r\n0\r\n"},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.dpi);
        view_.screen = {c.dpi, {kPrimary}};
        view_.left = c.left;
        view_.top = c.top;
        form_.SaveDatFile();
        EXPECT_EQ(ReadBytes(dat()), std::string("\xEF\xBB\xBF") + c.dat);
    }
}

// What was stored opens at the same place and is stored back unchanged, at every scale.
TEST(WindowPlaceUnits, StoredPositionsSurviveARoundTrip) {
    // This holds because no scale is below 100 %: rounding to pixels is off by at most half a
    // pixel, which is less than half a stored unit once the scale is above 1. Below 96 DPI,
    // several stored values would share one pixel. The reverse trip is not promised: pixel 127 at
    // 125 % is stored as 102, which opens at 128.
    for (const int32_t dpi : {96, 120, 144, 168, 192, 240}) {
        for (int32_t stored = -3000; stored <= 3000; ++stored) {
            ASSERT_EQ(ScreenToStored(StoredToScreen(stored, dpi), dpi), stored) << "dpi " << dpi;
        }
    }
}

}  // namespace
