// ArchiveCacheTest: the archive cache over real test roots. "game:" holds the
// disc archives arc<i>.bin, "cache:" (mounted as the game's start-up does)
// their copies; the cache table's entries name both, and a kernel runs the
// copy worker's thread. The streaming library reads both through two test
// devices registered as "game" and "cache": a disc archive is served from the
// bytes the test gave for it (optionally spoilt for the first opens; one the
// test has not made reads as an empty directory), a copy from its file under
// the cache root. A disc archive's first bytes are an empty directory, so
// that a mount from it loads. A guest thread runs the library's I/O tick
// throughout, as the server threads do in the game; the worker's file-reader
// object is the library's own, its slots counted on the way.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "orun/host_sync.h"
#include "game_test.h"
#include "orun/kernel/kernel_state.h"
#include "orun/kernel/tick_count.h"
#include "orun/runtime.h"
#include "orun/vfs.h"
#include "ppc/unbuilt_routine.h"
#include "sound/archive_movie_client/archive_cache.h"
#include "sound/stream_layer/stream_readers.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/streaming/file_handles.h"
#include "sound/streaming/test_disc.h"

namespace velra::test {

namespace ac = velra::game::archive_cache;
namespace fs = std::filesystem;

constexpr uint32_t kBlock = ac::kServiceBlock;
constexpr uint32_t kPaths = 0x83100000;        // 64 bytes a path
constexpr uint32_t kDirectories = 0x83200000;  // the directory records, 0x1000 bytes each
constexpr uint32_t kReaderTable = velra::game::streaming::kFileReaderTable;
constexpr uint32_t kReaderCode = 0x82A79600;  // three counting slots, 16 bytes apart
constexpr uint32_t kDiscDevice = 0x83180000, kCacheDevice = 0x83180100;  // interface tables
constexpr uint32_t kDiscCode = kCodeBase + 0x6000, kCacheCode = kCodeBase + 0x6100;  // routines
constexpr uint32_t kTickerEntry = kCodeBase + 0x6200;
constexpr uint32_t kGuestCallEntry = kCodeBase + 0x6300;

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
    prepare_file_layer(ctx, base);
    install_reader();
    put_string(velra::game::streaming::kDirectoryMagic, "DIR");
    install_devices();
    ticker_ = std::make_unique<IoTicker>(kernel, fake_routine(), kTickerEntry);
    fake(kGuestCallEntry, [this](PPCContext& c, uint8_t* b) { guest_body_(c, b); });
  }
  void TearDown() override {
    ticker_.reset();
    game::set_unbuilt_observer({});
    orun::vfs::FileSystem::Global().Reset({});
    std::error_code ec;
    fs::remove_all(root_, ec);
    GameTest::TearDown();
  }

  // Entry i: archive number 20 + i, directory record kDirectories + 0x1000 i, disc path
  // game:\arc<i>.bin and, when cached, cache:\arc<i>.bin. The data archive
  // table gets the same numbers and cache words.
  void set_entry(uint32_t i, bool cached) {
    const uint32_t disc = kPaths + 128 * i, copy = disc + 64;
    put_string(disc, "game:\\arc" + std::to_string(i) + ".bin");
    put_string(copy, "cache:\\arc" + std::to_string(i) + ".bin");
    for (const uint32_t table : {ac::kCacheArchiveTable, ac::kDataArchiveTable}) {
      const uint32_t at = table + 28 * i;
      put_u32(at, 20 + i);
      put_u32(at + 4, kDirectories + 0x1000 * i);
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
  // A disc archive of `size` bytes whose byte k is (k * 7 + i) & 0xFF, after
  // the 12 bytes of an empty directory.
  void make_disc(uint32_t i, uint32_t size) {
    std::vector<uint8_t> bytes(size);
    for (uint32_t k = 0; k < size; ++k) bytes[k] = static_cast<uint8_t>(k * 7 + i);
    const std::vector<uint8_t> header = directory_file(base, {});
    std::copy_n(header.begin(), std::min<size_t>(header.size(), size), bytes.begin());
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

  // Runs body on a guest thread of the test's kernel and waits for it to end.
  // The library's locks are critical sections of the kernel whose threads
  // take them: a thread of another kernel (the test's own thread is one of
  // the global kernel) could leave one without waking the ticker's thread
  // waiting for it, so every caller is a thread of this kernel.
  void run_on_guest_thread(std::function<void(PPCContext&, uint8_t*)> body) {
    guest_body_ = std::move(body);
    const uint32_t thread = kernel.CreateThread(0, kGuestCallEntry, 0, 0);
    ASSERT_NE(thread, 0u);
    // The body runs over the fixture: the test never goes on while it runs.
    join_guest_thread(kernel, thread, "a guest thread of the test");
  }
  // The cache's start-up over block kBlock, on a guest thread.
  void start_up() {
    run_on_guest_thread([](PPCContext& c, uint8_t* b) {
      c.r3 = kBlock;
      sub_826AFCC0(c, b);
    });
  }

  // The worker state of the block, asked on a guest thread (the worker's
  // thread is one of this kernel's).
  int32_t worker_state() {
    int32_t state = 0;
    run_on_guest_thread([&](PPCContext& c, uint8_t* b) {
      c.r3 = kBlock;
      sub_826B0488(c, b);
      state = static_cast<int32_t>(guest::r32(c.r3));
    });
    return state;
  }
  // A thread of this kernel made through the platform's thread creation:
  // stack size, entry; its handle.
  uint32_t create_thread(uint32_t stack, uint32_t entry) {
    uint32_t handle = 0;
    run_on_guest_thread([&](PPCContext& c, uint8_t* b) {
      c.r3 = 0, c.r4 = stack, c.r5 = entry, c.r6 = 0, c.r7 = 0, c.r8 = 0;
      sub_82782608(c, b);
      handle = guest::r32(c.r3);
    });
    return handle;
  }
  // Polls the worker state of the block until it is not 1 (10 s at most).
  int32_t wait_for_worker() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      const int32_t state = worker_state();
      if (state != 1 || std::chrono::steady_clock::now() > deadline) return state;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  orun::KernelState kernel{memory};
  fs::path root_;
  orun::HostMutex mutex;
  std::vector<uint32_t> mounted_paths;  // path word of each file the library opened
  std::vector<uint32_t> disc_opens;     // archive index of each library open of a disc file
  std::vector<uint32_t> refused_opens;  // archive indexes the library does not open
  uint32_t spoilt_opens = 0;            // the disc serves altered bytes for this many opens
  // The directory a disc archive the test has not made reads as.
  std::vector<uint8_t> missing_directory;
  std::atomic<int> takes{0}, give_backs{0}, releases{0};
  TestDisc disc, cache_disc;
  // Sectors the disc device has read of each disc file opened, in order.
  std::vector<uint32_t> sectors_requested() const { return disc.sectors_read(); }
  void clear_sectors_requested() { disc.clear_opened(); }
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
  std::unique_ptr<IoTicker> ticker_;
  std::function<void(PPCContext&, uint8_t*)> guest_body_;  // of run_on_guest_thread()

  FakeRoutine fake_routine() {
    return [this](uint32_t address, std::function<void(PPCContext&, uint8_t*)> fn) {
      fake(address, std::move(fn));
    };
  }
  // The archive index of a path "\\arc<i>.bin".
  static uint32_t archive_index(const std::string& path) {
    return static_cast<uint32_t>(std::stoul(path.substr(path.find("arc") + 3)));
  }
  void install_devices() {
    missing_directory = directory_file(base, {});
    disc.source = [this](const std::string& path) -> std::optional<std::vector<uint8_t>> {
      std::lock_guard lock(mutex);
      const uint32_t i = archive_index(path);
      mounted_paths.push_back(kPaths + 128 * i);
      disc_opens.push_back(i);
      if (std::find(refused_opens.begin(), refused_opens.end(), i) != refused_opens.end()) {
        return std::nullopt;
      }
      if (disc_data[i].empty()) return missing_directory;
      std::vector<uint8_t> bytes = disc_data[i];
      if (spoilt_opens > 0) {
        --spoilt_opens;
        for (auto& byte : bytes) byte ^= 0x5A;
      }
      return bytes;
    };
    cache_disc.source = [this](const std::string& path) -> std::optional<std::vector<uint8_t>> {
      std::lock_guard lock(mutex);
      const uint32_t i = archive_index(path);
      mounted_paths.push_back(kPaths + 128 * i + 64);
      if (!fs::exists(copy_file(i))) return std::nullopt;
      return read_file(copy_file(i));
    };
    disc.install(ctx, base, fake_routine(), "game", kDiscDevice, kDiscDevice + 0x80, kDiscCode);
    cache_disc.install(ctx, base, fake_routine(), "cache", kCacheDevice, kCacheDevice + 0x80,
                       kCacheCode);
  }
  // The library's file-reader slots, the worker's takes (data acquired),
  // give-backs (free space committed) and releases counted.
  void install_reader() {
    put_u32(kReaderTable + 12, kReaderCode);
    put_u32(kReaderTable + 24, kReaderCode + 0x10);
    put_u32(kReaderTable + 32, kReaderCode + 0x20);
    fake(kReaderCode, [this](PPCContext& c, uint8_t* b) {
      ++releases;
      sub_829A8238(c, b);
    });
    fake(kReaderCode + 0x10, [this](PPCContext& c, uint8_t* b) {
      if (guest::r32(c.r4) == 1) ++takes;
      sub_829A84A8(c, b);
    });
    fake(kReaderCode + 0x20, [this](PPCContext& c, uint8_t* b) {
      if (guest::r32(c.r4) == 0) ++give_backs;
      sub_829A84E8(c, b);
    });
  }
};

}  // namespace velra::test
