// Destruction of a movie handle: each object the handle holds released once
// in its order with the server suspended around the stop, the blocks given
// back, the record cleared, a second destruction that releases nothing, and
// the leak report.
#include <string>

#include "movie_module_fixture.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/track_records.h"
#include "sound/video_decoder/player_arena_records.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using H = MovieHandle;

constexpr uint32_t kHandle = movie_handle(5);
constexpr uint32_t kFileReader = 0x40400000, kBufferObject = 0x40400100, kMemoryReader = 0x40400200;
constexpr uint32_t kTable = 0x40401000;  // one interface table per object, +0x40 apart
constexpr uint32_t kRelease = 0x82A70200;
constexpr uint32_t kReleaseHook = 0x82A70300;
constexpr uint32_t kTrackKind = 0x40402000, kTrackStopFn = 0x82A70400;
constexpr uint32_t kStreamReader = 0x83DD6AA0 + 104 * 3;  // a StreamReader of the pool
constexpr uint32_t kArena = 0x40403000;                   // the handle's player arena
constexpr uint32_t kInstance = 0x40404000;  // its decoder instance, registered in entry 2
constexpr uint32_t kRegistryEntry = kInstanceRegistry + 4 * 2;

class MovieDestructionTest : public MovieModuleTest {
 protected:
  void SetUp() override {
    MovieModuleTest::SetUp();
    sub_829B0430(ctx, base);  // the library's global lock, which the reader takes
    const uint32_t objects[] = {kFileReader, kBufferObject, kMemoryReader};
    for (uint32_t i = 0; i < 3; ++i) {
      put_u32(objects[i], kTable + 0x40 * i);
      put_u32(kTable + 0x40 * i + 12, kRelease + 4 * i);
      fake(kRelease + 4 * i, [this, i](PPCContext& c, uint8_t*) {
        const char* names[] = {"file reader ", "buffer object ", "memory reader "};
        note(names[i] + std::to_string(guest::r32(c.r3) & 0xFFF));
      });
    }
    fake(kReleaseHook, [this](PPCContext& c, uint8_t*) {
      note("block " + std::to_string(guest::r32(c.r4) - 0x40500000));
    });
    put_u32(module_word(MovieModuleBlock::kReleaseHook), kReleaseHook);
    // A track kind for both slots whose stop names the slot it stops.
    put_u32(kTrackKind + 4 * kTrackStop, kTrackStopFn);
    for (uint32_t kind = 0; kind < kTrackKindCount; ++kind) {
      put_u32(kTrackKindTable + TrackKindEntry::kSize * kind, kTrackKind);
    }
    // The stop stops both tracks with the server suspended; the closing of
    // the slots later stops them again.
    fake(kTrackStopFn, [this](PPCContext& c, uint8_t*) {
      const bool suspended = u32(module_word(MovieModuleBlock::kSuspend)) == 1;
      note("slot " + std::to_string(guest::r32(c.r3) - kHandle) + (suspended ? " suspended" : ""));
    });
  }
  // A live handle holding every object and two blocks from the hooks.
  void fill_handle() {
    put_u32(kHandle + H::kInUse, 1);
    put_u32(kHandle + H::kPlayerArena, kArena);
    put_u32(kArena + game::video_decoder::PlayerArena::kInUse, 1);
    arena_gone = false;
    put_u32(kHandle + H::kReader, kStreamReader);
    put_u8(kStreamReader, 1);  // in use until its destruction clears the record
    reader_gone = false;
    put_u32(kHandle + H::kFileReader, kFileReader);
    put_u32(kHandle + H::kBufferObject, kBufferObject);
    put_u32(kHandle + H::kMemoryReader, kMemoryReader);
    put_u32(kHandle + H::kInstance, kInstance);
    put_u32(kInstance + MoviePlayer::kState, 1);
    put_u32(kRegistryEntry, kInstance);
    instance_gone = false;
    put_u32(kHandle + H::kBlockCount, 2);
    put_u32(kHandle + H::kBlocks, 0x40500010);
    put_u32(kHandle + H::kBlocks + 4, 0x40500020);
    put_u32(kHandle + 1376, 0xABCD);  // the last word of the record
    for (uint32_t kind = 0; kind < kTrackKindCount; ++kind) {
      const uint32_t slot = track_slot(kHandle, kind);
      put_u32(slot + AudioOutputSlot::kOpen, 1);
      put_u32(slot + AudioOutputSlot::kKind, kind);
      put_u32(slot + AudioOutputSlot::kInterface, kTrackKind);
      put_u32(slot + AudioOutputSlot::kTrack, slot);  // the track object names its slot
    }
  }
  void destroy() { run(sub_829C0700, kHandle); }
  // Records an event, after "video output" when the player arena has been
  // freed, "reader" when the StreamReader's record has been cleared and
  // "instance" when the decoder instance has been closed (its registry entry
  // freed) since the event before.
  void note(const std::string& event) {
    if (!arena_gone && u32(kArena + game::video_decoder::PlayerArena::kInUse) == 0) {
      arena_gone = true;
      events.push_back("video output");
    }
    if (!reader_gone && u8(kStreamReader) == 0) {
      reader_gone = true;
      events.push_back("reader");
    }
    if (!instance_gone && u32(kRegistryEntry) == 0) {
      instance_gone = true;
      events.push_back("instance");
    }
    events.push_back(event);
  }

  std::vector<std::string> events;
  bool reader_gone = true, arena_gone = true, instance_gone = true;
};

TEST_F(MovieDestructionTest, EachObjectIsReleasedOnceAndASecondDestructionReleasesNothing) {
  fill_handle();
  destroy();
  EXPECT_EQ(events, (std::vector<std::string>{"slot 1228 suspended", "slot 1264 suspended",
                                              "memory reader 512", "video output", "reader",
                                              "file reader 0", "buffer object 256", "instance",
                                              "slot 1228", "slot 1264", "block 32", "block 16"}));
  EXPECT_EQ(bytes(kHandle, H::kSize), std::vector<uint8_t>(H::kSize, 0));
  EXPECT_EQ(reported("leak"), 0u);

  // With every word cleared the stop has no player to stop, and nothing is
  // released again.
  events.clear();
  put_u32(kArena + game::video_decoder::PlayerArena::kInUse, 1);
  put_u32(kRegistryEntry, kInstance);
  destroy();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(u32(kArena + game::video_decoder::PlayerArena::kInUse), 1u);
  EXPECT_EQ(u32(kRegistryEntry), kInstance);
  EXPECT_EQ(bytes(kHandle, H::kSize), std::vector<uint8_t>(H::kSize, 0));
  EXPECT_EQ(u32(module_word(MovieModuleBlock::kSuspend)), 0u) << "the server resumed";
}

TEST_F(MovieDestructionTest, ACountLeftOverIsReportedAndTheRecordClearedAllTheSame) {
  fill_handle();
  put_u32(kHandle + H::kBlockCount, 3);  // one more than the table holds
  destroy();
  EXPECT_EQ(reported("leak"), 1u);
  EXPECT_EQ(bytes(kHandle, H::kSize), std::vector<uint8_t>(H::kSize, 0));

  events.clear();
  run(sub_829C05E0, 0);
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace velra::test
