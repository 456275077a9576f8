// The sound bank cache: set-up, streaming files, shared bank pairs and their
// release, with a fake cue engine that makes and destroys banks.
#include <filesystem>
#include <fstream>
#include <random>

#include "core/engine_audio/audio_records.h"
#include "game_test.h"
#include "orun/vfs.h"

namespace velra::test {
namespace {

namespace fs = std::filesystem;
using namespace velra::game::audio;

// Guest addresses the tests lay out by hand. The word at kCache + 4 points to the list's sentinel,
// kBlock is the memory given to the cache's heap, and kTable holds streaming entries of 260 bytes:
// a handle word, then the file name at +4.
constexpr uint32_t kCache = 0x83980390;
constexpr uint32_t kBlock = 0x83300000;
constexpr uint32_t kTable = 0x8397D2D0;
constexpr uint32_t kName = 0x83310000;
constexpr uint32_t kRequest = 0x83320000;
constexpr uint32_t kEngine = 0x83330000, kEngineClass = 0x83330100;
constexpr uint32_t kBankClass = 0x83330200;  // slot 0 and slot 4 destroy
constexpr uint32_t kSupplied = 0x83340000;

class SoundBankCacheTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The random number and the test's name keep the directories of test processes running at the
    // same time apart.
    root_ = fs::temp_directory_path() /
            ("bank_cache_" + std::to_string(std::random_device{}()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "game" / "sound");
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the file system is pointed at it.
    std::ofstream(root_ / "game" / "sound" / "music.xwb", std::ios::binary) << "stream";
    std::ofstream(root_ / "game" / "sound" / "music.xsb", std::ios::binary) << "soundbank-image";
    orun::vfs::FileSystem::Global().Reset({root_ / "game", root_ / "user", root_ / "cache"});
    put_string(0x822A7F9C, "");
    kCueEngine(base) = kEngine;
    put_u32(kEngine, kEngineClass);
    // Slot 7 of the engine's class table makes wave banks and slot 5 makes sound banks. Both are
    // reached through the class pointer in the engine's first word.
    put_u32(kEngineClass + 4 * 7, 0x82A79400);
    put_u32(kEngineClass + 4 * 5, 0x82A79410);
    put_u32(kBankClass + 0, 0x82A79420);
    put_u32(kBankClass + 4 * 4, 0x82A79420);
    // Wave banks are made at 0x83350000 + 0x40 n, sound banks at 0x83360000 + 0x40 n.
    fake(0x82A79400, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t* b) {
           stream_handles.push_back(guest::load_u32(b, static_cast<uint32_t>(c.r4)));
           EXPECT_EQ(guest::load_u16(b, static_cast<uint32_t>(c.r4) + 12), 64u);
           // Both fakes draw on the same counter, so the numbers run on across the two kinds: a
           // first wave bank is 0x83350000 and the sound bank made after it is 0x83360040.
           const uint32_t bank = 0x83350000 + 0x40 * made++;
           guest::store_u32(b, bank, kBankClass);
           guest::store_u32(b, static_cast<uint32_t>(c.r5), bank);
           c.r3 = 0;
         }));
    fake(0x82A79410, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t* b) {
           images.push_back(
               guest::read_cstring(b, static_cast<uint32_t>(c.r4), static_cast<uint32_t>(c.r5)));
           const uint32_t bank = 0x83360000 + 0x40 * made++;
           guest::store_u32(b, bank, kBankClass);
           // The bank is handed out even when sound_bank_result is a failure.
           // FailedAcquiresLeaveNoEntry relies on this to see that a refused sound bank is
           // destroyed as well.
           guest::store_u32(b, static_cast<uint32_t>(c.r8), bank);
           c.r3 = sound_bank_result;
         }));
    fake(0x82A79420, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           destroyed.push_back(static_cast<uint32_t>(c.r3));
         }));
    ctx.r3 = kBlock;
    sub_8274C538(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
  }
  void TearDown() override {
    orun::vfs::FileSystem::Global().Reset({});
    std::error_code ec;
    // With the error_code overload a failed delete does not throw, so the base class is still torn
    // down.
    fs::remove_all(root_, ec);
    GameTest::TearDown();
  }
  uint32_t open_stream(std::string_view name) {
    put_string(kName, name);
    ctx.r3 = kName;
    sub_8274C670(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // Fills the request record: stream name at +0, sound bank path at +256, supplied sound bank at
  // +512 and the two keys at +516 and +520. With 0 as the supplied bank the image is loaded from
  // the path.
  uint32_t acquire(std::string_view stream, uint32_t key1, uint32_t key2, uint32_t supplied = 0,
                   std::string_view sound = "game:\\sound\\music.xsb") {
    put_string(kRequest, stream);
    put_string(kRequest + 256, sound);
    put_u32(kRequest + 512, supplied);
    put_u32(kRequest + 516, key1);
    put_u32(kRequest + 520, key2);
    ctx.r3 = kCache;
    ctx.r4 = kRequest;
    sub_8274C780(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // Gives 0 when the entry is really removed. 0x80004005 covers a pair that still has references,
  // a held one and an unknown one, so the tests also look at the list and at destroyed.
  uint32_t release(uint32_t key1, uint32_t key2) {
    ctx.r3 = kCache;
    ctx.r4 = key1;
    ctx.r5 = key2;
    sub_8274CA68(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  uint32_t entry(uint32_t n) const {  // n-th entry after the sentinel
    // Links are at +20. The walk starts behind the sentinel and gives 0 when the list has fewer
    // than n + 1 entries.
    uint32_t at = u32(u32(kCache + 4) + 20);
    while (n-- && at) at = u32(at + 20);
    return at;
  }
  // Used blocks of the cache's heap, the sentinel included.
  int used_blocks() const {
    int used = 0;
    // A block has a 16-byte header with its size at +0, a used flag at +4 and a last-block flag at
    // +8; the size is rounded up to 16. A size of 20 takes 32 bytes, so the next header is 48
    // bytes on.
    for (uint32_t at = kBlock;; at += 16 + ((u32(at) + 15) & ~15u)) {
      used += u32(at + 4) == 1;
      if (u32(at + 8)) break;
    }
    return used;
  }

  fs::path root_;
  uint32_t made = 0;
  uint32_t sound_bank_result = 0;
  std::vector<uint32_t> stream_handles, destroyed;
  std::vector<std::string> images;
};

TEST_F(SoundBankCacheTest, SetUpOnceWithASentinelAndAnEmptyTable) {
  EXPECT_EQ(u32(0x8398A418), kCache);
  const uint32_t sentinel = u32(kCache + 4);
  EXPECT_EQ(sentinel, kBlock + 16);
  EXPECT_EQ(u32(sentinel), 0x823E96E4u);
  EXPECT_EQ(u32(sentinel + 4), 0xFFFFFFFFu);
  EXPECT_EQ(u32(kTable + 260 * 47), 0u);
  // A second set-up with a different block must be refused and must leave the first sentinel in
  // place, or entries already listed would be lost.
  ctx.r3 = kBlock + 0x1000;
  sub_8274C538(ctx, base);
  EXPECT_EQ(ctx.r3, 0x80004005u);
  EXPECT_EQ(u32(kCache + 4), sentinel);
}

TEST_F(SoundBankCacheTest, StreamingFilesOpenOnceByName) {
  EXPECT_EQ(open_stream("game:\\sound\\music.xwb"), 0u);
  const uint32_t handle = u32(kTable);
  EXPECT_NE(handle, 0u);
  EXPECT_EQ(guest::read_cstring(base, kTable + 4), "game:\\sound\\music.xwb");
  EXPECT_EQ(open_stream("game:\\sound\\music.xwb"), 0x80004005u);
  EXPECT_EQ(u32(kTable), handle);
  EXPECT_EQ(u32(kTable + 260), 0u);
  EXPECT_EQ(open_stream("game:\\sound\\missing.xwb"), 0x80004005u);
  EXPECT_EQ(u32(kTable + 260), 0u) << "a file that cannot be opened leaves the entry free";
}

TEST_F(SoundBankCacheTest, APairIsLoadedOnceAndDestroyedWithItsLastReference) {
  ASSERT_EQ(open_stream("game:\\sound\\music.xwb"), 0u);
  EXPECT_EQ(acquire("game:\\sound\\music.xwb", 2, 5), 0u);
  // The pair is found by its keys before the names matter, so a useless stream name still succeeds
  // and raises the count at +12 to 2.
  EXPECT_EQ(acquire("not even looked at", 2, 5), 0u);
  const uint32_t e = entry(0);
  ASSERT_NE(e, 0u);
  EXPECT_EQ(entry(1), 0u) << "one entry for the pair";
  EXPECT_EQ(u32(e + 12), 2u);
  EXPECT_EQ(stream_handles, std::vector<uint32_t>{u32(kTable)});
  EXPECT_EQ(images, std::vector<std::string>{"soundbank-image"});
  // The word at +40 is non-zero when the cache loaded the image itself; it stays 0 for a supplied
  // sound bank.
  EXPECT_NE(u32(e + 40), 0u);
  const uint32_t wave = u32(e + 32), sound = u32(e + 36);

  EXPECT_EQ(release(2, 5), 0x80004005u);
  EXPECT_TRUE(destroyed.empty());
  EXPECT_EQ(release(2, 5), 0u);
  // The order matters here: the sound bank is destroyed before the wave bank.
  EXPECT_EQ(destroyed, (std::vector<uint32_t>{sound, wave}));
  EXPECT_EQ(entry(0), 0u);
  EXPECT_EQ(used_blocks(), 1);
  EXPECT_EQ(release(2, 5), 0x80004005u) << "gone";
}

TEST_F(SoundBankCacheTest, ASuppliedSoundBankIsNeitherLoadedNorDestroyed) {
  ASSERT_EQ(open_stream("game:\\sound\\music.xwb"), 0u);
  EXPECT_EQ(acquire("game:\\sound\\music.xwb", 1, 1, kSupplied), 0u);
  const uint32_t e = entry(0);
  EXPECT_EQ(u32(e + 36), kSupplied);
  EXPECT_EQ(u32(e + 40), 0u);
  EXPECT_TRUE(images.empty());
  const uint32_t wave = u32(e + 32);
  EXPECT_EQ(release(1, 1), 0u);
  EXPECT_EQ(destroyed, std::vector<uint32_t>{wave});
}

TEST_F(SoundBankCacheTest, FailedAcquiresLeaveNoEntry) {
  ASSERT_EQ(open_stream("game:\\sound\\music.xwb"), 0u);
  // The stream name is not in the table, so this attempt fails before a bank is made and adds
  // nothing to destroyed.
  EXPECT_EQ(acquire("game:\\sound\\other.xwb", 1, 2), 0x80004005u) << "not a streaming file";
  EXPECT_EQ(acquire("game:\\sound\\music.xwb", 1, 2, 0, "game:\\sound\\none.xsb"), 0x80004005u);
  sound_bank_result = 0x80004005;
  EXPECT_EQ(acquire("game:\\sound\\music.xwb", 1, 2), 0x80004005u);
  EXPECT_EQ(entry(0), 0u);
  EXPECT_EQ(used_blocks(), 1);
  EXPECT_EQ(destroyed.size(), 3u)
      << "the missing image's wave bank; the refused sound bank and its wave bank";
}

TEST_F(SoundBankCacheTest, HeldOrUnknownEntriesAreNotReleased) {
  ASSERT_EQ(open_stream("game:\\sound\\music.xwb"), 0u);
  EXPECT_EQ(acquire("game:\\sound\\music.xwb", 3, 4, kSupplied), 0u);
  // A non-zero word at +16 holds the entry: its single reference is released below, yet the entry
  // and its banks stay.
  put_u32(entry(0) + 16, 1);
  EXPECT_EQ(release(3, 4), 0x80004005u);
  // The keys are ordered, so (4, 3) is not the pair (3, 4).
  EXPECT_EQ(release(4, 3), 0x80004005u);
  EXPECT_NE(entry(0), 0u);
  EXPECT_TRUE(destroyed.empty());
}

TEST_F(SoundBankCacheTest, TheHeapHoldsNineEntries) {
  ASSERT_EQ(open_stream("game:\\sound\\music.xwb"), 0u);
  // Nine entries and the sentinel fill the heap. The supplied sound bank keeps image loading out
  // of the test.
  for (uint32_t k = 0; k < 9; ++k)
    EXPECT_EQ(acquire("game:\\sound\\music.xwb", 10, k, kSupplied), 0u) << k;
  EXPECT_EQ(acquire("game:\\sound\\music.xwb", 10, 9, kSupplied), 0x80004005u);
  EXPECT_EQ(release(10, 4), 0u);
  EXPECT_EQ(acquire("game:\\sound\\music.xwb", 10, 9, kSupplied), 0u)
      << "a released entry's room is reused";
  // Eight entries remain after the release, so the new one has index 8; its second key, at +8, is
  // 9.
  EXPECT_EQ(u32(entry(8) + 8), 9u) << "appended at the tail";
}

}  // namespace
}  // namespace velra::test
