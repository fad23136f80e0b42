#include "Form1Window.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "Platform.h"
#include "resource.h"

// A control's rectangle in the designed layout, in pixels at 96 DPI, relative to its panel.
struct Form1Window::Box {
    int left, top, width, height;
    bool fitsText = false;  // a label is never narrower than its text
};

namespace {

// The designed layout in pixels at 96 DPI; the window scales it by its monitor's DPI.
constexpr int kClientWidth = 295;
constexpr int kClientHeight = 172;
constexpr int kPanel1Height = 131;
constexpr int kEdge = 1;  // the panels' bevel
constexpr int kLabelHeight = 16;
constexpr COLORREF kBackground = RGB(192, 220, 192);
constexpr int kFontHeight = 13;
constexpr bool kFitsText = true;
constexpr Form1Window::Box kLabel1{8, 8, 241, kLabelHeight, kFitsText};
constexpr Form1Window::Box kLabel2{24, 32, 210, kLabelHeight, kFitsText};
constexpr Form1Window::Box kLabel3{24, 56, 185, kLabelHeight, kFitsText};
constexpr Form1Window::Box kLabelA1{8, 96, 131, kLabelHeight, kFitsText};
constexpr Form1Window::Box kButton1{4, 4, 85, 35};
constexpr Form1Window::Box kButton2{100, 4, 130, 35};
constexpr DWORD kFormStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kFormExStyle = WS_EX_APPWINDOW;
constexpr wchar_t kPanelClass[] = L"M264Panel";

const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
const wchar_t* Wide(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }

// The DPI calls of Windows 10 are looked up at run time, so that the program still starts on
// older systems (and under Wine versions without them), where the system DPI is the only one.
template <typename Fn>
Fn User32(const char* name) {
    const FARPROC proc = GetProcAddress(GetModuleHandleW(L"user32.dll"), name);
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

UINT SystemDpi() {
    static const auto getDpiForSystem = User32<decltype(&GetDpiForSystem)>("GetDpiForSystem");
    if (getDpiForSystem) return getDpiForSystem();
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

UINT WindowDpi(HWND hwnd) {
    static const auto getDpiForWindow = User32<decltype(&GetDpiForWindow)>("GetDpiForWindow");
    const UINT dpi = getDpiForWindow ? getDpiForWindow(hwnd) : 0;
    return dpi != 0 ? dpi : SystemDpi();
}

RECT OuterRect(int clientWidth, int clientHeight, UINT dpi) {
    static const auto adjustForDpi = User32<decltype(&AdjustWindowRectExForDpi)>("AdjustWindowRectExForDpi");
    RECT rc{0, 0, clientWidth, clientHeight};
    if (!adjustForDpi || !adjustForDpi(&rc, kFormStyle, FALSE, kFormExStyle, dpi))
        AdjustWindowRectEx(&rc, kFormStyle, FALSE, kFormExStyle);
    return rc;
}

BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
        reinterpret_cast<std::vector<TScreenRect>*>(list)->push_back(
            {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom});
    }
    return TRUE;
}

// The width of a control's text in the font.
int TextWidth(HWND control, HFONT font) {
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(control, text.data(), length + 1);
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), length, &extent);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return static_cast<int>(extent.cx);
}

// An empty dialog template: the dialog manager gives keyboard navigation and default/cancel
// buttons, while every control is created in pixels so that no dialog-unit rounding moves it.
struct EmptyDialog {
    DLGTEMPLATE dlg;
    WORD menu = 0, windowClass = 0, title = 0;
};

}  // namespace

Form1Window::Form1Window(HINSTANCE instance) : instance_(instance), form_(*this, platform::ProgramPath()) {}

Form1Window::~Form1Window() {
    if (hwnd_) DestroyWindow(hwnd_);
    if (font_) DeleteObject(font_);
    if (background_) DeleteObject(background_);
    if (iconBig_) DestroyIcon(iconBig_);
    if (iconSmall_) DestroyIcon(iconSmall_);
}

bool Form1Window::Create(int showCommand) {
    WNDCLASSEXW panel{};
    panel.cbSize = sizeof panel;
    panel.lpfnWndProc = PanelProc;
    panel.hInstance = instance_;
    panel.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    panel.lpszClassName = kPanelClass;
    if (!RegisterClassExW(&panel)) return false;

    background_ = CreateSolidBrush(kBackground);

    EmptyDialog tmpl{};
    tmpl.dlg.style = kFormStyle;
    tmpl.dlg.dwExtendedStyle = kFormExStyle;
    hwnd_ =
        CreateDialogIndirectParamW(instance_, &tmpl.dlg, nullptr, DialogProc, reinterpret_cast<LPARAM>(this));
    if (!hwnd_) return false;

    form_.FormShow();
    // Placed on a monitor of another scale while still hidden: lay out again for that one.
    const UINT dpi = WindowDpi(hwnd_);
    if (dpi != dpi_) {
        dpi_ = dpi;
        Layout(nullptr);
    }
    ShowWindow(hwnd_, showCommand);
    SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button1_), TRUE);
    UpdateWindow(hwnd_);
    return true;
}

