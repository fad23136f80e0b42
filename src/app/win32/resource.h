// Resource identifiers shared by m264.rc and the window code.
#pragma once

#define IDI_M264 101
