// The test seams of TestSeams.h held for one scope, so that a failing test leaves none set.
#pragma once

#include "HelperThread.h"
#include "TestSeams.h"
#include "TextSeams.h"

struct HelpersFor {
    explicit HelpersFor(platform::HelperThreads mode) { platform::SetHelperThreads(mode); }
    ~HelpersFor() { platform::SetHelperThreads(platform::HelperThreads::Auto); }
};

struct SmallSizesFor {
    explicit SmallSizesFor(bool small = true) { platform::SetSmallSizes(small); }
    ~SmallSizesFor() { platform::SetSmallSizes(false); }
};

struct WalkFailureFor {
    explicit WalkFailureFor(size_t nth) { text::SetWalkFailureAt(nth); }
    ~WalkFailureFor() { text::SetWalkFailureAt(0); }
};

// True when M264_HELPER_THREADS=0 keeps every helper off, whatever a test asks: a test of a
// helper's own work then has nothing to test.
inline bool HelpersSwitchedOff() { return platform::HelperThreadsSwitchedOff(); }
