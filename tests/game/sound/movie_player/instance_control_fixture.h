// InstanceControlTest: DecoderInstanceTest with one live instance whose
// neighbours the control routines reach are played by the fixture: the
// component call (every call recorded with its component, operation and
// arguments; answered from `component_answers`), the play clock and the
// last clock sample (answering `clock`), the scaled division and the
// channel queries (answered per channel from `finished` and `held`).
#pragma once

#include <map>
#include <tuple>
#include <vector>

#include "decoder_instance_fixture.h"
#include "sound/movie_player/movie_player_records.h"

namespace velra::test {

struct ComponentCall {
  uint32_t component, operation, a, b;
  bool operator==(const ComponentCall&) const = default;
};

class InstanceControlTest : public DecoderInstanceTest {
 protected:
  using VDI = game::movie_player::MoviePlayer;

  void SetUp() override {
    DecoderInstanceTest::SetUp();
    instance = live_instance(0, 1);
    actions[0x829D1760] = [this](PPCContext& c, uint8_t*) {
      const ComponentCall call{guest::r32(c.r4), guest::r32(c.r5), guest::r32(c.r6),
                               guest::r32(c.r7)};
      component_calls.push_back(call);
      const auto it = component_answers.find({call.component, call.operation});
      c.r3 = it == component_answers.end() ? 0 : it->second;
    };
    actions[0x829C1FE8] = [](PPCContext& c, uint8_t*) {
      const int64_t product =
          int64_t{static_cast<int32_t>(guest::r32(c.r3))} * static_cast<int32_t>(guest::r32(c.r4));
      c.r3 = guest::sign_extend(
          static_cast<int32_t>(product / static_cast<int32_t>(guest::r32(c.r5))));
    };
    actions[0x829D28B0] = [this](PPCContext& c, uint8_t*) {
      c.r3 = finished.count(guest::r32(c.r4)) ? finished[guest::r32(c.r4)] : 0;
    };
    for (uint32_t address : {0x829D3050u, 0x829D26F8u}) {
      actions[address] = [this](PPCContext& c, uint8_t*) {
        c.r3 = held.count(guest::r32(c.r4)) ? held[guest::r32(c.r4)] : 0;
      };
    }
  }

  void set_option(uint32_t k, int32_t v) {
    put_u32(instance + VDI::kOptions + 4 * k, static_cast<uint32_t>(v));
  }
  int32_t get_option(uint32_t k) const { return static_cast<int32_t>(option(instance, k)); }
  void word(uint32_t offset, int32_t v) { put_u32(instance + offset, static_cast<uint32_t>(v)); }
  int32_t word(uint32_t offset) const { return static_cast<int32_t>(u32(instance + offset)); }
  void component(uint32_t k, uint32_t offset, uint32_t v) {
    put_u32(game::movie_player::component_address(instance, k) + offset, v);
  }
  size_t calls_of(uint32_t component, uint32_t operation) const {
    size_t n = 0;
    for (const ComponentCall& c : component_calls)
      n += c.component == component && c.operation == operation;
    return n;
  }

  uint32_t instance = 0;
  // The instance's play clock (its last sample, without a position offset):
  // (time, rate).
  void set_clock(std::pair<int32_t, int32_t> clock) {
    word(game::movie_player::MoviePlayer::kSampleTime, clock.first);
    word(game::movie_player::MoviePlayer::kSampleRate, clock.second);
  }
  std::map<uint32_t, uint32_t> finished, held;  // by channel
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> component_answers;
  std::vector<ComponentCall> component_calls;
};

}  // namespace velra::test
