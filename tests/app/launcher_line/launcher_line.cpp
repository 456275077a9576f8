// Prints the arguments with which the launcher, with its default settings,
// starts the game from the folder given as the one argument: one UTF-8
// argument a line, the game executable's path first. The end-to-end runs start
// the built game with them.
#include <cstdio>

#include "launcher_game_args.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: launcher_line <launcher folder>\n", stderr);
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  for (const std::string& arg :
       velra::test::LauncherGameArgs(launcher::LauncherSettings{}, folder)) {
    std::fwrite(arg.data(), 1, arg.size(), stdout);
    std::fputc('\n', stdout);
  }
  return 0;
}
