// The converter dialog drawn as lines of text on a terminal.
#include "TermView.h"

#include <unistd.h>

#include <cstdio>

#include "Platform.h"
#include "Terminal.h"

// Drops every ampersand, doubled ones included, so "(&Y)" becomes "(Y)". The text must be non-null
// and zero-terminated.
std::u16string ButtonText(const char16_t* text) {
    std::u16string out;
    for (const char16_t* p = text; *p; ++p) {
        if (*p != u'&') out += *p;
    }
    return out;
}

void TermView::Print(const std::u16string& text) {
    const std::string bytes = platform::ToUtf8(text) + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    // Flushed per line so that a status line appears before the work it announces, even when
    // stdout is buffered.
    std::fflush(stdout);
}

void TermView::PrintDialog() {
    Print(kAppTitle);
    Print(u"────────────────────────────────");
    Print(kLabel1Text);
    Print(std::u16string(u"  ") + kLabel2Text);
    Print(std::u16string(u"  ") + kLabel3Text);
    Print(u"");
    // Filled by FormShow through SetLabelA1, so the form must be shown before the dialog is
    // printed.
    Print(labelA1_);
    Print(u"");
    std::u16string buttons(u"[");
    buttons += ButtonText(kButton1Text);
    buttons += u"]  [";
    buttons += ButtonText(kButton2Text);
    buttons += u"]";
    Print(buttons);
}

void TermView::PrintKeys() {
    std::u16string line(u"Enter, y: ");
    line += ButtonText(kButton1Text);
    line += u"   Esc, n: ";
    line += ButtonText(kButton2Text);
    Print(line);
}

void TermView::PrintAnswer(bool ok) {
    std::u16string line(u"> ");
    line += ButtonText(ok ? kButton1Text : kButton2Text);
    Print(line);
}

void TermView::RepaintLabelM() { Print(u"  " + labelM_); }

void TermView::ShowMessage(const std::u16string& text) {
    Print(u"");
    Print(text);
    Print(u"[ＯＫ]");
    // The key itself is ignored: even Esc or end of input dismisses the message.
    if (keyFd_ >= 0) ReadKey(keyFd_);
}

void TermView::Close() {
    // Runs FormClose synchronously, so a conversion has ended by the time Button1Click returns and
    // Run reads Failure.
    if (form_) form_->FormClose();
}
