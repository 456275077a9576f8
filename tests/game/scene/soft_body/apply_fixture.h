// A small bound soft-body unit in guest memory for the apply stages: header,
// template parameters, settings, a mesh of n nodes and their points, with the
// image constants the stages read (K0 = 0, K1 = 1, K2 = 0.5).
#pragma once

#include <string>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "scene/soft_body/soft_body.h"

namespace velra::test {

class SoftBodyApplyTest : public GameTest {
 protected:
  static constexpr uint32_t kUnit = 0x83E00000;
  static constexpr uint32_t kParams = kUnit + 0x100;
  static constexpr uint32_t kMesh = kUnit + 0x200;
  static constexpr uint32_t kPinSet = kUnit + 0x280;
  static constexpr uint32_t kSettings = kUnit + 0x400;
  static constexpr uint32_t kNodes = kUnit + 0x800;
  static constexpr uint32_t kPoints = kUnit + 0x1000;
  static constexpr uint32_t kPalette = kUnit + 0x4000;
  static constexpr uint32_t kLists = kUnit + 0x5000;  // list nodes of a test
  static constexpr uint32_t kFrameStepWord = 0x833B84CC;

  void SetUp() override {
    GameTest::SetUp();
    put_string(game::soft_body::kUnitSignature, "SoftUnit");
    put_string(game::soft_body::kPinSetSignature, "SoftPins");
    put_f32(game::soft_body::kZero, 0.0f);
    put_f32(game::soft_body::kOne, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(kFrameStepWord, 1.0f);
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }

  // A bound unit with n points, identity last anchor, reference step 1.
  void make_unit(int32_t n) {
    put_string(kUnit, "SoftUnit");
    put_u32(kUnit + 28, 1);
    put_u32(kUnit + 32, kParams);
    put_u32(kUnit + 36, kMesh);
    put_u32(kUnit + 40, kPoints);
    put_u32(kUnit + 44, kPinSet);
    put_u32(kUnit + 76, kSettings);
    put_string(kPinSet, "SoftPins");
    put_u32(kMesh + 32, kNodes);
    put_u32(kMesh + 36, static_cast<uint32_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      put_u32(node(i) + 44, point(i));
      put_u32(point(i) + 96, node(i));
    }
    put_f32(kSettings + 160, 1.0f);
    put_f32(kSettings + 164, 1.0f);
    put_f32(kSettings + 192, 1.0f);
    put_matrix(kSettings + 240, identity());
  }

  static uint32_t node(int32_t i) { return kNodes + 48 * static_cast<uint32_t>(i); }
  static uint32_t point(int32_t i) { return kPoints + 128 * static_cast<uint32_t>(i); }

  using Rows = std::array<std::array<float, 4>, 4>;
  static Rows identity() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }
  static Rows translation(float x, float y, float z) {
    Rows m = identity();
    m[3] = {x, y, z, 1};
    return m;
  }
  void put_vec(uint32_t a, std::array<float, 4> v) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(a + 4 * i, v[i]);
  }
  std::array<float, 4> vec(uint32_t a) const {
    return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)};
  }
  void put_matrix(uint32_t a, const Rows& m) {
    for (uint32_t r = 0; r < 4; ++r) put_vec(a + 16 * r, m[r]);
  }

  // Calls the apply with the instance matrix by value from r6 on (the last
  // 24 bytes at the caller's +88).
  void apply(const Rows& m, uint32_t palette = 0) {
    guest::Frame frame(ctx, base, 0x100);
    uint64_t words[8];
    for (int k = 0; k < 8; ++k) {
      const uint64_t hi = std::bit_cast<uint32_t>(m[k / 2][(k % 2) * 2]);
      const uint64_t lo = std::bit_cast<uint32_t>(m[k / 2][(k % 2) * 2 + 1]);
      words[k] = (hi << 32) | lo;
    }
    ctx.r6 = words[0];
    ctx.r7 = words[1];
    ctx.r8 = words[2];
    ctx.r9 = words[3];
    ctx.r10 = words[4];
    for (uint32_t k = 5; k < 8; ++k)
      guest::store_u64(base, guest::r32(ctx.r1) + 88 + 8 * (k - 5), words[k]);
    ctx.r3 = kUnit;
    ctx.r4 = 0x1234;
    ctx.r5 = palette;
    sub_82493920(ctx, base);
  }

  // Records the stages the apply reaches: "P" a pin update (its least form, or
  // the callback code 2 it ends with), "3" the callback of a full apply and
  // "K" the kernel of a kind-1 modifier.
  void record_stages() {
    put_u32(kSettings + 204, kCallback);
    put_u32(kSettings + 200, 0x5150);
    fake(kCallback, [this](PPCContext& c, uint8_t*) {
      callback_args.push_back({guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)});
      events += guest::r32(c.r3) == 2 ? "P" : std::to_string(guest::r32(c.r3));
    });
    game::set_unbuilt_observer([this](uint32_t address, PPCContext&, uint8_t*) {
      if (address == 0x824970D8) events += "P";
    });
    fake(0x824A77D8, [this](PPCContext&, uint8_t*) { events += "K"; });
  }

  static constexpr uint32_t kCallback = 0x82410100;
  std::string events;
  std::vector<std::array<uint32_t, 3>> callback_args;
};

}  // namespace velra::test
