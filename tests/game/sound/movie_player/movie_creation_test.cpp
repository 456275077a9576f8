// Creation of a movie handle: the work area carved to exactly the work-size
// query's figure for every kind and side-data mode, the handle's fields as
// creation leaves them, the free-slot rule, the failures that destroy the
// half-built handle and those that never touch the slot, and the reset of
// the picture tables.
#include <string>

#include "movie_module_fixture.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/stream_layer/stream_readers.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/video_decoder/decoder_library_records.h"
#include "sound/video_decoder/error_records.h"
#include "sound/video_decoder/player_arena_records.h"
#include "sound/video_decoder/record_pools.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using H = MovieHandle;
using P = MovieCreateParams;
using T = PlayerTemplates;
using C = DecoderInstanceConfig;
namespace bo = game::streaming;
namespace vd = game::video_decoder;
namespace sl = game::stream_layer;

// The installation of an error record's callback (record, callback, user word).
constexpr uint32_t kHeaderLength = 1500;
constexpr uint32_t kClassList = 0x83E02000,
                   kThirdStreamClass = 0x83E02100;  // the template's file-reader header
// Work areas 16 MB apart, each 4 bytes past a multiple of 128 so that every
// rounding the creation makes uses its spare bytes.
constexpr uint32_t work_area(uint32_t n) { return 0x50000004 + 0x01000000 * n; }

class MovieCreationTest : public MovieModuleTest {
 protected:
  void SetUp() override {
    MovieModuleTest::SetUp();
    sub_829B0430(ctx, base);  // the library's global lock
    // Eight free player arenas, chunk information records and settings
    // entries.
    sub_829D0FB0(ctx, base);
    sub_829D1608(ctx, base);
    sub_829DBB30(ctx, base);
    // The stream layer's first range of readers is the whole reader pool.
    put_u32(sl::kFirstRangeStart, 0);
    put_u32(sl::kFirstRangeCount, sl::kReaderCount);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      neighbours.push_back({address, guest::r32(c.r3), guest::r32(c.r4)});
    });
    // Each kind's template carries its kind in word +48.
    for (uint32_t kind : {1u, 2u, 3u}) {
      const uint32_t record = T::kAddress + (kind == 1   ? T::kKind1
                                             : kind == 2 ? T::kKind2
                                                         : T::kKind3);
      put_u32(record + 48, 0x7E000000 + kind);
      put_u32(record + C::kComponentTables, kClassList);
    }
    // The movies' class list names the third-stream consumer alone (a class
    // without code), so the graph has the input slot the memory source is
    // attached to.
    put_u32(kClassList + 4 * 8, kThirdStreamClass);
    put_u32(T::kAddress + T::kHeaderLength, kHeaderLength);
    game_params();
  }

  // Gives the parameters the work area n of the size the query asks for
  // (less `short_by`) and creates a handle.
  uint32_t create(uint32_t n, uint32_t short_by = 0) {
    const uint32_t size = run(sub_829BFD00, kParams);
    param(P::kWorkMemory, work_area(n));
    param(P::kWorkSize, size - short_by);
    return run(sub_829C0738, kParams);
  }
  int32_t last_error() const {
    return static_cast<int32_t>(u32(module_word(MovieModuleBlock::kLastError)));
  }

  // Every player arena in use (true) or all free.
  void arenas_taken(bool taken) {
    for (uint32_t i = 0; i < vd::kArenaPool.slots; ++i) {
      put_u32(vd::kArenaPool.record(i) + vd::PlayerArena::kInUse, taken ? 1 : 0);
    }
  }
};

