// A helper of the Wine GUI tests, built only for Windows and never shipped.
//   m264_wintest hold PATH MS     opens PATH for reading without delete sharing, prints "held",
//                                 keeps it open MS milliseconds, prints "released"
//   m264_wintest lock PATH MS     the same without any sharing: nobody else can even read PATH
//   m264_wintest layout TITLE     prints the client area and DPI of the top-level window TITLE, then
//                                 one line per control: class, rectangle relative to that client
//                                 area, the width its text needs in the dialog's designed font, text
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

void Print(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr,
                        nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
              nullptr);
}

int Hold(const wchar_t* path, const wchar_t* ms, DWORD sharing) {
    HANDLE file =
        CreateFileW(path, GENERIC_READ, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    Print(L"held\n");
    Sleep(static_cast<DWORD>(std::wcstoul(ms, nullptr, 10)));
    CloseHandle(file);
    Print(L"released\n");
    return 0;
}

struct Probe {
    HWND top;
    HFONT font;
};

BOOL CALLBACK PrintControl(HWND control, LPARAM param) {
    const Probe& probe = *reinterpret_cast<const Probe*>(param);
    wchar_t cls[64] = L"";
    GetClassNameW(control, cls, 64);
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    RECT rc;
    GetWindowRect(control, &rc);
    MapWindowPoints(nullptr, probe.top, reinterpret_cast<POINT*>(&rc), 2);
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, probe.font);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    Print(std::wstring(cls) + L"\t" + std::to_wstring(rc.left) + L"\t" + std::to_wstring(rc.top) + L"\t" +
          std::to_wstring(rc.right - rc.left) + L"\t" + std::to_wstring(rc.bottom - rc.top) + L"\t" +
          std::to_wstring(extent.cx) + L"\t" + text + L"\n");
    return TRUE;
}

int Layout(const wchar_t* title) {
    SetProcessDPIAware();  // the same pixels the dialog itself sees
    HWND top = FindWindowW(nullptr, title);
    if (!top) return 1;
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    RECT client;
    GetClientRect(top, &client);
    Print(L"client\t" + std::to_wstring(client.right) + L"\t" + std::to_wstring(client.bottom) + L"\t" +
          std::to_wstring(dpi) + L"\n");
    Probe probe{top, CreateFontW(-MulDiv(13, dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                 DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH | FF_DONTCARE, L"Tahoma")};
    EnumChildWindows(top, PrintControl, reinterpret_cast<LPARAM>(&probe));
    DeleteObject(probe.font);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 4 && std::wcscmp(argv[1], L"hold") == 0) return Hold(argv[2], argv[3], FILE_SHARE_READ);
    if (argc == 4 && std::wcscmp(argv[1], L"lock") == 0) return Hold(argv[2], argv[3], 0);
    if (argc == 3 && std::wcscmp(argv[1], L"layout") == 0) return Layout(argv[2]);
    return 2;
}
