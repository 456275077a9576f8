// The system's entry of the game executable.
#include "entry.h"

#if defined(_WIN32)
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return velra::RunGame(velra::CommandLineToUtf8Args(GetCommandLineW()));
}
#else
int main(int argc, char** argv) {
  return velra::RunGame(std::vector<std::string>(argv, argv + argc));
}
#endif
