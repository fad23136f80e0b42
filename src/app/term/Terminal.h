// The controlling terminal of the terminal m264: keys without Enter, and the terminal's settings
// put back on every way out.
#pragma once

// Keys are read one at a time, unechoed, while an instance lives. The previous settings come back
// when it ends, at exit(), and before the program dies of or stops for a signal.
class RawTerminal {
public:
    explicit RawTerminal(int fd);
    ~RawTerminal();
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

    bool active() const { return active_; }

private:
    bool active_ = false;
};

enum class Key { Confirm, Cancel, Other, End };

// One key from a terminal in raw mode: Enter, y, Y confirm; a lone Esc, n, N cancel; Ctrl-D and
// end of input end. The rest of an escape sequence (arrow and function keys) is swallowed.
Key ReadKey(int fd);

// One answer from a line of text (stdin that is no terminal): an empty line, y or yes confirm;
// n, no or Esc cancel; end of input ends.
Key ReadLineAnswer();
