// m264.exe: the converter dialog on Windows.
#include <windows.h>
#include <commctrl.h>

#include "Form1Window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    Form1Window form1(instance);
    if (!form1.Create(showCommand)) return 1;
    return form1.Run();
}
