// The launcher's start on an installation with an empty userdata and with
// 1,200 saves of 4 KiB each, the real file operations of the launcher:
//
//   launcher_window_empty/{ours,host}   ours: the part of the start before
//   launcher_window_1200/{ours,host}    the window (the installation guard,
//                                       the look for an interrupted update);
//                                       host: a plain recursive copy of
//                                       userdata, without flushes (what the
//                                       start copied before its window when
//                                       the window waited for the backup).
//   launcher_backup_same_1200/{ours,host}  ours: the save backup on the
//                                       start's thread when nothing changed
//                                       since the last one; host: the copy.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/housekeeping.h"

namespace velra::bench {
namespace {

namespace fs = std::filesystem;

class NoFlushFiles : public launcher::FileOps {
 public:
  bool FlushFile(const fs::path&) override { return true; }
  bool FlushFolder(const fs::path&) override { return true; }
};

// An installation in the temporary folder, with saves in folders of 100.
struct Installation {
  explicit Installation(int saves) {
    base = fs::temp_directory_path() /
           ("velra-launcher-bench-" + std::to_string(getpid()) + "-" + std::to_string(saves));
    fs::remove_all(base);
    fs::create_directories(base / "userdata");
    fs::create_directories(base / "out" / "game");
    const std::string bytes(4096, 's');
    for (int i = 0; i < saves; ++i) {
      const fs::path folder = base / "userdata" / ("profile" + std::to_string(i / 100));
      fs::create_directories(folder);
      std::ofstream(folder / ("slot" + std::to_string(i) + ".sav"), std::ios::binary)
          << std::to_string(i) << bytes;
    }
    NoFlushFiles files;
    backedUp = launcher::BackupSaves(files, base);
  }
  ~Installation() {
    std::error_code ec;
    fs::remove_all(base, ec);
  }
  fs::path base;
  bool backedUp = false;
};

Installation& WithSaves(int saves) {
  static Installation empty(0), full(1200);
  return saves == 0 ? empty : full;
}

void Window_Ours(benchmark::State& state, int saves) {
  const Installation& at = WithSaves(saves);
  {
    launcher::StartupHousekeeping start(launcher::StdFileOps(), at.base);
    if (!start.BeforeWindow().status.empty() || !start.HoldsGuard() || !at.backedUp) {
      state.SkipWithError("the start before the window did not run as alone");
    }
  }
  for (auto _ : state) {
    launcher::StartupHousekeeping start(launcher::StdFileOps(), at.base);
    benchmark::DoNotOptimize(start.BeforeWindow());
  }
}

void Copy_Host(benchmark::State& state, int saves) {
  const Installation& at = WithSaves(saves);
  const fs::path target = at.base / "copy";
  for (auto _ : state) {
    fs::copy(at.base / "userdata", target, fs::copy_options::recursive);
    state.PauseTiming();
    fs::remove_all(target);
    state.ResumeTiming();
  }
}

void BackupSame_Ours(benchmark::State& state) {
  const Installation& at = WithSaves(1200);
  const fs::path previous = at.base / "save-backup.previous";
  if (!launcher::BackupSaves(launcher::StdFileOps(), at.base) || fs::exists(previous)) {
    state.SkipWithError("an unchanged userdata was backed up again");
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(launcher::BackupSaves(launcher::StdFileOps(), at.base));
  }
}

BENCHMARK_CAPTURE(Window_Ours, empty, 0)->Name("launcher_window_empty/ours");
BENCHMARK_CAPTURE(Copy_Host, empty, 0)->Name("launcher_window_empty/host");
BENCHMARK_CAPTURE(Window_Ours, full, 1200)->Name("launcher_window_1200/ours");
BENCHMARK_CAPTURE(Copy_Host, full, 1200)->Name("launcher_window_1200/host");
BENCHMARK(BackupSame_Ours)->Name("launcher_backup_same_1200/ours");
BENCHMARK_CAPTURE(Copy_Host, same, 1200)->Name("launcher_backup_same_1200/host");

}  // namespace
}  // namespace velra::bench
