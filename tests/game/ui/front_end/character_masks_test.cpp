// Character mask textures: run-length decoding of item masks, the image
// lookup, the clearing of the masks and the rebuild with its composition
// pass.
#include <gtest/gtest.h>

#include <vector>

#include "core/engine/render_context.h"
#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

using platform::d3d::CallLog;

constexpr uint32_t kItemMaskLocks = 0x833B4538;
constexpr uint32_t kMaskLocks = 0x833B4B90;
constexpr uint32_t kMaskTextures = 0x833B4438;
constexpr uint32_t kImageFile = 0x833B89AC;
constexpr uint32_t kTexels = 0x83E00000;  // one texture of pitch kPitch
constexpr uint32_t kPitch = 320;
constexpr uint32_t kStream = 0x83E30000;
constexpr uint32_t kFile = 0x83E40000;
constexpr uint32_t kDevice = 0x83E50000;
constexpr uint8_t kPadding = 0x5A;

class CharacterMaskTest : public GameTest {
 protected:
  // The texture at kTexels with every byte (padding included) set to `fill`.
  void put_texture(uint32_t lock_record, uint8_t fill) {
    guest::fill_guest(base, kTexels, fill, kPitch * 512 + 64);
    put_u32(lock_record, kPitch);
    put_u32(lock_record + 4, kTexels);
  }
  uint8_t texel(uint32_t i) const { return u8(kTexels + kPitch * (i / 256) + i % 256); }
  // Decodes `runs`, followed by enough 255-runs to cover the texture.
  void decode(std::vector<uint8_t> runs, uint32_t profile, uint32_t slot) {
    runs.insert(runs.end(), 520, 255);
    put_bytes(kStream, runs.data(), runs.size());
    ctx.r3 = kStream, ctx.r4 = profile, ctx.r5 = slot;
    sub_824B8628(ctx, base);
  }
};

