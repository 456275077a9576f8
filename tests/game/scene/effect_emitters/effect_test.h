// EffectTest: a small particle pool of scene slot 0 in fixture memory, with a
// class table whose Reset and Kill are the real ones and whose other slots
// are the particle class's own routines (faked by the tests that need them).
#pragma once

#include <vector>

#include "game_test.h"
#include "platform/kernel/kernel_exports.h"
#include "scene/effect_emitters/effect_records.h"

namespace velra::test {

namespace fx = velra::game::effects;
using guest::r32;

class EffectTest : public GameTest {
 protected:
  static constexpr uint32_t kClassTable = 0x83E00000;
  static constexpr uint32_t kPool = 0x83E01000;
  static constexpr uint32_t kQuadBuffer = 0x83E40000;
  static constexpr uint32_t kUpdate = 0x826719C8;
  static constexpr uint32_t kWriteQuad = 0x82671B60;
  static constexpr uint32_t kSetup = 0x82673B78;
  static constexpr uint32_t kOpacityScale = 0x825CFEC0;

  void SetUp() override {
    GameTest::SetUp();
    const uint32_t slots[8] = {0x826719B0, kUpdate,    kWriteQuad,    kSetup,
                               0x82673B18, 0x825CFE58, kOpacityScale, 0x825CFEE0};
    for (uint32_t i = 0; i < 8; ++i) put_u32(kClassTable + 4 * i, slots[i]);
    put_u8(fx::kActiveSlotByte, 0);
  }

  static constexpr uint32_t kGenerator = 0x83DC6870;

  // Seeds the shared generator and makes its floats u * 2^-32.
  void seed_generator(uint32_t seed) {
    ctx.r3 = kGenerator + 2504;
    RtlInitializeCriticalSection(ctx, base);
    ctx.r3 = kGenerator;
    ctx.r4 = seed;
    sub_824707C0(ctx, base);
    put_f32(0x823EC090, 0x1p-32f);
  }
  // The number of draws so far: the output cursor moves one word per draw.
  uint32_t draws() const { return u32(kGenerator + 2496) / 4; }

  uint32_t record(uint32_t i) const { return kPool + fx::kParticleSize * i; }
  int32_t kind(uint32_t i) const {
    return static_cast<int32_t>(u32(record(i) + fx::kParticleKind));
  }

  // A pool of n records in slot 0, made free by the real initialisation.
  void make_pool(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) put_u32(record(i), kClassTable);
    put_u32(fx::kParticlePoolBase, kPool);
    put_u32(fx::kParticlePoolCapacity, n);
    put_u32(fx::kParticlePoolEnabled, 1);
    ctx.r3 = 0;
    ctx.r4 = kQuadBuffer;
    sub_82673768(ctx, base);
    ctx.r3 = 0;
    sub_826727C8(ctx, base);
  }

  // Links records (by index, in order) as the live list with the given kinds.
  void link(const std::vector<uint32_t>& indices, int32_t kind_value = 2) {
    uint32_t prev = 0;
    put_u32(fx::kLiveListHead, 0);
    for (uint32_t i : indices) {
      const uint32_t r = record(i);
      put_u32(r + fx::kParticleKind, static_cast<uint32_t>(kind_value));
      put_u32(r + fx::kParticlePrev, prev);
      put_u32(r + fx::kParticleNext, 0);
      if (prev != 0)
        put_u32(prev + fx::kParticleNext, r);
      else
        put_u32(fx::kLiveListHead, r);
      prev = r;
    }
    put_u32(fx::kLiveListTail, prev);
  }

  // The live list from head to tail, as record indices.
  std::vector<uint32_t> live() const {
    std::vector<uint32_t> out;
    for (uint32_t p = u32(fx::kLiveListHead); p != 0 && out.size() < 600;
         p = u32(p + fx::kParticleNext))
      out.push_back((p - kPool) / fx::kParticleSize);
    return out;
  }
};

}  // namespace velra::test
