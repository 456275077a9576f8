// StreamSlotTest: GameTest with a player object whose stream slots the tests
// set up, the library's ring readers and memory interface objects ready
// (their pools, the file-system lock and the interface tables of the image),
// and the video decoder's services the slot routines reach played by the
// fixture where they are least forms: the player check (state word not 0),
// the error recorder (every (player, code) kept, the code answered) and the
// node presence test (the node's class word).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/stream_layer/data_sources.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/video_decoder/stream_slots.h"

namespace velra::test {

class StreamSlotTest : public GameTest {
 protected:
  using MP = game::movie_player::MoviePlayer;
  using Slot = game::movie_player::StreamSlot;
  using Setup = game::movie_player::DecoderInstanceConfig;
  static constexpr uint32_t kPlayer = 0x40100000;
  static constexpr uint32_t kSetup = 0x40200000;
  static constexpr uint32_t kBlock = 0x40300000;  // the slot memory block
  static constexpr uint32_t kDefaultRecord = 0x83DEEFFC;
  static constexpr uint32_t kPlayerRecord = 2552;

  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      const uint32_t r3 = guest::r32(c.r3);
      switch (address) {
        case 0x829D09F8:
          c.r3 = r3 != 0 && guest::load_u32(b, r3 + MP::kState) != 0 ? 0 : guest::sign_extend(-1);
          return;
        case 0x829D0B90:
          if (guest::r32(c.r4) != 0) errors.emplace_back(r3, guest::r32(c.r4));
          c.r3 = c.r4;
          return;
        case 0x829D17E0:
          c.r3 = guest::load_u32(b, game::movie_player::component_address(r3, guest::r32(c.r4)) +
                                        game::movie_player::PlayerNode::kTable) != 0
                     ? 1
                     : 0;
          return;
        default: return;
      }
    });
    sub_829B5250(ctx, base);  // the file-system lock
    sub_829A8180(ctx, base);  // the ring reader pool
    const uint32_t ring[] = {0x829A8238, 0x829A82C0, 0x829A83B0, 0x829A84A8,
                             0x829A8520, 0x829A84E8, 0x829A83E8};
    for (uint32_t i = 0; i < 7; ++i)
      put_u32(game::streaming::kFileReaderTable + 12 + 4 * i, ring[i]);
    const std::pair<uint32_t, uint32_t> source[] = {{12, 0x829B3AA0}, {16, 0x829B3B28},
                                                    {24, 0x829B3D50}, {28, 0x829B3F00},
                                                    {32, 0x829B3E48}, {36, 0x829B3C98}};
    for (const auto& [entry, routine] : source) {
      put_u32(game::stream_layer::kMemorySourceTable + entry, routine);
    }
    put_u32(kPlayer + MP::kState, 1);
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  uint32_t call(PPCFunc* fn, std::initializer_list<uint64_t> args) {
    uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7};
    size_t i = 0;
    for (const uint64_t a : args) *regs[i++] = a;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
  static constexpr uint32_t slot(uint32_t n) {
    return game::movie_player::channel_address(kPlayer, n);
  }
  int32_t s32(uint32_t a) const { return static_cast<int32_t>(u32(a)); }

  // A set-up record over kBlock with these eight area sizes and granule.
  void setup_record(std::vector<uint32_t> sizes, uint32_t granule = 0) {
    put_u32(kSetup + Setup::kSizeWord, kBlock);
    sizes.resize(8);
    for (uint32_t i = 0; i < 8; ++i) put_u32(kSetup + Setup::kAreaSizes + 4 * i, sizes[i]);
    put_u32(kSetup + Setup::kSourceGranule, granule);
  }
  uint32_t set_up_slots() { return call(sub_829D3080, {kPlayer, slot(0), kSetup}); }

  // The first code the record of a player (0: the default record) holds,
  // whether the recorder is played by the fixture or is the library's own.
  uint32_t first_code(uint32_t player) const {
    for (const auto& [p, code] : errors) {
      if (p == player) return code;
    }
    return u32((player != 0 ? player + kPlayerRecord : kDefaultRecord) + 8);
  }

  // Forgets the codes recorded so far, in the fixture and in both records.
  void clear_codes() {
    errors.clear();
    put_u32(kDefaultRecord + 8, 0);
    put_u32(kPlayer + kPlayerRecord + 8, 0);
  }
  // No code recorded for the default record nor for the player.
  bool no_codes() const { return first_code(0) == 0 && first_code(kPlayer) == 0; }

  std::vector<std::pair<uint32_t, uint32_t>> errors;  // (player, code)
};

}  // namespace velra::test