TEST_F(MovieCreationTest, EveryKindCarvesExactlyTheWorkSizeAndTheHandleGetsItsFields) {
  struct Case {
    uint32_t kind, side_mode, work_size, blocks, slot1, slot2, header;
  } cases[] = {
      // The game's parameters, with the 128 KB side-data block.
      {1, 0, 15819511, 17, 1968128, 24012, kHeaderLength},
      {1, 2, 15819511 - 0x20000, 16, 1968128, 24012, kHeaderLength},
      // No sound buffers; kind 2 has no elementary-stream slots and a
      // 2,048-byte file-reader header, kind 3 no audio slot.
      {2, 0, 15819511 - 0x20000 + 0x20000 - 1968128 - 24012 - 24332 - 33216, 15, 0, 0, 2048},
      {3, 2, 15819511 - 0x20000 - 24012 - 24332 - 33216, 14, 1968128, 0, kHeaderLength},
  };
  for (uint32_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(n);
    param(P::kLayoutMode, c.kind);
    param(P::kSourceKind, c.side_mode);
    ASSERT_EQ(run(sub_829BFD00, kParams), c.work_size);
    const uint32_t h = create(n);
    ASSERT_EQ(h, movie_handle(n));
    // Every byte of the work area is carved, none more.
    EXPECT_EQ(u32(h + H::kArenaUsed), c.work_size);
    EXPECT_EQ(u32(h + H::kArenaNext), work_area(n) + c.work_size);
    EXPECT_EQ(u32(h + H::kBlockCount), c.blocks);

    EXPECT_EQ(u32(h + H::kInUse), 1u);
    EXPECT_EQ(u32(h + H::kState), 0u);
    EXPECT_EQ(u32(h + H::kMovieKind), c.kind);
    EXPECT_EQ(u32(h + H::kReadBufferSize), 3932160u);
    EXPECT_EQ(u32(h + H::kWord76), c.side_mode);
    EXPECT_EQ(u32(h + H::kOutputMode), c.side_mode);
    EXPECT_EQ(u32(h + H::kCreated), 1u);
    EXPECT_EQ(u32(h + H::kSkipGuard), 1u);
    EXPECT_EQ(u32(h + H::kOption5), 1u);
    EXPECT_EQ(u32(h + H::kOption6), 1u);
    EXPECT_EQ(u32(h + H::kEndMark), 0xFFFFFFFFu);
    // The stream-layer reader is the next one of the pool, taken.
    EXPECT_EQ(u32(h + H::kReader), sl::reader_address(n));
    EXPECT_EQ(sl::reader_at(base, sl::reader_address(n)).in_use, 1u);
    // Each handle takes the next free arena, over its own arena block.
    const uint32_t arena = u32(h + H::kPlayerArena);
    EXPECT_EQ(arena, vd::kArenaPool.record(n));
    EXPECT_EQ(u32(arena + vd::PlayerArena::kBlockAddress), u32(h + H::kArenaBlock));
    EXPECT_EQ(u32(arena + vd::PlayerArena::kChunkInfo), vd::kChunkInfoPool.record(n));
    EXPECT_EQ(u32(h + H::kArenaBlockSize), 8223u);
    EXPECT_EQ(u32(h + H::kNameCapacity), 256u);
    EXPECT_EQ(u32(h + H::kUserDataSize), 2048u);
    EXPECT_EQ(u32(h + H::kUserDataBuffer), 64u);
    EXPECT_NE(u32(h + H::kFileReader), 0u);
    EXPECT_NE(u32(h + H::kBufferObject), 0u);
    EXPECT_NE(u32(h + H::kFileQueue), 0u);
    EXPECT_EQ(u32(h + H::kSourceSize), c.side_mode == 0 ? 0x20000u : 0u);
    EXPECT_EQ(u32(h + H::kSourceBuffer) != 0, c.side_mode == 0);
    // The side-data block is the last one carved, the arena block before it.
    if (c.side_mode == 0) {
      EXPECT_EQ(u32(h + H::kSourceBuffer), work_area(n) + c.work_size - 0x20000);
    }

    // The read buffer follows block A, rounded up to 64, and its reader
    // keeps the header length past the ring.
    const uint32_t block_a = work_area(n) + c.slot1 + c.slot2 + 128;
    EXPECT_EQ(u32(h + H::kReaderWords), (block_a + 63) & ~63u);
    EXPECT_EQ(u32(h + H::kReaderWords + 4), 3932160u - c.header);
    EXPECT_EQ(u32(h + H::kReaderWords + 8), c.header);

    // The player is built from the kind's template with the slot memory,
    // the two elementary-stream areas and its own block filled in.
    const uint32_t player = u32(h + H::kInstance);
    ASSERT_NE(player, 0u);
    EXPECT_EQ(u32(player + 48), 0x7E000000 + c.kind);
    EXPECT_EQ(u32(player + C::kSizeWord), work_area(n) + 124);  // block A rounded to 128
    EXPECT_EQ(u32(player + C::kAreaSizes), 0u);
    EXPECT_EQ(u32(player + C::kAreaSizes + 4), c.slot1);
    EXPECT_EQ(u32(player + C::kAreaSizes + 8), c.slot2);
    EXPECT_EQ(u32(player + C::kWorkSize), 16384u);
    EXPECT_EQ(player, (u32(player + C::kWorkArea) + 31) & ~31u);
    // The sound buffers exist for kind 1 only.
    EXPECT_EQ(u32(T::kAddress + T::kSoundBufferA) != 0, c.kind == 1);
    EXPECT_EQ(u32(T::kAddress + T::kSoundBufferB) != 0, c.kind == 1);
  }
  const uint32_t video = T::kAddress + T::kVideoMemory;
  EXPECT_EQ(u32(video + 8), 1280u);
  EXPECT_EQ(u32(video + 12), 720u);
  EXPECT_EQ(u32(video + 28), 5u);
}

