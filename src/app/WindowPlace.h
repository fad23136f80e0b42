// Where the dialog opens: the units of the window position file and the rule that keeps the
// dialog on a monitor. Plain logic over rectangles, so that tests need no window.
#pragma once

#include <cstdint>
#include <vector>

// A rectangle in screen pixels; right and bottom lie just outside it.
struct TScreenRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// What the view knows of the screen: the DPI of the primary monitor (the system DPI) and every
// monitor's work area (the screen without the task bar), in the view's screen pixels.
struct TScreenInfo {
    int32_t systemDpi = 96;
    std::vector<TScreenRect> workAreas;
};

// The window position file keeps what a program that knows nothing of display scaling sees:
// 96-DPI pixels, which Windows maps onto a scaled primary monitor by the system DPI. Files written
// before the dialog scaled itself therefore still open it at the same place.
int32_t StoredToScreen(int32_t stored, int32_t systemDpi);
int32_t ScreenToStored(int32_t screen, int32_t systemDpi);

// The outer rectangle a window opens at. One that overlaps a work area, however little, stays as
// it is; one that lies outside every work area moves just inside the nearest one (the work area
// at the least distance, ties to the first, as the system's own nearest-monitor rule), its top-left
// corner first when it is larger. Without any work area nothing moves.
TScreenRect KeepOnScreen(const TScreenRect& window, const std::vector<TScreenRect>& workAreas);
