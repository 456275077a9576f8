// PlayerNodeTest: HandleTest (one live stream handle with its audio stream
// and format record, the global lock up) with a player object whose nodes
// are wired the way the graph wires a demultiplexed movie, and the graph,
// error and parked-handle routines that are still least forms answered by
// their rules: node and slot flags, the validity check, the error recorder
// (each recording kept), the parked handle word.
#pragma once

#include <utility>
#include <vector>

#include "sound/streaming/stream_handle_fixture.h"
#include "sound/video_decoder/audio_node_records.h"

namespace velra::test {

class PlayerNodeTest : public HandleTest {
 protected:
  static constexpr uint32_t kPlayer = 0x40100000;
  static constexpr uint32_t kParked = 0x83DEF068;
  static constexpr uint32_t kCarryOver = 0x83DEF064;

  void SetUp() override {
    HandleTest::SetUp();
    using namespace game::video_decoder;
    put_u32(kPlayer + MoviePlayer::kState, 1);
    // Node n: input slot in[n], output port 0 out[n]; the other ports none.
    constexpr uint32_t in[9] = {8, 0, 1, 2, 8, 8, 3, 4, 7};
    constexpr uint32_t out[9] = {0, 1, 3, 4, 8, 8, 8, 8, 8};
    for (uint32_t n = 0; n < 9; ++n) {
      const uint32_t node = node_address(kPlayer, n);
      put_u32(node + PlayerNode::kChannel, in[n]);
      put_u32(node + kNodeOutputPort0, out[n]);
      put_u32(node + 24, 8);
      put_u32(node + 28, 8);
    }
    // Slot end flag +8 and input-complete flag +12; slot 8 reads end 0,
    // input-complete 1 and takes nothing.
    auto slot_flag = [](uint32_t offset, bool set, uint32_t none) {
      return [offset, set, none](PPCContext& c, uint8_t* b) {
        const uint32_t slot = guest::r32(c.r4);
        const uint32_t at = slot_address(guest::r32(c.r3), slot) + offset;
        if (set) {
          if (slot < 8) guest::store_u32(b, at, guest::r32(c.r5));
        } else {
          c.r3 = slot < 8 ? guest::load_u32(b, at) : none;
        }
      };
    };
    answers[0x829D2860] = slot_flag(8, true, 0);
    answers[0x829D2878] = slot_flag(8, false, 0);
    answers[0x829D2898] = slot_flag(12, true, 0);
    answers[0x829D28B0] = slot_flag(12, false, 1);
    auto node_flag = [](uint32_t offset, bool set) {
      return [offset, set](PPCContext& c, uint8_t* b) {
        const uint32_t at = node_address(guest::r32(c.r3), guest::r32(c.r4)) + offset;
        if (set) {
          guest::store_u32(b, at, guest::r32(c.r5));
        } else {
          c.r3 = guest::load_u32(b, at);
        }
      };
    };
    answers[0x829D17A0] = node_flag(0, true);
    answers[0x829D17B0] = node_flag(0, false);
    answers[0x829D17C0] = node_flag(4, true);
    answers[0x829D17D0] = node_flag(4, false);
    answers[0x829D09F8] = [](PPCContext& c, uint8_t* b) {
      const uint32_t p = guest::r32(c.r3);
      c.r3 = p != 0 && guest::load_u32(b, p + MoviePlayer::kState) != 0 ? 0 : ~0ull;
    };
    answers[0x829D0B90] = [this](PPCContext& c, uint8_t*) {
      recorded.emplace_back(guest::r32(c.r3), guest::r32(c.r4));
    };
    answers[0x829CFA98] = [](PPCContext& c, uint8_t* b) { c.r3 = guest::load_u32(b, kParked); };
    answers[0x829CFB60] = [](PPCContext& c, uint8_t* b) {
      guest::store_u32(b, kParked, guest::r32(c.r3));
      c.r3 = 0;
    };
  }

  void param(uint32_t n, int32_t value) {
    put_u32(kPlayer + game::movie_player::MoviePlayer::kOptions + 4 * n,
            static_cast<uint32_t>(value));
  }
  int32_t param_value(uint32_t n) const {
    return static_cast<int32_t>(u32(kPlayer + game::movie_player::MoviePlayer::kOptions + 4 * n));
  }
  uint32_t slot(uint32_t s) const { return game::video_decoder::slot_address(kPlayer, s); }
  uint32_t node(uint32_t n) const { return game::video_decoder::node_address(kPlayer, n); }

  // Runs fn with the arguments in r3 upwards; answers r3.
  uint32_t run(PPCFunc* fn, std::initializer_list<uint64_t> args) {
    uint32_t i = 0;
    for (uint64_t a : args) {
      if (i == 0) {
        ctx.r3 = a;
      } else {
        (&ctx.r4)[i - 1] = a;
      }
      ++i;
    }
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }

  std::vector<std::pair<uint32_t, uint32_t>> recorded;  // (player, code)
};

}  // namespace velra::test