TEST_F(MovieCreationTest, ANinthHandleIsRefusedAndTheFirstFreeSlotIsTakenFirst) {
  for (uint32_t i = 0; i < kHandleCount; ++i) put_u32(movie_handle(i) + H::kInUse, 1);
  put_u32(module_word(MovieModuleBlock::kLastError), 0);
  EXPECT_EQ(create(0), 0u);
  EXPECT_EQ(last_error(), -11);
  EXPECT_EQ(hook_texts.size(), 1u);

  // Only the word 1 is live: slot 3 holding 2 is free and taken before 6.
  put_u32(movie_handle(3) + H::kInUse, 2);
  put_u32(movie_handle(6) + H::kInUse, 0);
  EXPECT_EQ(create(0), movie_handle(3));
  EXPECT_EQ(u32(movie_handle(6) + H::kInUse), 0u);
  EXPECT_EQ(create(1), movie_handle(6));
  put_u32(module_word(MovieModuleBlock::kLastError), 0);
  EXPECT_EQ(create(2), 0u);
  EXPECT_EQ(last_error(), -11);
}

// A player just built is in state 1, so it always passes the check its
// error callback's installation makes: the callback goes onto the player's
// own error record with the handle as its user word.
TEST_F(MovieCreationTest, ALaterFailureDestroysTheHandleAndTheSlotIsReusable) {
  struct Case {
    const char* name;
    uint32_t short_by, readers;  // free stream-layer readers
    bool arenas_taken, registry_full;
    int32_t error;  // last error afterwards, 0 = unchanged
  } cases[] = {
      {"player not built", 0, sl::kReaderCount, false, true, -305},
      {"no stream object", 0, 0, false, false, 0},
      {"no player arena", 0, sl::kReaderCount, true, false, 0},
      {"work area one byte short", 1, sl::kReaderCount, false, false, 0},
  };
  const uint32_t h = movie_handle(0), next = movie_handle(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    guest::fill_guest(base, h, 0xAB, H::kSize);  // a free slot with old contents
    put_u32(next, 0x5A5A5A5A);
    for (uint32_t i = 0; i < kRegistrySize; ++i) {
      put_u32(kInstanceRegistry + 4 * i, c.registry_full ? 0x40700000 : 0);
    }
    put_u32(sl::kFirstRangeCount, c.readers);
    arenas_taken(c.arenas_taken);
    put_u32(module_word(MovieModuleBlock::kLastError), 0);
    put_u32(kModuleErrorRecord + vd::ErrorRecord::kFirstCode, 0);
    neighbours.clear();
    put_u32(game::video_decoder::kCheckedPlayer, 0);
    EXPECT_EQ(create(0, c.short_by), 0u);
    EXPECT_EQ(last_error(), c.error);
    // Destroyed: the record is cleared and its slot free; the next untouched.
    EXPECT_EQ(bytes(h, H::kSize), std::vector<uint8_t>(H::kSize, 0));
    EXPECT_EQ(u32(next), 0x5A5A5A5Au);
    // Every stream-layer reader taken for the handle is free again.
    for (uint32_t i = 0; i < sl::kReaderCount; ++i) {
      EXPECT_EQ(sl::reader_at(base, sl::reader_address(i)).in_use, 0u) << "reader " << i;
    }
    if (!c.registry_full) {
      // The movie player's callback went onto the record of the player last
      // checked (the one built here) before it was destroyed.
      const uint32_t player = u32(game::video_decoder::kCheckedPlayer);
      ASSERT_NE(player, 0u);
      EXPECT_EQ(u32(player + game::movie_player::MoviePlayer::kErrorRecord), kErrorCallback);
      EXPECT_EQ(u32(player + game::movie_player::MoviePlayer::kErrorRecord + 4), h);
      EXPECT_EQ(u32(kModuleErrorRecord + vd::ErrorRecord::kFirstCode), 0u) << "nothing refused";
    }
  }
  for (uint32_t i = 0; i < kRegistrySize; ++i) put_u32(kInstanceRegistry + 4 * i, 0);
  put_u32(sl::kFirstRangeCount, sl::kReaderCount);
  arenas_taken(false);

  // One file-reader object left: the handle's file reader takes it and the
  // side-data reader finds none. That destroys the handle on the spot, and
  // the creation must not publish the cleared record.
  const auto reader_in_use = [&](uint32_t i, uint32_t value) {
    put_u32(bo::kFileReaderPool + i * sizeof(bo::FileReaderObject) + 4, value);
  };
  for (uint32_t i = 0; i < bo::kFileReaderCount; ++i) reader_in_use(i, i == 0 ? 0 : 1);
  EXPECT_EQ(create(0), 0u);
  EXPECT_EQ(bytes(h, H::kSize), std::vector<uint8_t>(H::kSize, 0));
  for (uint32_t i = 0; i < bo::kFileReaderCount; ++i) reader_in_use(i, 0);
  EXPECT_EQ(create(0), h);
}

