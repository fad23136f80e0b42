// Unit1: the converter dialog's logic, independent of the window that shows it.
#include "Unit1.h"

#include <exception>
#include <string_view>
#include <utility>

#include "MyFunc.h"
#include "Platform.h"
#include "RecordNames.h"
#include "TextFile.h"

std::u16string AppPath;

namespace {

const char16_t kTempFileName[] = u"JWC_TEMP.TXT";

// Both separators count: the Win32 build passes Windows paths, the terminal build POSIX ones.
size_t NameStart(std::u16string_view path) {
    const size_t sep = path.find_last_of(u"/\\");
    return sep == std::u16string_view::npos ? 0 : sep + 1;
}

std::u16string FolderOf(std::u16string_view path) { return std::u16string(path.substr(0, NameStart(path))); }

// Only a dot inside the file name starts an extension; one in a folder name does not.
std::u16string WithDatExtension(std::u16string_view path) {
    const size_t dot = path.find_last_of(u'.');
    const size_t end = dot != std::u16string_view::npos && dot >= NameStart(path) ? dot : path.size();
    std::u16string result(path.substr(0, end));
    result += u".dat";
    return result;
}

}  // namespace

TForm1::TForm1(TFormView& view, std::u16string programPath)
    : view_(view), programPath_(std::move(programPath)) {}

TForm1::~TForm1() = default;

// A selection file that is there but cannot be loaded is never converted: the count label says so
// and why, and OK then closes the dialog as Cancel does. A missing one is an empty selection.
void TForm1::FormShow() {
    OKflag = false;
    Failure = TRunFailure::None;
    try {
        AppPath = FolderOf(programPath_);
        DatFile = WithDatExtension(programPath_);
        // A run killed while it saved left its temporary files; nothing else removes them.
        platform::RemoveStaleTemporary(AppPath + kTempFileName);
        platform::RemoveStaleTemporary(DatFile);
        OpenDatFile();
        view_.SetLabelM(std::u16string());
        JG = std::make_unique<TJGdata>();
        TJwwLoadReport report;
        JG->OpenTempFile(AppPath + kTempFileName, &report);
        if (report.result == TJwwLoadResult::CannotRead) {
            Failure = TRunFailure::CannotRead;
        } else if (report.result == TJwwLoadResult::OutOfMemory) {
            Failure = TRunFailure::LoadOutOfMemory;
        } else {
            JG->S_Init();
            view_.SetLabelA1(kCountPrefix + IntText(JG->EntSld2N));
            return;
        }
    } catch (const std::exception&) {
        Failure = TRunFailure::LoadOutOfMemory;
    }
    JG.reset();
    view_.SetLabelA1(Failure == TRunFailure::CannotRead ? kUnreadableCannotRead : kUnreadableNoMemory);
}

void TForm1::Button1Click() {
    if (Failure != TRunFailure::None) {
        OKflag = false;
    } else if (JG && JG->EntSld2N != 0) {
        OKflag = true;
    } else {
        view_.ShowMessage(kNothingMessage);
        OKflag = false;
    }
    view_.Close();
}

void TForm1::Button2Click() {
    OKflag = false;
    view_.Close();
}

void TForm1::FormClose() {
    if (OKflag && JG) {
        bool written = false;
        try {
            view_.SetLabelM(kStatusProcessing);
            view_.RepaintLabelM();
            // The disk writes the file's first blocks while the rest is made.
            JG->BeginTempFile(AppPath + kTempFileName);
            // The run's header, ahead of every entity: "hd", then "bz" when the selection carried
            // it. S_EntAll, which serves callers without this header too, queues its own "bz" as
            // well, so a run's file begins "hd", "bz", "bz"; that form is kept as hosts receive it.
            JG->SendMem(std::u16string(names::kOpening));
            if (JG->Zusun) JG->SendMem(std::u16string(names::kZusun));

            view_.SetLabelM(kStatusConverting);
            view_.RepaintLabelM();
            ConvertLineSolids(*JG);
            JG->S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
            // The run leaves the host on the selection's current layer group and layer. S_EntAll
            // ends with the same two commands, so these add a line only if it stops doing so.
            JG->S_LGrp(JG->CurLGrp);
            JG->S_Lay(JG->CurLay);

            view_.SetLabelM(kStatusWriting);
            view_.RepaintLabelM();
            // SaveTempFile writes the same file, but its result tells nothing.
            written = JG->WriteCommandFile(AppPath + kTempFileName);
            if (!written) Failure = TRunFailure::CommandFile;
            if (!SaveDatFile() && written) Failure = TRunFailure::PositionFile;
        } catch (const std::exception&) {
            // Out of memory: before the command file was written, the selection file stays as the
            // host wrote it, which the host treats like a cancelled run.
            if (Failure == TRunFailure::None)
                Failure = written ? TRunFailure::PositionFile : TRunFailure::NotConverted;
        }
    }
    JG.reset();
}

void TForm1::OpenDatFile() {
    int32_t left = 50;
    int32_t top = 50;
    std::u16string text;
    text::Encoding enc;
    if (FileExistsQuiet(DatFile) && text::LoadText(DatFile, text, enc)) {
        text::LineSplitter lines(text);
        std::u16string_view line;
        for (int index = 0; index < 2 && lines.Next(line); ++index) (index == 0 ? left : top) = IntOf(line);
    }
    // Monitors come and go between runs: a stored place that no monitor shows any more would hide
    // the dialog, so it opens on the nearest one instead. The file itself stays as it is.
    const TScreenInfo screen = view_.Screen();
    TScreenRect window;
    window.left = StoredToScreen(left, screen.systemDpi);
    window.top = StoredToScreen(top, screen.systemDpi);
    window.right = window.left + view_.Width();
    window.bottom = window.top + view_.Height();
    const TScreenRect placed = KeepOnScreen(window, screen.workAreas);
    view_.SetLeft(placed.left);
    view_.SetTop(placed.top);
}

bool TForm1::SaveDatFile() {
    const int32_t dpi = view_.Screen().systemDpi;
    const std::u16string lines[2] = {IntText(ScreenToStored(view_.Left(), dpi)),
                                     IntText(ScreenToStored(view_.Top(), dpi))};
    // The replacement is atomic, so a failed write keeps the previous position file intact; the
    // dialog tells the user nothing either way.
    return text::SaveLines(DatFile, lines, 2, true);
}
