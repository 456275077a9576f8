// KeyframeSetTest: a keyframe set in fixture memory with its tracks, records,
// paths and instance batches, the batches' class table answering every slot
// through a recording fake, and the image constants of the phase wrap and the
// curve core's rotation.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game_test.h"
#include "trig_constants.h"

namespace velra::test {

class KeyframeSetTest : public GameTest {
 protected:
  static constexpr uint32_t kSet = 0x83E00000;
  static constexpr uint32_t kTracks = 0x83E00040;
  static constexpr uint32_t kItemWords = 0x83E00100;
  static constexpr uint32_t kPaths = 0x83E00200;  // 64 bytes apart
  static constexpr uint32_t kRecords = 0x83E00400;
  static constexpr uint32_t kBatches = 0x83E02000;
  static constexpr uint32_t kBatchTable = 0x83E01000;
  static constexpr uint32_t kBatchSlotCode = 0x82A60000;  // fake code, 4 bytes per slot

  static constexpr float kTurn = static_cast<float>(2 * kPi);

  struct BatchCall {
    uint32_t slot, batch, r4;
    double f1;
    std::array<float, 16> matrix;
  };

  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);  // also the phase span at 0x821E0854: one turn
    put_f32(0x82064320, kTurn);      // wrap threshold
    put_f32(0x823E9434, 0.0f);       // x of the local point and the rotation's zero
    put_f32(0x82063DE0, 1.0f);       // weight handed with every matrix
    put_f32(0x82E2DD44, 0.5f);       // frame delta
    for (uint32_t slot : {8u, 12u, 20u, 44u, 52u}) {
      put_u32(kBatchTable + slot, kBatchSlotCode + slot);
      fake(kBatchSlotCode + slot, [this, slot](PPCContext& c, uint8_t* b) {
        BatchCall call{slot, guest::r32(c.r3), guest::r32(c.r4), c.f1, {}};
        if (slot == 52) {
          for (uint32_t i = 0; i < 16; ++i) call.matrix[i] = guest::load_f32(b, call.r4 + 4 * i);
        }
        calls.push_back(call);
      });
    }
  }

  uint32_t batch(uint32_t index) const { return kBatches + 200 * index; }
  uint32_t record(uint32_t track, uint32_t j) const { return u32(kTracks + 12 * track) + 20 * j; }

  // A set of n items from batch `first` on, every batch of the array given the
  // fake class table; tracks get `counts` records each, laid out in order.
  void make_set(uint32_t n, uint32_t first, std::vector<uint32_t> counts, uint32_t started = 1) {
    put_u32(kSet + 0, kTracks);
    put_u32(kSet + 4, static_cast<uint32_t>(counts.size()));
    put_u32(kSet + 8, kItemWords);
    put_u32(kSet + 12, n);
    put_u32(kSet + 16, 1);
    put_u32(kSet + 20, first);
    put_u32(kSet + 24, started);
    put_u32(kSet + 28, kBatches);
    for (uint32_t i = 0; i < first + 2 * n + 2; ++i) put_u32(batch(i), kBatchTable);
    for (uint32_t k = 0; k < n; ++k) put_u32(kItemWords + 4 * k, 0x83E0A000 + 0x40 * k);
    uint32_t at = kRecords;
    for (uint32_t t = 0; t < counts.size(); ++t) {
      put_u32(kTracks + 12 * t, at);
      put_u32(kTracks + 12 * t + 4, counts[t]);
      put_u32(kTracks + 12 * t + 8, kPaths + 64 * t);
      path(t, 0, 0, 0, 1, 1, 0, 0, 0.25f, 0.25f);
      at += 20 * counts[t];
    }
  }
  void path(uint32_t t, float cx, float cy, float cz, float r0, float r1, float h0, float h1,
            float rate0, float rate1) {
    const uint32_t p = kPaths + 64 * t;
    put_f32(p, cx), put_f32(p + 4, cy), put_f32(p + 8, cz), put_f32(p + 12, 1.0f);
    put_f32(p + 24, r0), put_f32(p + 28, r1), put_f32(p + 32, h0), put_f32(p + 36, h1);
    put_f32(p + 40, rate0), put_f32(p + 44, rate1);
  }
  void set_record(uint32_t t, uint32_t j, float phase, float rb, float hb, float b,
                  uint32_t subframe) {
    const uint32_t r = record(t, j);
    put_f32(r, phase), put_f32(r + 4, rb), put_f32(r + 8, hb), put_f32(r + 12, b);
    put_u32(r + 16, subframe);
  }
  std::vector<uint32_t> slots_called() const {
    std::vector<uint32_t> out;
    for (const auto& c : calls) out.push_back(c.slot);
    return out;
  }

  std::vector<BatchCall> calls;
};

}  // namespace velra::test
