// Stand-ins for a guardian (mivora.exe --guardian) that never say they are ready: one stays
// (STAND_IN_STAYS), one ends at once with status 3. They ignore their command line.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
#ifdef STAND_IN_STAYS
    Sleep(INFINITE);
#endif
    return 3;
}