TEST_F(CharacterMaskTest, RunsFillTheTextureRowByRow) {
  struct Case {
    const char* name;
    std::vector<uint8_t> stream;
    std::vector<std::pair<uint32_t, uint8_t>> texels;  // index, value
  };
  const std::vector<Case> cases = {
      // A 255-run keeps the value for the next run.
      {"255 continues", {1, 255, 1, 3}, {{0, 0xFF}, {255, 0xFF}, {256, 0x00}, {258, 0x00}}},
      // A run of 0 writes nothing and flips the state.
      {"zero run flips", {1, 0, 2, 1}, {{0, 0x00}, {1, 0x00}, {2, 0xFF}}},
      // Runs cross row ends: texel 300 is (44, 1).
      {"row crossing", {0, 200, 200}, {{199, 0x00}, {200, 0xFF}, {300, 0xFF}, {399, 0xFF}}},
      // A state byte of 2 writes 0xFE, its flip 3 writes 0xFD.
      {"other states", {2, 1, 1}, {{0, 0xFE}, {1, 0xFD}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_texture(kItemMaskLocks + 8 * (3 * 2 + 1), 0x77);
    decode(c.stream, 2, 1);
    for (const auto& [i, v] : c.texels) EXPECT_EQ(texel(i), v) << i;
    EXPECT_EQ(u8(kTexels + 256), 0x77);  // the padding of row 0
  }
}

TEST_F(CharacterMaskTest, AnOvershootingStreamStopsAtTheEndOfRow511) {
  put_texture(kItemMaskLocks + 8 * 8, kPadding);
  std::vector<uint8_t> stream = {1};
  stream.insert(stream.end(), 600, 255);  // 153,000 texels of 0xFF
  decode(stream, 2, 2);
  for (uint32_t y = 0; y < 512; y += 73) EXPECT_EQ(texel(256 * y + 255), 0xFF) << y;
  EXPECT_EQ(texel(256 * 511 + 255), 0xFF);
  for (uint32_t y = 0; y < 512; y += 73) EXPECT_EQ(u8(kTexels + kPitch * y + 256), kPadding) << y;
  EXPECT_EQ(u8(kTexels + kPitch * 512), kPadding);  // past the texture
}

TEST_F(CharacterMaskTest, AStreamOfZeroRunsEndsAfterItsReadLimit) {
  // Runs of 0 cover nothing; the decoder gives up after four run bytes per
  // texel instead of reading on through memory, and writes nothing.
  put_texture(kItemMaskLocks + 8 * 8, kPadding);
  put_u8(kStream, 1);
  guest::fill_guest(base, kStream + 1, 0, 4 * 256 * 512);
  ctx.r3 = kStream, ctx.r4 = 2, ctx.r5 = 2;
  sub_824B8628(ctx, base);
  EXPECT_EQ(texel(0), kPadding);
  EXPECT_EQ(texel(256 * 511 + 255), kPadding);
}

TEST_F(CharacterMaskTest, ImageIndexTakesTheBodyVariantOfTheCode) {
  for (uint32_t i = 0; i < 16; ++i) put_u32(kFile + 4 + 4 * i, 0x1000 + 0x10 * i);
  struct Case {
    uint32_t mask, code, index;
  };
  for (const Case& c : {Case{5, 20, 5}, Case{5, 7, 6}, Case{5, 15, 6}, Case{5, 12, 7},
                        Case{5, 13, 8}, Case{5, 1, 9}, Case{5, 22, 5}, Case{5, 0, 5},
                        Case{0x10000005, 1, 5}, Case{0xF0000003, 7, 3}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.mask << " " << std::dec << c.code);
    put_u32(kImageFile, kFile);
    ctx.r3 = c.mask, ctx.r4 = c.code;
    sub_824B8700(ctx, base);
    EXPECT_EQ(ctx.r3, kFile + 0x1000 + 0x10 * c.index);
    put_u32(kImageFile, 0);
    ctx.r3 = c.mask, ctx.r4 = c.code;
    sub_824B8700(ctx, base);
    EXPECT_EQ(ctx.r3, 0u);
  }
}

TEST_F(CharacterMaskTest, ClearingTouchesTheFirst256BytesOfEachRowOnly) {
  put_texture(kMaskLocks + 8 * 4, kPadding);  // the other eight have no texels
  sub_824B7CE8(ctx, base);
  for (uint32_t y = 0; y < 512; y += 31) {
    EXPECT_EQ(u8(kTexels + kPitch * y), 0) << y;
    EXPECT_EQ(u8(kTexels + kPitch * y + 255), 0) << y;
    EXPECT_EQ(u8(kTexels + kPitch * y + 256), kPadding) << y;
  }
  EXPECT_EQ(u8(kTexels + kPitch * 511 + 255), 0);
}

TEST_F(CharacterMaskTest, PoolLayoutRunsOnlyOnRequestAndRestartsThePool) {
  constexpr uint32_t kRequest = 0x82C32E24, kPoolBase = 0x833B89A0;
  put_u32(kPoolBase, 0xA0100000);
  put_u32(0x834561F4, 0x1234);
  sub_824B7B50(ctx, base);
  EXPECT_EQ(u32(0x834561F4), 0x1234u);
  EXPECT_EQ(u32(0x833B4460), 0u);
  put_u32(kRequest, 1);
  put_u32(0x83DC8680, 64);
  put_u32(0x83DC8684, 32);
  sub_824B7B50(ctx, base);
  EXPECT_EQ(u32(kRequest), 0u);
  EXPECT_EQ(u32(0x833B445C), 0x833B44D0u);
  EXPECT_EQ(u32(0x833B4B8C), 0x833B4400u);
  EXPECT_EQ(u32(0x833B4434), 0x833B4504u);
  for (uint32_t k = 0; k < 27; k += 13) EXPECT_EQ(u32(0x833B4460 + 4 * k), 0x833B4610 + 52 * k);
  // The pool starts at its base again: the first display buffer is placed
  // there and the item masks after it.
  EXPECT_GE(u32(0x834561F8), 0xA0100000u);
  EXPECT_NE(u32(0x834561F4), 0x1234u);
}

// One character (code 1, profile 4, last of the rebuild order) wears an item
// with an image in slot 0, an item without one in slot 1 and nothing in
// slot 2; every other profile wears nothing.
class CharacterMaskRebuildTest : public CharacterMaskTest {
 protected:
  static constexpr uint32_t kRequest = 0x8398411C, kPoolRequest = 0x82C32E24;
  static constexpr uint32_t kProfiles = 0x83986D98 + 4800;
  void SetUp() override {
    CharacterMaskTest::SetUp();
    put_u32(0x83DC4F30, kDevice);
    put_f32(0x82003290, 0.5f);
    put_f32(0x82063DE0, 1.0f);
    for (uint32_t code = 0; code < 25; ++code) put_u8(0x82BE4B58 + code, code == 1 ? 4 : 0);
    for (uint32_t d = 0; d < 9; ++d)
      for (uint32_t s = 0; s < 3; ++s) put_u16(kProfiles + 312 * d + 256 + 4 * s, 0xFFFF);
    for (uint32_t d = 0; d < 9; ++d) put_u32(kMaskTextures + 4 * d, 0xA000 + d);
    const uint32_t girl = kProfiles + 312 * 4;
    put_u16(girl + 256, 40);
    put_u8(girl + 258, 30);
    put_u16(girl + 260, 41);
    put_u8(girl + 262, 20);
    put_u32(0x82C3E420 + 4 * 40, 3);
    put_u32(0x82C3E420 + 4 * 41, 0xFFFFFFFF);
    put_u32(kImageFile, kFile);
    put_u32(kFile + 4 + 4 * 7, kStream - kFile);  // image 3 + variant 4 of code 1
    std::vector<uint8_t> stream = {1, 10};
    stream.insert(stream.end(), 520, 255);
    put_bytes(kStream, stream.data(), stream.size());
    put_texture(kItemMaskLocks + 8 * 12, 0x77);
    for (uint32_t i = 0; i < 4; ++i) put_u32(game::engine::kRenderContext + 16 + 4 * i, 7 + i);
  }
  float c30(uint32_t lane) const { return f32(kDevice + 5888 + 16 * 30 + 4 * lane); }
};

TEST_F(CharacterMaskRebuildTest, NoRequestDrawsAndClearsNothing) {
  put_u32(kPoolRequest, 1);
  sub_824B7D80(ctx, base);
  EXPECT_EQ(u32(kPoolRequest), 1u);
  EXPECT_EQ(texel(0), 0x77);
  EXPECT_TRUE(CallLog().records("Resolve").empty());
}

TEST_F(CharacterMaskRebuildTest, AmountsOfTheWornItemsWeighTheComposition) {
  const uint32_t girl = kProfiles + 312 * 4;
  struct Case {
    uint8_t total;
    float rest;
  };
  // A total below the items' sum of 50 gives rest 0, never a negative value.
  for (const Case& c : {Case{80, 15}, Case{50, 0}, Case{10, 0}}) {
    SCOPED_TRACE(int{c.total});
    CallLog().clear();
    put_u8(girl + 254, c.total);
    put_u32(kRequest, 1);
    sub_824B7D80(ctx, base);
    EXPECT_EQ(u32(kRequest), 0u);
    // Slot 0's image decoded (ten 0xFF, then 0x00); slot 1 counts its amount.
    EXPECT_EQ(texel(9), 0xFF);
    EXPECT_EQ(texel(10), 0x00);
    EXPECT_EQ(c30(0), 15.0f);
    EXPECT_EQ(c30(1), 10.0f);
    EXPECT_EQ(c30(2), 0.0f);
    EXPECT_EQ(c30(3), c.rest);
    // One composition per character, resolved into her mask texture.
    const auto resolves = CallLog().records("Resolve");
    ASSERT_EQ(resolves.size(), 9u);
    EXPECT_EQ(resolves[8].args[3], 0xA004u);
    EXPECT_EQ(resolves[0].args[3], 0xA000u);
  }
}

TEST_F(CharacterMaskRebuildTest,
       ThePassLeavesViewportAndTargetsAsTheyWereAndAppliesFullListChanges) {
  auto& context = game::engine::render_context(base, game::engine::kRenderContext);
  context.tracking = 1;
  context.sampler_change_count = 84;  // full: changes are applied unrecorded
  put_u32(0x833B4460 + 4 * 13, 0xB00D);
  ctx.r3 = 4;
  const uint32_t amounts = 0x83E60000;
  ctx.r4 = amounts;
  sub_824B7F08(ctx, base);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(game::engine::kRenderContext + 16 + 4 * i), 7 + i);
  const auto viewports = CallLog().records("SetViewport");
  ASSERT_EQ(viewports.size(), 2u);
  EXPECT_EQ(viewports[0].args[4], 256u);
  EXPECT_EQ(viewports[0].args[5], 512u);
  EXPECT_EQ(viewports[1].args[2], 7u);
  EXPECT_EQ(viewports[1].args[5], 10u);
  EXPECT_EQ(context.sampler_change_count.get(), 84u);
  EXPECT_EQ(u32(kDevice + 12272 + 4), 0xB00Du);                  // item mask 3 x 4 + 1 on sampler 1
  EXPECT_EQ((u32(kDevice + 1024 + 24 * 2 + 12) >> 23) & 3, 1u);  // mip filter of sampler 2
}

}  // namespace
}  // namespace velra::test
