// TestDisc: a file device for tests of the streaming library's callers,
// registered in the library's device registry under a name of the test's
// choice. It holds files of test bytes by path (the part after "name:",
// letter case ignored), or asks `source` for the bytes of a path at each open
// (a copy per open), and answers every read at once: the sectors asked from
// the file's position, zeros past its end (a status the test sets may keep
// them in flight or fail them). At its pass at the end of each I/O
// tick it runs the file handles' service pass once more, so that a read the
// tick served has landed in its handle when the tick ends (a read start runs
// one tick). IoTicker runs the tick on a guest thread of the test's kernel,
// for code that waits for a buffer object to fill without running it.
//
// directory_file() writes a directory in the format the archive directory
// loader reads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "orun/host_sync.h"
#include "orun/kernel/kernel_state.h"
#include "orun/runtime.h"
#include "ppc/guest.h"
#include "sound/stream_layer/stream_readers.h"
#include "sound/streaming/archive_directories.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/streaming/file_devices.h"
#include "velra_pch.h"

namespace velra::test {

// Puts a host routine at a guest code address (a fixture's fake()).
using FakeRoutine = std::function<void(uint32_t, std::function<void(PPCContext&, uint8_t*)>)>;

// What the library's start-up leaves for the file handles to read through:
// the global lock, the file-system lock of the file-reader objects, the copy
// module (whose job list every I/O tick runs, inside its lock), the reader
// pool's second range (records 40 to 79, where the handles' readers come
// from) and the file-reader objects' interface table as the image holds it.
inline void prepare_file_layer(PPCContext& ctx, uint8_t* base) {
  sub_829B0430(ctx, base);
  sub_829B5250(ctx, base);
  sub_829B63C8(ctx, base);
  guest::store_u32(base, game::stream_layer::kSecondRangeStart, 40);
  guest::store_u32(base, game::stream_layer::kSecondRangeCount, 40);
  const uint32_t slots[] = {0x829A8238, 0x829A82C0, 0x829A83B0, 0x829A84A8,
                            0x829A8520, 0x829A84E8, 0x829A83E8};
  for (uint32_t i = 0; i < 7; ++i) {
    guest::store_u32(base, game::streaming::kFileReaderTable + 12 + 4 * i, slots[i]);
  }
}

// The bytes of a directory file whose entries have the byte sizes `sizes`:
// the magic as the guest image holds it (the first three bytes at
// kDirectoryMagic) and a fourth byte, the entry count (`count`, or the
// number of sizes), then {byte offset, byte size} per entry, the first
// offset `data_offset`. All words little-endian.
inline std::vector<uint8_t> directory_file(const uint8_t* base, const std::vector<uint32_t>& sizes,
                                           int64_t count = -1, uint32_t data_offset = 2048) {
  namespace st = game::streaming;
  std::vector<uint8_t> file(12 + 8 * sizes.size(), 0);
  const auto put = [&](size_t at, uint32_t value) {
    for (uint32_t i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  for (uint32_t i = 0; i < 3; ++i) file[i] = guest::load_u8(base, st::kDirectoryMagic + i);
  file[3] = '1';
  put(4, count < 0 ? static_cast<uint32_t>(sizes.size()) : static_cast<uint32_t>(count));
  uint32_t offset = data_offset;
  for (size_t k = 0; k < sizes.size(); ++k) {
    put(8 + 8 * k, offset);
    put(12 + 8 * k, sizes[k]);
    offset += (sizes[k] + st::kSectorBytes - 1) / st::kSectorBytes * st::kSectorBytes;
  }
  return file;
}

class TestDisc {
 public:
  static constexpr uint32_t kSector = 2048;

  // Adds (or replaces) the file at `path`.
  void add(const std::string& path, std::vector<uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    files_[upper(path)] = std::move(bytes);
  }
  // Paths the device was asked to open, in order.
  std::vector<std::string> opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
  }
  // Sectors read of each file opened (that opened), in order.
  std::vector<uint32_t> sectors_read() const {
    std::lock_guard lock(mutex_);
    std::vector<uint32_t> out;
    for (size_t i = counted_from_; i < open_.size(); ++i) out.push_back(open_[i].sectors_read);
    return out;
  }
  // Forgets the opens so far for opened() and sectors_read().
  void clear_opened() {
    std::lock_guard lock(mutex_);
    opened_.clear();
    counted_from_ = open_.size();
  }
  // The bytes of a path not added, at its open; none: the open fails.
  std::function<std::optional<std::vector<uint8_t>>(const std::string&)> source;
  // Runs at each read, before its bytes are copied: the file's path, the
  // first sector and the sector count.
  std::function<void(const std::string&, int32_t, int32_t)> on_read;
  // The answer of the device's status query: 1 done, 3 failed, any other
  // value busy (the reads it has taken stay in flight).
  std::atomic<uint32_t> status{1};

  // Puts the interface table at `table`, its routines at `code` (16 bytes
  // apart, nine of them) and the name at `name_at`, and registers the device.
  void install(PPCContext& ctx, uint8_t* base, const FakeRoutine& fake, const std::string& name,
               uint32_t table, uint32_t name_at, uint32_t code) {
    using Slot = game::streaming::FileDeviceInterface;
    using Control = game::streaming::DeviceControl;
    uint32_t next = code;
    const auto slot = [&](uint32_t offset, std::function<void(PPCContext&, uint8_t*)> fn) {
      guest::store_u32(base, table + offset, next);
      fake(next, std::move(fn));
      next += 16;
    };
    slot(Slot::kOpen, [this](PPCContext& c, uint8_t* b) {
      const std::string path = guest::read_cstring(b, guest::r32(c.r3));
      std::optional<std::vector<uint8_t>> bytes;
      {
        std::lock_guard lock(mutex_);
        opened_.push_back(path);
        if (const auto it = files_.find(upper(path)); it != files_.end()) bytes = it->second;
      }
      if (!bytes && source) bytes = source(path);
      c.r3 = 0;
      if (!bytes) return;
      std::lock_guard lock(mutex_);
      open_.push_back({upper(path), 0, std::move(*bytes), 0});
      c.r3 = object(open_.size() - 1);
    });
    slot(Slot::kClose, [](PPCContext&, uint8_t*) {});
    slot(Slot::kSeek, [this](PPCContext& c, uint8_t*) {
      std::lock_guard lock(mutex_);
      OpenFile* f = find(guest::r32(c.r3));
      if (f == nullptr) return;
      const auto offset = static_cast<int32_t>(guest::r32(c.r4));
      const uint32_t origin = guest::r32(c.r5);
      f->sector = offset + (origin == 2 ? sectors(*f) : origin == 1 ? f->sector : 0);
      c.r3 = guest::sign_extend(f->sector);
    });
    slot(Slot::kTell, [this](PPCContext& c, uint8_t*) {
      std::lock_guard lock(mutex_);
      OpenFile* f = find(guest::r32(c.r3));
      c.r3 = guest::sign_extend(f == nullptr ? 0 : f->sector);
    });
    slot(Slot::kRead, [this](PPCContext& c, uint8_t* b) {
      std::string path;
      int32_t sector = 0;
      const auto count = static_cast<int32_t>(guest::r32(c.r4));
      {
        std::lock_guard lock(mutex_);
        OpenFile* f = find(guest::r32(c.r3));
        if (f == nullptr) {
          c.r3 = 0;
          return;
        }
        path = f->path;
        sector = f->sector;
      }
      if (on_read) on_read(path, sector, count);
      std::lock_guard lock(mutex_);
      OpenFile* f = find(guest::r32(c.r3));
      const std::vector<uint8_t>& data = f->bytes;
      const uint32_t destination = guest::r32(c.r5);
      for (int32_t s = 0; s < count; ++s) {
        const uint64_t from = uint64_t{static_cast<uint32_t>(sector + s)} * kSector;
        const uint32_t at = destination + kSector * static_cast<uint32_t>(s);
        guest::fill_guest(b, at, 0, kSector);
        if (from < data.size()) {
          guest::copy_to_guest(b, at, data.data() + from,
                               std::min<uint64_t>(kSector, data.size() - from));
        }
      }
      f->sector += count;
      f->sectors_read += static_cast<uint32_t>(count);
      c.r3 = guest::sign_extend(count);
    });
    slot(Slot::kStatus, [this](PPCContext& c, uint8_t*) { c.r3 = status.load(); });
    slot(Slot::kSizeByName, [this](PPCContext& c, uint8_t* b) {
      std::lock_guard lock(mutex_);
      const auto it = files_.find(upper(guest::read_cstring(b, guest::r32(c.r3))));
      c.r3 = it == files_.end() ? ~uint64_t{0} : it->second.size();
    });
    slot(Slot::kControl, [this](PPCContext& c, uint8_t* b) {
      std::unique_lock lock(mutex_);
      OpenFile* f = find(guest::r32(c.r3));
      const uint64_t bytes = f == nullptr ? 0 : f->bytes.size();
      switch (guest::r32(c.r4)) {
        case Control::kDevicePass:
          // The readers have taken this tick's data: the file handles follow
          // them now, so that a read lands within the tick that served it.
          c.r3 = 0;
          if (f == nullptr) {
            lock.unlock();
            sub_829A6B90(c, b);
          }
          break;
        case Control::kReady: c.r3 = 1; break;
        case Control::kSizeHigh: c.r3 = static_cast<uint32_t>(bytes >> 32); break;
        case Control::kSizeLow: c.r3 = static_cast<uint32_t>(bytes); break;
        default: c.r3 = 0; break;
      }
    });
    const uint32_t setup = next;
    fake(setup, [table](PPCContext& c, uint8_t*) { c.r3 = table; });
    guest::copy_to_guest(base, name_at, name.c_str(), name.size() + 1);
    ctx.r3 = name_at;
    ctx.r4 = setup;
    sub_829AC038(ctx, base);
  }

 private:
  struct OpenFile {
    std::string path;
    int32_t sector;
    std::vector<uint8_t> bytes;
    uint32_t sectors_read;
  };
  static constexpr uint32_t kObjects = 0x0D15C000;  // file objects: 16 apart

  static std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }
  static uint32_t object(size_t index) { return kObjects + 16 * static_cast<uint32_t>(index); }
  OpenFile* find(uint32_t file) {
    if (file < kObjects || (file - kObjects) % 16 != 0) return nullptr;
    const size_t index = (file - kObjects) / 16;
    return index < open_.size() ? &open_[index] : nullptr;
  }
  int32_t sectors(const OpenFile& f) {
    return static_cast<int32_t>((f.bytes.size() + kSector - 1) / kSector);
  }

  mutable orun::HostMutex mutex_;
  std::map<std::string, std::vector<uint8_t>> files_;
  std::vector<OpenFile> open_;
  std::vector<std::string> opened_;
  size_t counted_from_ = 0;
};

// Waits for guest thread `thread` of `kernel` to end: the thread runs over
// state of the test (its fixture, its guest memory, the end-of-title handler
// it installed), so the test never goes on while it runs. A thread still
// running after two minutes is stuck: that fails the test at once, with the
// report flushed. One still running ten minutes later ends the test process
// (within the test runner's limit), as the test can neither go on nor wait
// for ever.
inline void join_guest_thread(orun::KernelState& kernel, uint32_t thread, const char* what) {
  if (kernel.WaitForSingleObject(thread, 120000) == orun::kStatusSuccess) return;
  ADD_FAILURE() << what << " still runs after two minutes; the test waits for it to end";
  std::fflush(stdout);
  std::fflush(stderr);
  if (kernel.WaitForSingleObject(thread, 600000) == orun::kStatusSuccess) return;
  std::fprintf(stderr, "%s still runs after twelve minutes: the test process ends\n", what);
  std::fflush(nullptr);
  std::abort();
}

// Runs the library's I/O tick over and over on a guest thread of `kernel`
// while it lives (the server threads' part in the game). The destructor
// returns once the thread has ended.
class IoTicker {
 public:
  IoTicker(orun::KernelState& kernel, const FakeRoutine& fake, uint32_t entry) : kernel_(kernel) {
    fake(entry, [this](PPCContext& c, uint8_t* b) {
      while (!stop_) {
        sub_829B0900(c, b);
        // A whole millisecond: the Windows build's sleep counts in whole
        // milliseconds and does not sleep at all for less.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    thread_ = kernel.CreateThread(0, entry, 0, 0);
    EXPECT_NE(thread_, 0u) << "the I/O ticker's thread did not start";
  }
  ~IoTicker() {
    stop_ = true;
    if (thread_ != 0) join_guest_thread(kernel_, thread_, "the I/O ticker's thread");
  }
  IoTicker(const IoTicker&) = delete;
  IoTicker& operator=(const IoTicker&) = delete;

 private:
  orun::KernelState& kernel_;
  std::atomic<bool> stop_{false};
  uint32_t thread_ = 0;
};

}  // namespace velra::test