TEST_F(MovieCreationTest, RefusalsBeforeTheSlotIsTakenLeaveItAsItWas) {
  const uint32_t h = movie_handle(0);
  guest::fill_guest(base, h, 0xAB, H::kSize);
  EXPECT_EQ(run(sub_829C0738, 0), 0u);
  // The check refuses a format code other than 0 and 3; kinds without a
  // template (0 and 4 among them) pass it and are refused next.
  for (auto [kind, format] : {std::pair{1u, 1u}, {0u, 0u}, {4u, 0u}, {0x80000001u, 3u}}) {
    SCOPED_TRACE(kind);
    param(P::kLayoutMode, kind);
    param(P::kAudioMode, format);
    EXPECT_EQ(create(0), 0u);
  }
  EXPECT_EQ(bytes(h, H::kSize), std::vector<uint8_t>(H::kSize, 0xAB));
  EXPECT_EQ(hook_texts.size(), 5u);

  // The set-up alone refuses such a kind before it carves anything.
  guest::fill_guest(base, h, 0, H::kSize);
  param(P::kLayoutMode, 4);
  run(sub_829BF9C8, h, kParams);
  EXPECT_EQ(run(sub_829C0118, h, kParams), 0u);
  EXPECT_EQ(u32(h + H::kBlockCount), 0u);
  EXPECT_EQ(u32(h + H::kArenaUsed), 0u);
}

TEST_F(MovieCreationTest, ThePictureTableResetKeepsTheWordsBetweenItsFields) {
  const uint32_t h = movie_handle(2);
  guest::fill_guest(base, h, 0xCD, H::kSize);
  run(sub_829BC818, h);
  EXPECT_EQ(u32(h + 180), 0xCDCDCDCDu);
  for (uint32_t offset : {184u, 188u, 192u, 420u}) EXPECT_EQ(u32(h + offset), 0u) << offset;
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t entry = h + 196 + 28 * i;
    SCOPED_TRACE(i);
    for (uint32_t offset : {0u, 4u, 16u, 20u}) EXPECT_EQ(u32(entry + offset), 0u);
    EXPECT_EQ(u32(entry + 8), 0xCDCDCDCDu);
    EXPECT_EQ(u32(entry + 12), 0xCDCDCDCDu);
    EXPECT_EQ(u32(entry + 24), 17u);
  }
  EXPECT_EQ(bytes(h + 424, 512), std::vector<uint8_t>(512, 0));
  EXPECT_EQ(u32(h + 936), 0xCDCDCDCDu);
}

}  // namespace
}  // namespace velra::test
