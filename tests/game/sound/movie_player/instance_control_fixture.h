// InstanceControlTest: DecoderInstanceTest with one live instance whose
// neighbours the control routines reach are played by the fixture: the
// component call (every call recorded with its component, operation and
// arguments; answered from `component_answers`), the play clock and the
// last clock sample (answering `clock`), the scaled division and the
// channel queries (answered from the channels' words: `finished` sets
// their input-complete flags, `set_held` gives a channel bytes).
#pragma once

#include <algorithm>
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
    // A channel given bytes by set_held reads through a fake reader that
    // holds them in one region (its word +8).
    put_u32(kHeldTable + 24, kHeldTake);
    put_u32(kHeldTable + 28, kHeldGiveBack);
    put_u32(kHeldTable + 36, kHeldSize);
    fake(kHeldSize, [this](PPCContext& c, uint8_t*) {
      c.r3 = guest::r32(c.r4) == 1 ? u32(guest::r32(c.r3) + 8) : 0;
    });
    fake(kHeldTake, [this](PPCContext& c, uint8_t*) {
      const uint32_t out = guest::r32(c.r6), n = u32(guest::r32(c.r3) + 8);
      put_u32(out, n != 0 ? kHeldData : 0);
      put_u32(out + 4, std::min(n, guest::r32(c.r5)));
    });
    fake(
        kHeldGiveBack, +[](PPCContext&, uint8_t*) {});
  }

  // Channel c holds and has been delivered n bytes.
  void set_held(uint32_t c, uint32_t n) {
    using game::movie_player::StreamSlot;
    const uint32_t slot = game::movie_player::channel_address(instance, c);
    const uint32_t reader = kHeldReaders + 64 * c;
    put_u32(reader, kHeldTable);
    put_u32(reader + 8, n);
    put_u32(slot + StreamSlot::kType, 5);
    put_u32(slot + StreamSlot::kHasStorage, 1);
    put_u32(slot + StreamSlot::kBuffer, reader);
    put_u32(slot + StreamSlot::kWritten, n);
  }
  static constexpr uint32_t kHeldReaders = 0x40700000, kHeldTable = 0x40700800;
  static constexpr uint32_t kHeldData = 0x40710000;
  static constexpr uint32_t kHeldSize = 0x82A78F20, kHeldTake = 0x82A78F24,
                            kHeldGiveBack = 0x82A78F28;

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
  // The input-complete flags of the instance's channels, read and set like
  // a map; a number past the eight names no channel and reads as finished.
  class ChannelFlags {
   public:
    class Flag {
     public:
      Flag(InstanceControlTest* test, uint32_t c) : test_(test), c_(c) {}
      operator uint32_t() const { return c_ < 8 ? test_->u32(address()) : 1; }
      Flag& operator=(uint32_t v) {
        if (c_ < 8) test_->put_u32(address(), v);
        return *this;
      }

     private:
      uint32_t address() const {
        return game::movie_player::channel_address(test_->instance, c_) +
               game::movie_player::StreamSlot::kFinished;
      }
      InstanceControlTest* test_;
      uint32_t c_;
    };
    explicit ChannelFlags(InstanceControlTest* test) : test_(test) {}
    Flag operator[](uint32_t c) const { return Flag(test_, c); }
    void clear() const {
      for (uint32_t c = 0; c < 8; ++c) (*this)[c] = 0;
    }

   private:
    InstanceControlTest* test_;
  };
  ChannelFlags finished{this};
  // The instance's play clock (its last sample, without a position offset):
  // (time, rate).
  void set_clock(std::pair<int32_t, int32_t> clock) {
    word(game::movie_player::MoviePlayer::kSampleTime, clock.first);
    word(game::movie_player::MoviePlayer::kSampleRate, clock.second);
  }
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> component_answers;
  std::vector<ComponentCall> component_calls;
};

}  // namespace velra::test
