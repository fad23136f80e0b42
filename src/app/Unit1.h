// Unit1: the converter dialog's logic. The window itself is a view (Win32 or terminal) behind the
// small interface below, so that tests drive the same logic through a fake view.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "JwwGaibu.h"
#include "WindowPlace.h"

// Texts the user sees.
inline constexpr char16_t kAppTitle[] = u"m264－線ソリッドを線に変更";
inline constexpr char16_t kLabel1Text[] = u"◆線ソリッドデータを線データに変換します";
inline constexpr char16_t kLabel2Text[] = u"※任意色は線色２として変換します";
inline constexpr char16_t kLabel3Text[] = u"※線種は実線として変換します";
inline constexpr char16_t kCountPrefix[] = u"選択した線ソリッド数：";
inline constexpr char16_t kButton1Text[] = u"ＯＫ (&Y)";
inline constexpr char16_t kButton2Text[] = u"キャンセル (&N)";
inline constexpr char16_t kNothingMessage[] = u"線ソリッドは選択されていませんので何もせず終了します";
inline constexpr char16_t kStatusProcessing[] = u"処理中です";
inline constexpr char16_t kStatusConverting[] = u"線ソリッド→線　変更中です";
inline constexpr char16_t kStatusWriting[] = u"ファイル生成中です";
// The count label when the selection file was there but could not be loaded, and why.
inline constexpr char16_t kUnreadableNoMemory[] = u"選択ファイルを読めません：メモリ不足";
inline constexpr char16_t kUnreadableCannotRead[] = u"選択ファイルを読めません：読み取りエラー";

// What went wrong in a run, for a front-end that tells more than the dialog (the terminal's exit
// status and message): the first failure, or none.
enum class TRunFailure {
    None,
    CannotRead,       // the selection file is there but could not be read: nothing converted
    LoadOutOfMemory,  // memory ran out before the selection was loaded: nothing converted
    NotConverted,     // memory ran out during the conversion: the selection file is as it was
    CommandFile,      // the command file could not be written: the selection file is as it was
    PositionFile      // the command file was written, the window position file was not
};

// What the dialog's logic asks of a window.
class TFormView {
public:
    virtual ~TFormView() = default;
    virtual void SetLabelA1(const std::u16string& text) = 0;
    // Sets the status line; repaint() shows it at once, while the caller blocks the window.
    virtual void SetLabelM(const std::u16string& text) = 0;
    virtual void RepaintLabelM() = 0;
    virtual void ShowMessage(const std::u16string& text) = 0;  // modal, one OK button
    virtual int32_t Left() const = 0;                          // outer position in screen pixels
    virtual int32_t Top() const = 0;
    virtual void SetLeft(int32_t left) = 0;
    virtual void SetTop(int32_t top) = 0;
    virtual int32_t Width() const = 0;  // outer size in screen pixels
    virtual int32_t Height() const = 0;
    virtual TScreenInfo Screen() const = 0;
    virtual void Close() = 0;  // closes the dialog; the view then calls FormClose
};

// Folder of the program file, ending in the path separator.
extern std::u16string AppPath;

class TForm1 {
public:
    // programPath: full path of the program file; its folder holds JWC_TEMP.TXT and the window
    // position file.
    TForm1(TFormView& view, std::u16string programPath);
    ~TForm1();

    void FormShow();
    void Button1Click();
    void Button2Click();
    void FormClose();
    void OpenDatFile();
    bool SaveDatFile();  // false when the file could not be written

    std::u16string DatFile;
    bool OKflag = false;
    std::unique_ptr<TJGdata> JG;
    TRunFailure Failure = TRunFailure::None;

private:
    TFormView& view_;
    std::u16string programPath_;
};

// Turns every line solid of the store into a line of line type 1 (colour 10 becoming 2), appended
// after the existing lines and order entries; the solids' old entries become kind 0.
void ConvertLineSolids(TJGdata& jg);
