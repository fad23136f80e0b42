// The converter dialog drawn as lines of text on a terminal.
#pragma once

#include <cstdint>
#include <string>

#include "Unit1.h"

class TermView : public TFormView {
public:
    // keyFd: the terminal, in raw mode, whose next key dismisses the message box; -1 when nobody
    // is asked.
    explicit TermView(int keyFd) : keyFd_(keyFd) {}

    void Attach(TForm1& form) { form_ = &form; }

    // The caption, the three labels, the count and the two buttons.
    void PrintDialog();
    // Which keys press which button.
    void PrintKeys();
    // The button that was pressed, as the dialog's transcript.
    void PrintAnswer(bool ok);
    void Print(const std::u16string& text);

    void SetLabelA1(const std::u16string& text) override { labelA1_ = text; }
    void SetLabelM(const std::u16string& text) override { labelM_ = text; }
    void RepaintLabelM() override;
    void ShowMessage(const std::u16string& text) override;
    int32_t Left() const override { return left_; }
    int32_t Top() const override { return top_; }
    void SetLeft(int32_t left) override { left_ = left; }
    void SetTop(int32_t top) override { top_ = top; }
    // No window and no monitors: the stored values pass through unscaled and unmoved.
    int32_t Width() const override { return 0; }
    int32_t Height() const override { return 0; }
    TScreenInfo Screen() const override { return {}; }
    void Close() override;

private:
    int keyFd_;
    TForm1* form_ = nullptr;
    std::u16string labelA1_;
    std::u16string labelM_;
    // No screen position here; the values read from the window position file are kept so that
    // they go back into it unchanged.
    int32_t left_ = 0;
    int32_t top_ = 0;
};

// A button text without its accelerator mark.
std::u16string ButtonText(const char16_t* text);
