// A windowed program, as mivora.exe is: attaches to the console of the process that started it and
// writes one line to each stream, as the workers' error lines would go.
#include "platform/windows/console.h"

#include <iostream>

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    mivora::win::attach_parent_console();
    std::cout << "Action error (a): on standard output" << std::endl;
    std::cerr << "Mouse error: on standard error" << std::endl;
    return 0;
}