int Form1Window::Run() {
    MSG msg;
    BOOL got;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
        if (got == -1) return 1;
        if (hwnd_ && IsDialogMessageW(hwnd_, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

void Form1Window::CreateControls() {
    const DWORD panelStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    panel1_ = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"", panelStyle, 0, 0, 0, 0, hwnd_, nullptr,
                              instance_, this);
    label1_ = CreateLabel(Wide(kLabel1Text), panel1_, false);
    label2_ = CreateLabel(Wide(kLabel2Text), panel1_, false);
    label3_ = CreateLabel(Wide(kLabel3Text), panel1_, false);
    labelA1_ = CreateLabel(Wide(kCountPrefix), panel1_, false);
    labelM_ = CreateLabel(L"LabelM", panel1_, true);

    // Creation order is tab order: OK, then Cancel.
    panel2_ = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"", panelStyle, 0, 0, 0, 0, hwnd_, nullptr,
                              instance_, this);
    button1_ = CreateWindowExW(0, L"BUTTON", Wide(kButton1Text),
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 0, 0, 0,
                               panel2_, reinterpret_cast<HMENU>(IDOK), instance_, nullptr);
    button2_ =
        CreateWindowExW(0, L"BUTTON", Wide(kButton2Text), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                        0, 0, 0, 0, panel2_, reinterpret_cast<HMENU>(IDCANCEL), instance_, nullptr);
}

HWND Form1Window::CreateLabel(const wchar_t* text, HWND parent, bool centred) {
    const DWORD style = WS_CHILD | WS_VISIBLE | SS_NOPREFIX | (centred ? SS_CENTER : SS_LEFTNOWORDWRAP);
    return CreateWindowExW(0, L"STATIC", text, style, 0, 0, 0, 0, parent, nullptr, instance_, nullptr);
}

int Form1Window::Scale(int pixels96) const { return MulDiv(pixels96, static_cast<int>(dpi_), 96); }

// Every rectangle is the designed one scaled on its own, so proportions hold at any DPI; the
// docked status line and the bottom panel follow from the scaled client area.
void Form1Window::Layout(const RECT* bounds) {
    HFONT old = font_;
    font_ = CreateFontW(-Scale(kFontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                        L"Tahoma");
    for (HWND control : {label1_, label2_, label3_, labelA1_, labelM_, button1_, button2_})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (old) DeleteObject(old);

    const int width = Scale(kClientWidth);
    const int height = Scale(kClientHeight);
    if (bounds) {
        SetWindowPos(hwnd_, nullptr, bounds->left, bounds->top, bounds->right - bounds->left,
                     bounds->bottom - bounds->top, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        const RECT outer = OuterRect(width, height, dpi_);
        SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const int panel1Height = Scale(kPanel1Height);
    const int edge = Scale(kEdge);
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(panel1_, nullptr, 0, 0, width, panel1Height, flags);
    SetWindowPos(panel2_, nullptr, 0, panel1Height, width, height - panel1Height, flags);
    Place(label1_, kLabel1);
    Place(label2_, kLabel2);
    Place(label3_, kLabel3);
    Place(labelA1_, kLabelA1);
    const int labelHeight = Scale(kLabelHeight);
    SetWindowPos(labelM_, nullptr, edge, panel1Height - edge - labelHeight, width - 2 * edge, labelHeight,
                 flags);
    Place(button1_, kButton1);
    Place(button2_, kButton2);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// Fonts differ between systems, so a box that fits its text widens to it and no text is cut.
void Form1Window::Place(HWND control, const Box& box96) {
    int width = Scale(box96.width);
    if (box96.fitsText) width = std::max(width, TextWidth(control, font_));
    SetWindowPos(control, nullptr, Scale(box96.left), Scale(box96.top), width, Scale(box96.height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form1Window::SetLabelA1(const std::u16string& text) {
    SetWindowTextW(labelA1_, Wide(text));
    Place(labelA1_, kLabelA1);
}

void Form1Window::SetLabelM(const std::u16string& text) { SetWindowTextW(labelM_, Wide(text)); }

void Form1Window::RepaintLabelM() {
    RedrawWindow(labelM_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void Form1Window::ShowMessage(const std::u16string& text) {
    MessageBoxW(hwnd_, Wide(text), Wide(kAppTitle), MB_OK);
}

int32_t Form1Window::Left() const {
    RECT rc{};
    GetWindowRect(hwnd_, &rc);
    return rc.left;
}

int32_t Form1Window::Top() const {
    RECT rc{};
    GetWindowRect(hwnd_, &rc);
    return rc.top;
}

int32_t Form1Window::Width() const {
    RECT rc{};
    GetWindowRect(hwnd_, &rc);
    return rc.right - rc.left;
}

int32_t Form1Window::Height() const {
    RECT rc{};
    GetWindowRect(hwnd_, &rc);
    return rc.bottom - rc.top;
}

TScreenInfo Form1Window::Screen() const {
    TScreenInfo screen;
    screen.systemDpi = static_cast<int32_t>(SystemDpi());
    EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&screen.workAreas));
    return screen;
}

void Form1Window::SetLeft(int32_t left) { MoveTo(left, Top()); }
void Form1Window::SetTop(int32_t top) { MoveTo(Left(), top); }

void Form1Window::MoveTo(int left, int top) {
    SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form1Window::Close() { SendMessageW(hwnd_, WM_CLOSE, 0, 0); }

INT_PTR CALLBACK Form1Window::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    auto* self = reinterpret_cast<Form1Window*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (!self) return FALSE;
    if (msg == WM_INITDIALOG) self->hwnd_ = hwnd;
    try {
        return self->HandleDialog(msg, wParam, lParam);
    } catch (const std::exception&) {
        // No exception may unwind through the system's frames that called this procedure. What the
        // form's handlers did not catch ends the dialog here, as a cancel: nothing is written.
        if (!self->closing_) {
            self->closing_ = true;
            DestroyWindow(hwnd);
        }
        return TRUE;
    }
}

INT_PTR Form1Window::HandleDialog(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowTextW(hwnd_, Wide(kAppTitle));
        iconBig_ =
            static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_M264), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
        iconSmall_ =
            static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_M264), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(iconBig_));
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(iconSmall_));
        // The layout below follows WM_DPICHANGED itself; the dialog manager's own rescaling of
        // dialogs would scale it a second time.
        static const auto setDpiBehavior =
            User32<decltype(&SetDialogDpiChangeBehavior)>("SetDialogDpiChangeBehavior");
        if (setDpiBehavior) setDpiBehavior(hwnd_, DDC_DISABLE_ALL, DDC_DISABLE_ALL);
        dpi_ = WindowDpi(hwnd_);
        CreateControls();
        Layout(nullptr);
        return FALSE;  // focus is given to Button1 once the window is shown
    }
    case WM_DPICHANGED:
        // Dragged onto a monitor of another scale: the system suggests the new outer rectangle.
        dpi_ = LOWORD(wParam);
        Layout(reinterpret_cast<const RECT*>(lParam));
        return TRUE;
    case WM_CTLCOLORDLG: return reinterpret_cast<INT_PTR>(background_);
    case WM_COMMAND:
        // Enter and Esc arrive from the dialog manager; clicks and accelerators through Panel2.
        if (closing_ || HIWORD(wParam) != BN_CLICKED) return FALSE;
        if (LOWORD(wParam) == IDOK) {
            form_.Button1Click();
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            form_.Button2Click();
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        // Title bar, system menu, Alt+F4 and TForm1's own Close all end here; OKflag decides.
        if (!closing_) {
            closing_ = true;
            form_.FormClose();
            DestroyWindow(hwnd_);
        }
        return TRUE;
    case WM_DESTROY:
        hwnd_ = nullptr;
        PostQuitMessage(0);
        return TRUE;
    default: return FALSE;
    }
}

// Panels paint the form's colour with a raised bevel one designed pixel wide and pass their children's
// notifications on to the dialog.
LRESULT CALLBACK Form1Window::PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Form1Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_ERASEBKGND: {
        auto dc = reinterpret_cast<HDC>(wParam);
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(dc, &rc, self->background_);
        for (int i = 0; i < self->Scale(kEdge); ++i) {
            DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT);
            InflateRect(&rc, -1, -1);
        }
        return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        auto dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, kBackground);
        return reinterpret_cast<LRESULT>(self->background_);
    }
    case WM_COMMAND: return SendMessageW(GetParent(hwnd), WM_COMMAND, wParam, lParam);
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}
