// The converter dialog as a Win32 window: a thin view over TForm1, which decides everything.
#pragma once

#include <windows.h>

#include <string>

#include "Unit1.h"

class Form1Window final : public TFormView {
public:
    explicit Form1Window(HINSTANCE instance);
    ~Form1Window() override;
    Form1Window(const Form1Window&) = delete;
    Form1Window& operator=(const Form1Window&) = delete;

    // Creates the hidden window, lets TForm1 place and fill it, then shows it.
    bool Create(int showCommand);
    // Runs the message loop until the window is gone; returns the exit code.
    int Run();

    void SetLabelA1(const std::u16string& text) override;
    void SetLabelM(const std::u16string& text) override;
    void RepaintLabelM() override;
    void ShowMessage(const std::u16string& text) override;
    int32_t Left() const override;
    int32_t Top() const override;
    void SetLeft(int32_t left) override;
    void SetTop(int32_t top) override;
    int32_t Width() const override;
    int32_t Height() const override;
    TScreenInfo Screen() const override;
    void Close() override;

    struct Box;  // a control's place in the designed 96-DPI layout

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleDialog(UINT msg, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    HWND CreateLabel(const wchar_t* text, HWND parent, bool centred);
    // Sets the font and every rectangle for dpi_; the window takes its size from `bounds` when
    // given, else keeps its top-left corner.
    void Layout(const RECT* bounds);
    // Sets the control to the box scaled to dpi_.
    void Place(HWND control, const Box& box96);
    int Scale(int pixels96) const;
    void MoveTo(int left, int top);

    HINSTANCE instance_;
    HWND hwnd_ = nullptr;
    HWND panel1_ = nullptr, panel2_ = nullptr;
    HWND label1_ = nullptr, label2_ = nullptr, label3_ = nullptr, labelA1_ = nullptr, labelM_ = nullptr;
    HWND button1_ = nullptr, button2_ = nullptr;
    UINT dpi_ = 96;
    HFONT font_ = nullptr;
    HBRUSH background_ = nullptr;
    HICON iconBig_ = nullptr, iconSmall_ = nullptr;
    bool closing_ = false;
    TForm1 form_;
};
