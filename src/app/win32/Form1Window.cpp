#include "Form1Window.h"

#include <algorithm>

#include "Platform.h"
#include "resource.h"

namespace {

// Client-area layout in pixels, as designed; the window is never scaled.
constexpr int kClientWidth = 295;
constexpr int kClientHeight = 172;
constexpr COLORREF kBackground = RGB(192, 220, 192);
constexpr int kFontHeight = 13;
constexpr DWORD kFormStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kFormExStyle = WS_EX_APPWINDOW;
constexpr wchar_t kPanelClass[] = L"M264Panel";

const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
const wchar_t* Wide(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }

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
    font_ = CreateFontW(-kFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                        L"Tahoma");

    EmptyDialog tmpl{};
    tmpl.dlg.style = kFormStyle;
    tmpl.dlg.dwExtendedStyle = kFormExStyle;
    hwnd_ =
        CreateDialogIndirectParamW(instance_, &tmpl.dlg, nullptr, DialogProc, reinterpret_cast<LPARAM>(this));
    if (!hwnd_) return false;

    form_.FormShow();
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
    panel1_ = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"", panelStyle, 0, 0, 295, 131, hwnd_,
                              nullptr, instance_, this);
    CreateLabel(Wide(kLabel1Text), 8, 8, 241, 16, false);
    CreateLabel(Wide(kLabel2Text), 24, 32, 210, 16, false);
    CreateLabel(Wide(kLabel3Text), 24, 56, 185, 16, false);
    labelA1_ = CreateLabel(Wide(kCountPrefix), 8, 96, 131, 16, false);
    labelM_ = CreateLabel(L"LabelM", 1, 114, 293, 16, true);

    // Creation order is tab order: OK, then Cancel.
    HWND panel2 = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"", panelStyle, 0, 131, 295, 41, hwnd_,
                                  nullptr, instance_, this);
    button1_ = CreateWindowExW(0, L"BUTTON", Wide(kButton1Text),
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 4, 4, 85, 35,
                               panel2, reinterpret_cast<HMENU>(IDOK), instance_, nullptr);
    HWND button2 =
        CreateWindowExW(0, L"BUTTON", Wide(kButton2Text), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                        100, 4, 130, 35, panel2, reinterpret_cast<HMENU>(IDCANCEL), instance_, nullptr);
    SendMessageW(button1_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SendMessageW(button2, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

HWND Form1Window::CreateLabel(const wchar_t* text, int left, int top, int width, int height, bool centred) {
    const DWORD style = WS_CHILD | WS_VISIBLE | SS_NOPREFIX | (centred ? SS_CENTER : SS_LEFTNOWORDWRAP);
    HWND label = CreateWindowExW(0, L"STATIC", text, style, left, top, width, height, panel1_, nullptr,
                                 instance_, nullptr);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (!centred) FitLabel(label, left, top, width, height);
    return label;
}

// A label is never narrower than its text (fonts differ between systems), so no text is cut.
void Form1Window::FitLabel(HWND label, int left, int top, int width, int height) {
    const int length = GetWindowTextLengthW(label);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(label, text.data(), length + 1);
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, font_);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), length, &extent);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    SetWindowPos(label, nullptr, left, top, std::max(width, static_cast<int>(extent.cx)), height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form1Window::SetLabelA1(const std::u16string& text) {
    SetWindowTextW(labelA1_, Wide(text));
    FitLabel(labelA1_, 8, 96, 131, 16);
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
    return self->HandleDialog(msg, wParam);
}

INT_PTR Form1Window::HandleDialog(UINT msg, WPARAM wParam) {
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
        RECT rc{0, 0, kClientWidth, kClientHeight};
        AdjustWindowRectEx(&rc, kFormStyle, FALSE, kFormExStyle);
        SetWindowPos(hwnd_, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CreateControls();
        return FALSE;  // focus is given to Button1 once the window is shown
    }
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

// Panels paint the form's colour with a one-pixel raised bevel and pass their children's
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
        DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT);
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
