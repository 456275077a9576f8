// A second launcher for the tests, as a process of its own.
//
//   second_start start BASE STAGING   the start's housekeeping, each part
//       after a line on standard input: the part before the window, then the
//       part on the start's thread; each part's report goes to standard output.
//   second_start hold BASE install|start   takes the installation guard as
//       an install or a start does, writes "state N" (the GuardState), and
//       holds it until standard input ends or gives a line.
//
// A report is "status TEXT", "error 0|1", a "log TEXT" per line, then "end".
#include <cstdio>
#include <iostream>
#include <string>

#include "core/housekeeping.h"
#include "core/installation_guard.h"
#include "core/text.h"

namespace {

void Print(const launcher::StartupReport& report) {
  auto utf8 = [](const std::wstring& text) {
    return launcher::Utf8FromWide(text).value_or("<not text>");
  };
  std::cout << "status " << utf8(report.status) << "\n";
  std::cout << "error " << (report.statusIsError ? 1 : 0) << "\n";
  for (const std::wstring& line : report.logLines) std::cout << "log " << utf8(line) << "\n";
  std::cout << "end" << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: second_start start BASE STAGING | hold BASE install|start\n");
    return 2;
  }
  const std::string mode = argv[1];
  const launcher::fs::path base = argv[2];
  std::string line;
  if (mode == "hold") {
    const launcher::InstallationGuard guard =
        launcher::InstallationGuard::Take(base, std::string(argv[3]) == "install");
    std::cout << "state " << static_cast<int>(guard.state()) << std::endl;
    std::getline(std::cin, line);
    return 0;
  }
  if (mode != "start") return 2;
  // Started ahead, it begins at the first line.
  std::getline(std::cin, line);
  launcher::StartupHousekeeping start(launcher::StdFileOps(), base);
  Print(start.BeforeWindow());
  std::getline(std::cin, line);
  launcher::StartupReport backup;
  start.AfterWindow(
      argv[3], [](auto) {}, [&](const launcher::StartupReport& r) { backup = r; });
  Print(backup);
  return 0;
}
