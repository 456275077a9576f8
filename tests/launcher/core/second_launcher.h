// Another launcher as a process of its own (the program second_start), for
// the tests of the installation guard. POSIX only: under Wine the smoke test
// starts a second launcher.exe.
#pragma once

#ifndef _WIN32

#include <sys/types.h>

#include <string>
#include <vector>

#include "core/housekeeping.h"

namespace launcher::test {

class SecondLauncher {
 public:
  SecondLauncher() = default;
  SecondLauncher(const SecondLauncher&) = delete;
  SecondLauncher& operator=(const SecondLauncher&) = delete;
  ~SecondLauncher();

  // "start BASE STAGING": the start's housekeeping, each of its parts after
  // a Go (so it can be started ahead). "hold BASE install|start": holds the
  // guard until Go or Kill.
  bool Spawn(const std::vector<std::string>& args);
  // The next line of its output without the newline; empty at its end.
  std::string ReadLine();
  // The next report (see second_start.cpp); false when it ended first.
  bool ReadReport(StartupReport& report);
  // Lets it go on: a part of the start, the end of a hold.
  void Go();
  // Ends it as a killed launcher ends: nothing of it runs to its end.
  void Kill();
  // Its exit code once it has ended; -1 when it did not end normally.
  int Wait();

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string pending_;  // read, not yet returned
};

// Every entry below root with its kind, size, inode and times of change: any
// write, rename, creation or removal below root changes it.
std::string Fingerprint(const fs::path& root);

}  // namespace launcher::test

#endif
