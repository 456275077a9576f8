// The frames of a save and of a photo store on a slow disk: every sync the
// file layer makes (a file's data or a folder's entries put on the device)
// is held 5 ms by its fault hook, and the save service and the photo
// album run frame by frame end to end, as their tests drive them, into
// packages under a temporary user data root. Each iteration is one save (or
// one store) and its time is the longest of its frames; the program reports
// that and, as the host reference, a frame that waits for one sync (one
// durable write of a save file's size), which scripts/bench.sh prints on a
// line of its own with their ratio: below 1, no frame waited for a sync.
//
//   slow_sync_frames/save, slow_sync_frames/photo_store
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/system_services/save_world.h"
#include "guest_world.h"
#include "orun/vfs.h"

namespace velra::bench {
namespace {

namespace fs = std::filesystem;
namespace vfs = orun::vfs;
namespace world_data = velra::test::save_world;
using namespace velra::game::services;
using Clock = std::chrono::steady_clock;

constexpr auto kSyncDelay = std::chrono::milliseconds(5);
constexpr uint32_t kServiceState = 0x832BD5D4, kBusyHold = 0x832BD5CC;
constexpr uint32_t kFileBytes = 51200;

// A user data root of its own, every sync slowed, for the benchmark's life.
class SlowDisk {
 public:
  SlowDisk() {
    root_ =
        fs::temp_directory_path() / ("velra_slow_sync_" + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "game");
    vfs::FileSystem::Global().Reset({root_ / "game", root_ / "user", root_ / "cache"});
    vfs::SetFaultHook([](vfs::Operation operation, const fs::path&) {
      if (operation == vfs::Operation::kSync) std::this_thread::sleep_for(kSyncDelay);
      return vfs::Error::kNone;
    });
  }
  ~SlowDisk() {
    vfs::WaitForBackground();
    vfs::SetFaultHook(nullptr);
    vfs::FileSystem::Global().Reset({});
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // A frame that waits for one sync: a save file's bytes written over an
  // existing host file and put on the device.
  double one_sync_frame_ms() {
    const std::vector<char> bytes(kFileBytes, 'v');
    const fs::path path = root_ / "user" / "reference";
    fs::create_directories(path.parent_path());
    vfs::WriteWholeFile(path, bytes.data(), bytes.size(), false);
    const Clock::time_point start = Clock::now();
    vfs::WriteWholeFile(path, bytes.data(), bytes.size(), true);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }

 private:
  fs::path root_;
};

bool queue_empty(uint8_t* base) {
  for (uint32_t i = 0; i < 8; ++i) {
    if (guest::load_u32(base, kSaveQueue + 4 * i) != 0) return false;
  }
  return true;
}

// Runs the save service a frame at a time until every request is done; the
// longest frame in milliseconds, or -1 when it did not settle in 20 s.
double settle(GuestWorld& w) {
  double longest = 0;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < deadline) {
    const Clock::time_point start = Clock::now();
    sub_82415E88(w.ctx, w.base);
    longest =
        std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (guest::load_u32(w.base, kServiceState) == 0 && queue_empty(w.base) &&
        guest::load_u32(w.base, kBusyHold) == 0 &&
        guest::at<FileJob>(w.base, kFileJob).thread == 0u) {
      vfs::WaitForBackground();
      return longest;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return -1;
}

void SlowSyncSave(benchmark::State& state) {
  GuestWorld w;
  SlowDisk disk;
  world_data::place_save_data(w.base);
  guest::store_u32(w.base, kCurrentPlayer, 0);
  w.ctx.r3 = 0;
  sub_82415C48(w.ctx, w.base);  // the first start on an empty device
  if (settle(w) < 0 || user_slot(w.base, 0).data_loaded == 0) {
    state.SkipWithError("the first start did not load");
    return;
  }
  double longest = 0;
  uint8_t progress = 0;
  for (auto _ : state) {
    user_slot(w.base, 0).data.game_state[0] = ++progress;
    w.ctx.r3 = 0;
    sub_82417150(w.ctx, w.base);
    const double frame = settle(w);
    if (frame < 0) {
      state.SkipWithError("a save did not end");
      return;
    }
    longest = std::max(longest, frame);
    state.SetIterationTime(frame / 1000.0);
  }
  state.counters["longest_frame_ms"] = longest;
  state.counters["sync_frame_ms"] = disk.one_sync_frame_ms();
}
// One save an iteration: a save takes the disk's time of its every sync.
BENCHMARK(SlowSyncSave)
    ->Name("slow_sync_frames/save")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One frame of the photo mode: the scheduler's step, then the sequencer. The
// word the package names end in counts the frames.
double photo_frame(GuestWorld& w) {
  const Clock::time_point start = Clock::now();
  guest::store_u32(w.base, world_data::photo::kNameWord,
                   guest::load_u32(w.base, world_data::photo::kNameWord) + 1);
  sub_824131C0(w.ctx, w.base);
  sub_82412600(w.ctx, w.base);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void SlowSyncPhotoStore(benchmark::State& state) {
  namespace photo = world_data::photo;
  GuestWorld w;
  SlowDisk disk;
  photo::place_photo_data(w.base);
  w.put_function(photo::kThumbData, &photo::thumbnail_png);
  auto& op = guest::at<StorageOperation>(w.base, kStorageOperation);
  op.state = kStorageIdle;
  op.context.user = 254;
  guest::store_u32(w.base, velra::game::photo::kFileHandle, 0xFFFFFFFFu);
  guest::store_u32(w.base, kSaveDataPointer, user_slot_address(0) + offsetof(UserSaveSlot, data));
  user_slot(w.base, 0).data.device_id = 1;  // the hard drive
  guest::store_u32(w.base, photo::kAlbumActive, 1);
  sub_824122C8(w.ctx, w.base);
  for (int n = 0; n < 40 && op.state != kStorageIdle; ++n) sub_82412600(w.ctx, w.base);
  if (op.state != kStorageIdle) {
    state.SkipWithError("the album's storage check did not end");
    return;
  }
  double longest = 0;
  for (auto _ : state) {
    photo::put_photo(w.base, 0);
    double frame_longest = 0;
    bool started = false, ended = false;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
    while (!ended && Clock::now() < deadline) {
      frame_longest = std::max(frame_longest, photo_frame(w));
      if (guest::load_u32(w.base, photo::kInProgress) != 0) {
        started = true;
      } else if (started) {
        ended = true;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!ended || guest::load_u32(w.base, velra::game::photo::kSlotFull) != 0) {
      state.SkipWithError("a photo store did not end stored");
      return;
    }
    longest = std::max(longest, frame_longest);
    state.SetIterationTime(frame_longest / 1000.0);
  }
  vfs::WaitForBackground();
  state.counters["longest_frame_ms"] = longest;
  state.counters["sync_frame_ms"] = disk.one_sync_frame_ms();
}
BENCHMARK(SlowSyncPhotoStore)
    ->Name("slow_sync_frames/photo_store")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velra::bench
