// m264.exe: the converter dialog on Windows.
#include <windows.h>
#include <commctrl.h>

#include <exception>

#include "Form1Window.h"

// The dialog's handlers catch what runs out of memory in their own work; whatever else does (the
// program's path, a window's text) ends the program here with status 1, before the run writes a file.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    try {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        Form1Window form1(instance);
        if (!form1.Create(showCommand)) return 1;
        return form1.Run();
    } catch (const std::exception&) {
        return 1;
    }
}
