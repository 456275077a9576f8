// PlayerNodeTest: HandleTest (one live stream handle with its audio stream
// and format record, the global lock up) with a player object whose nodes
// are wired the way the graph wires a demultiplexed movie. The library's own
// node and slot flags, validity check, error recorder and parked handle word
// run; every code recorded is kept through the error records' callback.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "sound/streaming/stream_handle_fixture.h"
#include "sound/video_decoder/audio_node_records.h"
#include "sound/video_decoder/error_records.h"

namespace velra::test {

class PlayerNodeTest : public HandleTest {
 protected:
  static constexpr uint32_t kPlayer = 0x40100000;
  static constexpr uint32_t kParked = 0x83DEF068;
  static constexpr uint32_t kCarryOver = 0x83DEF064;
  static constexpr uint32_t kRecordHook = 0x82500F00;  // the error records' callback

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
    // Every code the error recorder notes reaches the records' callback:
    // the default record's with user word 0, the player's with the player.
    fake(kRecordHook, [this](PPCContext& c, uint8_t*) {
      recorded.emplace_back(guest::r32(c.r3), guest::r32(c.r4));
    });
    put_u32(kModuleErrorRecord + game::video_decoder::ErrorRecord::kCallback, kRecordHook);
    put_u32(kModuleErrorRecord + game::video_decoder::ErrorRecord::kUserWord, 0);
    const uint32_t own = kPlayer + MoviePlayer::kErrorRecord;
    put_u32(own + game::video_decoder::ErrorRecord::kCallback, kRecordHook);
    put_u32(own + game::video_decoder::ErrorRecord::kUserWord, kPlayer);
  }

  void param(uint32_t n, int32_t value) {
    put_u32(kPlayer + game::movie_player::MoviePlayer::kOptions + 4 * n,
            static_cast<uint32_t>(value));
  }
  int32_t param_value(uint32_t n) const {
    return static_cast<int32_t>(u32(kPlayer + game::movie_player::MoviePlayer::kOptions + 4 * n));
  }
  // Gives node n a class (its table at 0x40800000 + 64 n) whose method
  // `method` is fn; the class's other methods have no code.
  void give_method(uint32_t n, uint32_t method, std::function<void(PPCContext&, uint8_t*)> fn) {
    const uint32_t table = 0x40800000 + 64 * n;
    const uint32_t code = 0x82500800 + 64 * n + 4 * method;
    put_u32(node(n) + game::video_decoder::PlayerNode::kTable, table);
    put_u32(table + 4 * method, code);
    fake(code, std::move(fn));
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
