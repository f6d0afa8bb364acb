// Holds Wine's desktop for the terminal tests of the Windows build. Under
// Wine, the console reads keys through the system's keyboard tables, whose
// first use starts the desktop's process; started by a client at a
// pseudo-terminal, that process shares the terminal and the client never
// gets its keys. Held by this program, started apart from any terminal, the
// desktop is up before a client starts. It says "ready" once it is, and
// ends at the end of its input.
#include <windows.h>

#include <cstdio>

int main() {
    GetDesktopWindow();
    VkKeyScanW(L'a');  // the keyboard tables the console reads keys through
    MapVirtualKeyW(VK_LEFT, MAPVK_VK_TO_VSC);
    std::puts("ready");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
