// The disturbance texture's allocation in the slot's scene object arena and
// its binding and unbinding for the model draws.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// Runs the guest routines that give the ripple texture its memory and bind it, and checks what
// they leave behind. The allocation cases replace the arena's allocator and the two texture
// routines with fakes that log into one list, so order, sizes and addresses are compared together.
// The binding cases read the device record instead: sampler words from +1024, vertex constants
// from +1792 and pixel constants from +5888. The two halves meet in the record, whose word at +52
// the allocation sets and the binding passes on as the texture.
constexpr uint32_t kRecord = 0x83E40050;
constexpr uint32_t kDevice = 0x83E48000;  // a zeroed device record
constexpr uint32_t kPool = 0x83E43000;
constexpr uint32_t kPoolTable = 0x83E43100;
constexpr uint32_t kAllocate = 0x825004A0;

class RippleTextureAllocationTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kPool, kPoolTable);
    // The allocator is reached through the arena: its first word leads to a table, and the word at
    // +8 there is the routine.
    put_u32(kPoolTable + 8, kAllocate);
    put_u32(kPool + 20, 0x1234);  // the arena's fill
    fake(kAllocate, [this](PPCContext& x, uint8_t*) {
      EXPECT_EQ(r32(x.r3), kPool);
      calls.push_back(fmt::format("allocate {:X}", r32(x.r4)));
      // Blocks go out in request order and 0 answers once the list is empty, which is how a failed
      // allocation is staged.
      x.r3 = blocks.empty() ? 0 : blocks.front();
      if (!blocks.empty()) blocks.erase(blocks.begin());
    });
    fake(0x8286EDA8, [this](PPCContext& x, uint8_t*) {
      // The first eight arguments arrive in r3 to r10, the other four as stack words 8 bytes apart
      // from r1 + 0x54.
      const uint32_t sp = r32(x.r1);
      calls.push_back(fmt::format("header {} {} {} {} {:08X} {} {} {:08X} {} {:08X} {} {}",
                                  r32(x.r3), r32(x.r4), r32(x.r5), r32(x.r6), r32(x.r7), r32(x.r8),
                                  r32(x.r9), r32(x.r10), u32(sp + 0x54), u32(sp + 0x5C),
                                  u32(sp + 0x64), u32(sp + 0x6C)));
      // The caller takes this result as the byte size of its second arena request, logged as
      // "allocate 10000".
      x.r3 = 0x10000;
    });
    fake(0x8286EE80, [this](PPCContext& x, uint8_t*) {
      calls.push_back(fmt::format("place {:08X} {:08X}", r32(x.r3), r32(x.r4)));
    });
  }
  void allocate(uint32_t slot) {
    ctx.r3 = kRecord;
    ctx.r4 = slot;
    sub_82626548(ctx, base);
  }
  std::vector<std::string> calls;
  std::vector<uint32_t> blocks;
};

TEST_F(RippleTextureAllocationTest, TheTextureTakesPageAlignedMemoryOfTheSlotsSceneObject) {
  struct Case {
    uint8_t code;
    uint32_t entry;
  };
  // Slot 1: entry 1 + 2 x code below 44, else the slot's own entry.
  for (const Case& c : {Case{5, 11}, Case{43, 87}, Case{44, 1}, Case{200, 1}}) {
    SCOPED_TRACE(int{c.code});
    calls.clear();
    // One entry of the 100 leads to the pool, so a wrong index finds no arena. For slot 1, code 43
    // gives 1 + 2 x 43 = 87, while 44 falls back to entry 1.
    for (uint32_t e = 0; e < 100; ++e) put_u32(0x82B82CF8 + 4 * e, e == c.entry ? kPool : 0);
    put_u8(0x833B851C + 1, c.code);
    // The first block answers the padding request, 0x2000 - 0x1234 = 0xDCC bytes. The texture must
    // be placed in the second one.
    blocks = {0x40002000, 0x40010000};
    allocate(1);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"header 128 128 1 0 18280186 0 0 FFFFFFFF 0 83E40050 0 0",
                                        "allocate DCC",  // up to the next page of the arena
                                        "allocate 10000", "place 83E40050 40010000"}));
    // The header is built in the record itself, so the texture word points back at the record.
    EXPECT_EQ(u32(kRecord + 52), kRecord);
    EXPECT_EQ(u32(0x82B76DDC), 128u);
    EXPECT_EQ(u32(0x82B77180), 128u);
  }
}

TEST_F(RippleTextureAllocationTest, AnArenaThatCannotServeLeavesTheRecordWithoutTexture) {
  put_u32(0x82B82CF8, kPool);
  put_u32(kPool + 20, 0x3000);  // aligned already: a padding of 0
  blocks = {0x40002000};        // the texture itself gets nothing
  allocate(0);
  // Header, padding and texture request make three calls: after the 0 for the texture no place
  // call follows.
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1], "allocate 0");
  EXPECT_EQ(u32(kRecord + 52), 0u);
}

class RippleTextureBindingTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.125f);  // Z
    put_f32(0x82063DE0, 1.0f);    // F
    put_u32(0x83DC4EE8 + 72, kDevice);
    put_u32(kRecord + 52, kRecord);
    const float window[] = {-3.0f, 5.0f, 64.0f, 32.0f};
    // The values land at +60, +64, +76 and +80, two pairs 16 bytes apart.
    for (uint32_t i = 0; i < 4; ++i) put_f32(kRecord + 60 + 16 * (i / 2) + 4 * (i % 2), window[i]);
    guest::v128_set_element(ctx.v[1], 0, 0.5f);
    guest::v128_set_element(ctx.v[1], 1, 0.75f);
    guest::v128_set_element(ctx.v[1], 2, 2.0f);
    // This w must not reach the shaders: the constant's fourth lane is the 0.125 stored above.
    guest::v128_set_element(ctx.v[1], 3, 9.0f);
  }
  void bind(uint32_t second) {
    ctx.r3 = kRecord;
    ctx.r4 = 0x83E41000;
    ctx.r5 = second;
    sub_82627348(ctx, base);
  }
  float vertex(uint32_t c, uint32_t lane) const { return f32(kDevice + 1792 + 16 * c + 4 * lane); }
  float pixel(uint32_t c, uint32_t lane) const { return f32(kDevice + 5888 + 16 * c + 4 * lane); }
  uint32_t word(uint32_t sampler, uint32_t w) const {
    return u32(kDevice + 1024 + 24 * sampler + 4 * w);
  }
};

TEST_F(RippleTextureBindingTest, BeforeTheSetUpNothingIsBound) {
  put_u32(kRecord + 56, 0);
  const std::vector<uint8_t> before = bytes(kDevice, 0x3A00);
  bind(0x83E42000);
  EXPECT_EQ(bytes(kDevice, 0x3A00), before);
  EXPECT_EQ(platform::d3d::CallLog().size(), 0u);
}

TEST_F(RippleTextureBindingTest, TheTextureAndTheWindowGoToTheShaders) {
  put_u32(kRecord + 56, 1);
  struct Case {
    uint32_t second;
    float c106;
  };
  // The case without a second texture runs first, since the device record is not cleared between
  // cases and sampler 17 is expected to be still 0.
  for (const Case& c : {Case{0, 0.0f}, Case{0x83E42000, 1.0f}}) {
    SCOPED_TRACE(c.second);
    platform::d3d::CallLog().clear();
    // 7 is neither expected value, so the routine has to write the constant for 0 as well as for
    // 1.
    for (uint32_t lane = 0; lane < 4; ++lane) put_f32(kDevice + 1792 + 16 * 106 + 4 * lane, 7.0f);
    bind(c.second);
    const auto textures = platform::d3d::CallLog().records("SetTexture");
    ASSERT_EQ(textures.size(), c.second != 0 ? 2u : 1u);
    EXPECT_EQ(textures[0].args[1], 16u);
    EXPECT_EQ(textures[0].args[2], kRecord);
    if (c.second != 0) {
      EXPECT_EQ(textures[1].args[2], c.second);
    }
    // Clamped U and V, linear magnification, minification and mip filter.
    EXPECT_EQ(word(16, 0) & 0xFC00u, (2u << 10) | (2u << 13));
    EXPECT_EQ(word(16, 3) & (0x3Fu << 19), (1u << 19) | (1u << 21) | (1u << 23));
    EXPECT_EQ(word(17, 0) & 0xFC00u, c.second != 0 ? (2u << 10) | (2u << 13) : 0u);
    for (uint32_t lane = 0; lane < 4; ++lane) EXPECT_EQ(vertex(106, lane), c.c106);
    const float w[] = {0.5f, 0.75f, 2.0f, 0.125f};
    const float window[] = {-3.0f, 5.0f, 64.0f, 32.0f};
    for (uint32_t lane = 0; lane < 4; ++lane) {
      EXPECT_EQ(vertex(107, lane), w[lane]);
      EXPECT_EQ(pixel(30, lane), w[lane]);
      EXPECT_EQ(vertex(108, lane), window[lane]);
    }
  }
}

TEST_F(RippleTextureBindingTest, UnbindWrapsTheTwoSamplersAgain) {
  // Sampler 15 is the neighbour that must keep its word. In 16 and 17 only bits 10 to 15 may
  // clear, giving 0xFFFF03FF.
  for (uint32_t sampler : {15u, 16u, 17u}) put_u32(kDevice + 1024 + 24 * sampler, 0xFFFFFFFFu);
  sub_826278C8(ctx, base);
  EXPECT_EQ(word(15, 0), 0xFFFFFFFFu);
  EXPECT_EQ(word(16, 0), ~0xFC00u);
  EXPECT_EQ(word(17, 0), ~0xFC00u);
}

}  // namespace
}  // namespace velra::test
