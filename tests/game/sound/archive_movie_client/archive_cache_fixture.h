// ArchiveCacheTest: the archive cache over real test roots. "game:" holds the
// disc archives arc<i>.bin, "cache:" (mounted as the game's start-up does)
// their copies; the cache table's entries name both, and a kernel runs the
// copy worker's thread. The streaming library's least forms are answered by
// the fixture: directory loads finish at once, and the library's I/O tick
// serves a disc archive opened through the library's file handles from the
// bytes the test gave for it (optionally spoilt for the first opens) through
// the file-reader object the worker makes, whose interface slots are the
// fixture's fakes.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game_test.h"
#include "orun/kernel/kernel_state.h"
#include "orun/kernel/tick_count.h"
#include "orun/vfs.h"
#include "ppc/unbuilt_routine.h"
#include "sound/archive_movie_client/archive_cache.h"
#include "sound/stream_layer/stream_readers.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/streaming/file_handles.h"

namespace velra::test {

namespace ac = velra::game::archive_cache;
namespace fs = std::filesystem;

constexpr uint32_t kBlock = ac::kServiceBlock;
constexpr uint32_t kPaths = 0x83100000;  // 64 bytes a path
constexpr uint32_t kReaderTable = velra::game::streaming::kFileReaderTable;
constexpr uint32_t kReaderCode = 0x82A79600;  // five fake routines, 16 bytes apart

class ArchiveCacheTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    root_ = fs::temp_directory_path() /
            ("archive_cache_" + std::to_string(std::random_device{}()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "game");
    fs::create_directories(root_ / "cache");
    orun::vfs::FileSystem::Global().Reset({root_ / "game", root_ / "user", root_ / "cache"});
    ctx.r3 = 0, ctx.r4 = 0x4000, ctx.r5 = 0;
    sub_82783CC8(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
    put_string(ac::kCacheRootPath, "cache:\\");
    put_u32(kBlock + ac::kUtilityDrive, 1);
    install_reader();
    sub_829B0430(ctx, base);  // the library's global lock
    // The file handles' readers come from records 40 to 79 of the pool.
    put_u32(velra::game::stream_layer::kSecondRangeStart, 40);
    put_u32(velra::game::stream_layer::kSecondRangeCount, 40);
    game::set_unbuilt_observer(
        [this](uint32_t address, PPCContext& c, uint8_t* b) { answer(address, c, b); });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    orun::vfs::FileSystem::Global().Reset({});
    std::error_code ec;
    fs::remove_all(root_, ec);
    GameTest::TearDown();
  }

  // Entry i: archive number 20 + i, directory word 0x100 + i, disc path
  // game:\arc<i>.bin and, when cached, cache:\arc<i>.bin. The data archive
  // table gets the same numbers and cache words.
  void set_entry(uint32_t i, bool cached) {
    const uint32_t disc = kPaths + 128 * i, copy = disc + 64;
    put_string(disc, "game:\\arc" + std::to_string(i) + ".bin");
    put_string(copy, "cache:\\arc" + std::to_string(i) + ".bin");
    for (const uint32_t table : {ac::kCacheArchiveTable, ac::kDataArchiveTable}) {
      const uint32_t at = table + 28 * i;
      put_u32(at, 20 + i);
      put_u32(at + 4, 0x100 + i);
      put_u32(at + 8, disc);
      put_u32(at + 12, cached ? copy : 0);
    }
  }
  fs::path disc_file(uint32_t i) const {
    return root_ / "game" / ("arc" + std::to_string(i) + ".bin");
  }
  fs::path copy_file(uint32_t i) const {
    return root_ / "cache" / ("arc" + std::to_string(i) + ".bin");
  }
  // A disc archive of `size` bytes whose byte k is (k * 7 + i) & 0xFF.
  void make_disc(uint32_t i, uint32_t size) {
    std::vector<uint8_t> bytes(size);
    for (uint32_t k = 0; k < size; ++k) bytes[k] = static_cast<uint8_t>(k * 7 + i);
    write_file(disc_file(i), bytes);
    std::lock_guard lock(mutex);
    disc_data[i] = std::move(bytes);
  }
  static void write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // A copy of disc archive i with the disc file's time stamp moved by `shift`.
  void make_copy(uint32_t i, std::chrono::seconds shift = {}, int32_t extra_bytes = 0) {
    std::vector<uint8_t> bytes = read_file(disc_file(i));
    bytes.resize(bytes.size() + extra_bytes);
    write_file(copy_file(i), bytes);
    fs::last_write_time(copy_file(i), fs::last_write_time(disc_file(i)) + shift);
  }

  // Polls the worker state of the block until it is not 1 (10 s at most).
  int32_t wait_for_worker() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      ctx.r3 = kBlock;
      sub_826B0488(ctx, base);
      const auto state = static_cast<int32_t>(guest::r32(ctx.r3));
      if (state != 1 || std::chrono::steady_clock::now() > deadline) return state;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  orun::KernelState kernel{memory};
  fs::path root_;
  std::mutex mutex;
  std::vector<uint32_t> mounted_paths;      // path word of each directory load started
  std::vector<uint32_t> sectors_requested;  // per read start
  std::vector<uint32_t> disc_opens;         // archive index of each library open
  std::vector<uint32_t> refused_opens;      // archive indexes the library does not open
  uint32_t spoilt_opens = 0;                // the reader serves altered bytes for this many opens
  std::atomic<int> takes{0}, give_backs{0}, releases{0};
  // Closes of library file handles (the file layer's trace counts them).
  int closes() const { return u16(velra::game::streaming::kTraceBegins + 2 * 3); }
  std::vector<uint8_t> disc_data[ac::kArchiveCount];

  // Whether a file-reader object is in use, and the pool emptied again.
  bool reader_made() const {
    namespace st = velra::game::streaming;
    for (uint32_t i = 0; i < st::kFileReaderCount; ++i) {
      if (u32(st::kFileReaderPool + 64 * i + 4) != 0) return true;
    }
    return false;
  }
  void forget_readers() {
    namespace st = velra::game::streaming;
    guest::fill_guest(base, st::kFileReaderPool, 0, st::kFileReaderPoolSize);
  }

 private:
  // The fake reader: the file's bytes up to the sectors asked for, handed
  // out one block at a time from the reader's buffer.
  struct ReaderState {
    std::vector<uint8_t> data;
    uint32_t available = 0, position = 0;
  };
  ReaderState reader_;

  void install_reader() {
    put_u32(kReaderTable + 12, kReaderCode);
    put_u32(kReaderTable + 20, kReaderCode + 0x10);
    put_u32(kReaderTable + 24, kReaderCode + 0x20);
    put_u32(kReaderTable + 32, kReaderCode + 0x30);
    put_u32(kReaderTable + 36, kReaderCode + 0x40);
    using Fn = std::function<void(PPCContext&, uint8_t*)>;
    fake(kReaderCode, Fn([this](PPCContext&, uint8_t*) { ++releases; }));
    fake(kReaderCode + 0x10, Fn([](PPCContext&, uint8_t*) {}));
    fake(kReaderCode + 0x20, Fn([this](PPCContext& c, uint8_t* b) {
           std::lock_guard lock(mutex);
           ++takes;
           const uint32_t count = ready_locked();
           const uint32_t at = kBlock + ac::kReaderBuffer;
           guest::copy_to_guest(b, at, reader_.data.data() + reader_.position, count);
           guest::store_u32(b, guest::r32(c.r6), at);
           guest::store_u32(b, guest::r32(c.r6) + 4, count);
         }));
    fake(kReaderCode + 0x30, Fn([this](PPCContext&, uint8_t*) {
           std::lock_guard lock(mutex);
           ++give_backs;
           reader_.position += ready_locked();
         }));
    fake(kReaderCode + 0x40, Fn([this](PPCContext& c, uint8_t*) {
           std::lock_guard lock(mutex);
           c.r3 = ready_locked();
         }));
  }
  // The disc's side of the library's I/O tick (not built yet): a stream
  // reader whose open is pending finds its archive at once, sized, unless
  // the test refuses it; a file handle's read is delivered whole at once
  // into the reader that the fake interface slots hand out.
  void serve_disc(uint8_t* b) {
    namespace sl = velra::game::stream_layer;
    namespace st = velra::game::streaming;
    for (uint32_t r = 0; r < sl::kReaderCount; ++r) {
      sl::StreamReader& reader = sl::reader_at(b, sl::reader_address(r));
      if (reader.in_use == 0 || reader.open_pending == 0) continue;
      reader.open_pending = 0;
      const std::string path = guest::read_cstring(b, reader.name);
      const uint32_t i = static_cast<uint32_t>(std::stoul(path.substr(9)));
      disc_opens.push_back(i);
      if (std::find(refused_opens.begin(), refused_opens.end(), i) != refused_opens.end()) {
        reader.state = sl::kReaderFailed;
        continue;
      }
      reader_.data = disc_data[i];
      if (spoilt_opens > 0) {
        --spoilt_opens;
        for (auto& byte : reader_.data) byte ^= 0x5A;
      }
      reader_.available = reader_.position = 0;
      reader.size_bytes = static_cast<int64_t>(reader_.data.size());
      reader.size_sectors = static_cast<int32_t>((reader_.data.size() + 2047) / 2048);
    }
    for (uint32_t h = 0; h < st::kFileHandleCount; ++h) {
      st::FileHandle& handle = st::file_handle_at(b, st::file_handle_address(h));
      if (handle.in_use == 0 || handle.state != st::kHandleReading) continue;
      const auto sectors = static_cast<uint32_t>(handle.requested.get());
      sectors_requested.push_back(sectors);
      reader_.available =
          std::min<uint64_t>(reader_.data.size(), uint64_t{sectors} * ac::kSectorSize);
      handle.state = st::kHandleFinished;
    }
  }
  uint32_t ready_locked() const {
    return std::min<uint32_t>(ac::kBlockSize, reader_.available - reader_.position);
  }
  void answer(uint32_t address, PPCContext& c, uint8_t* b) {
    std::lock_guard lock(mutex);
    switch (address) {
      case 0x829A7A70:
        mounted_paths.push_back(guest::r32(c.r4));
        c.r3 = 0;
        break;
      case 0x829A7900: c.r3 = 3; break;
      case 0x829B0900: serve_disc(b); break;
      default: break;
    }
  }
};

}  // namespace velra::test
