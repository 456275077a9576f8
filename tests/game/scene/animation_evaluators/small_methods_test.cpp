// The short class-table methods: the parameter block's size, build in place
// and copy, the setters, the vector clears and the forwarding calls.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kObject = 0x83E50000, kOther = 0x83E50200;
constexpr uint32_t kTable = 0x83E50400, kOtherTable = 0x83E50500;
constexpr uint32_t kMethod8 = kCodeBase + 0x7200, kMethod24 = kCodeBase + 0x7210;

class ParamBlockMethodsTest : public GameTest {
 protected:
  // Takes the size before the value, while fill_guest wants the value first, so the two are
  // swapped in the call.
  void fill(uint32_t address, uint32_t size, uint8_t value) {
    guest::fill_guest(base, address, value, size);
  }
};

TEST_F(ParamBlockMethodsTest, ParamBlockSizeBuildAndCopy) {
  ctx.r3 = kObject;
  sub_825BACB8(ctx, base);
  EXPECT_EQ(ctx.r3, 112u);

  // With a null destination the build returns 0 and stores nothing. Address 0x10 is where the word
  // 1 would land if it wrote through null.
  ctx.r3 = kObject;
  ctx.r4 = 0;
  sub_825BACC0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u32(0x10), 0u);

  ctx.r3 = kObject;
  ctx.r4 = kOther;
  sub_825BACC0(ctx, base);
  EXPECT_EQ(ctx.r3, kOther);
  EXPECT_EQ(u32(kOther), 0x823BFCF0u);
  EXPECT_EQ(u32(kOther + 0x10), 1u);

  // The copy takes +0x10 and +0x20 .. +0x6F, nothing else.
  for (uint32_t i = 0; i < 112; ++i) put_u8(kOther + i, static_cast<uint8_t>(i + 1));
  // The source bytes run from 1 to 112 and never equal 0xEE, so an untouched byte can't pass for a
  // copied one. Filling 120 bytes leaves 8 past the block to show an overrun.
  fill(kObject, 120, 0xEE);
  ctx.r3 = kObject;
  ctx.r4 = kOther;
  sub_825BACF0(ctx, base);
  for (uint32_t i = 0; i < 120; ++i) {
    const bool copied = (i >= 0x10 && i < 0x14) || (i >= 0x20 && i < 0x70);
    EXPECT_EQ(u8(kObject + i), copied ? i + 1 : 0xEE) << i;
  }
}

TEST_F(ParamBlockMethodsTest, SettersStoreTheirArgumentsInPlace) {
  ctx.r3 = kObject;
  ctx.r4 = 0x11, ctx.r5 = 0x22, ctx.r6 = 0x33, ctx.r7 = 0x44;
  ctx.f1 = 2.5;
  sub_825BAD40(ctx, base);
  // Four distinct values expose a swap: r5 goes to +0x28 and r6 to +0x18, not in register order.
  EXPECT_EQ(u32(kObject + 0x14), 0x11u);
  EXPECT_EQ(u32(kObject + 0x18), 0x33u);
  EXPECT_EQ(u32(kObject + 0x28), 0x22u);
  EXPECT_EQ(u32(kObject + 0x2C), 0x44u);
  EXPECT_EQ(f32(kObject + 0x54), 2.5f);

  // No register is reloaded here, so this relies on the previous call leaving r3 to r7 intact.
  sub_825BAD58(ctx, base);
  EXPECT_EQ(u32(kObject + 0x60), 0x11u);
  EXPECT_EQ(u32(kObject + 0x64), 0x33u);
  EXPECT_EQ(u32(kObject + 0x68), 0x22u);
  EXPECT_EQ(u32(kObject + 0x6C), 0x44u);

  // The pointer with its default.
  for (uint32_t value : {0u, 0x83E51000u}) {
    ctx.r4 = value;
    sub_825BAD20(ctx, base);
    EXPECT_EQ(u32(kObject + 0x10), value != 0 ? value : 0x82E2DB40u);
  }
}

TEST_F(ParamBlockMethodsTest, RangeSetterStoresEndAndVectors) {
  // A nonzero constant shows that lanes 1 and 3 are loaded from this address and not merely
  // cleared.
  put_f32(0x823E9434, -0.25f);  // c0
  struct Case {
    uint32_t stride, n, end;
  };
  // The end is start + 4 * stride * n: 3 * 5 * 4 = 60 bytes. A zero in either factor leaves it at
  // the start.
  const Case cases[] = {{3, 5, 0x83E60000 + 60}, {0, 5, 0x83E60000}, {3, 0, 0x83E60000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stride * 10 + c.n);
    ctx.r3 = kObject;
    ctx.r4 = 0x83E60000;
    ctx.r10 = c.stride;
    ctx.f1 = 1.0, ctx.f2 = 2.0, ctx.f3 = 3.0, ctx.f4 = 4.0, ctx.f5 = 5.0;
    // Slots 0 to 7 belong to r3 to r10, with the five floats using up those of r5 to r9, so n
    // travels in slot 8 on the stack.
    guest::set_stack_arg(base, guest::r32(ctx.r1), 8, c.n);
    sub_825BAD70(ctx, base);
    EXPECT_EQ(u32(kObject + 0x1C), 0x83E60000u);
    EXPECT_EQ(u32(kObject + 0x20), c.end);
    const float first[4] = {1.0f, -0.25f, 3.0f, -0.25f}, second[4] = {2.0f, -0.25f, 4.0f, -0.25f};
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(f32(kObject + 0x30 + 4 * i), first[i]) << i;
      EXPECT_EQ(f32(kObject + 0x40 + 4 * i), second[i]) << i;
    }
    EXPECT_EQ(f32(kObject + 0x50), 5.0f);
    EXPECT_EQ(u32(kObject + 0x58), c.stride);
    EXPECT_EQ(u32(kObject + 0x5C), c.n);
  }
}

TEST_F(ParamBlockMethodsTest, VectorClearsAndForwardedCalls) {
  // A clear takes the 16-byte line of its address.
  fill(kObject, 48, 0xEE);
  // Deliberately unaligned: +0x14 rounds down to +0x10, so bytes 16 to 31 are cleared, yet r3
  // comes back unrounded.
  ctx.r3 = kObject + 0x14;
  sub_825BACA8(ctx, base);
  EXPECT_EQ(ctx.r3, kObject + 0x14);
  for (uint32_t i = 0; i < 48; ++i) EXPECT_EQ(u8(kObject + i), i >= 16 && i < 32 ? 0 : 0xEE) << i;

  // Clear, then method +8 with the arguments moved down; its result stays.
  std::vector<uint64_t> seen;
  // Overwrites the first word of the filled area, so it must follow the byte check above.
  put_u32(kObject, kTable);
  put_u32(kTable + 8, kMethod8);
  fake(kMethod8, [&](PPCContext& c, uint8_t*) {
    seen = {c.r3, c.r4, c.r5, c.r6};
    c.r3 = 77;
  });
  fill(kOther, 16, 0xEE);
  ctx.r3 = kObject;
  ctx.r4 = kOther + 8;
  ctx.r5 = 5, ctx.r6 = 6, ctx.r7 = 7;
  sub_825BABB0(ctx, base);
  EXPECT_EQ(ctx.r3, 77u);
  EXPECT_EQ(seen, (std::vector<uint64_t>{kObject, 5, 6, 7}));
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(u8(kOther + i), 0u) << i;

  // Method +24 of the other object, handed a 16-byte area and this object.
  put_u32(kOther, kOtherTable);
  put_u32(kOtherTable + 24, kMethod24);
  fake(kMethod24, [&](PPCContext& c, uint8_t*) {
    seen = {c.r3, c.r4, c.r5};
    c.r3 = 99;
  });
  const uint64_t sp = ctx.r1;
  ctx.r3 = kObject;
  ctx.r4 = kOther;
  sub_825BAC60(ctx, base);
  // The 99 from the method is dropped and this object returned, unlike the previous call, which
  // passed 77 through.
  EXPECT_EQ(ctx.r3, kObject);
  EXPECT_EQ(ctx.r1, sp);
  // Four entries remain from the earlier call, so a size of 3 proves the second fake ran, and the
  // assert guards the indexing below.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0] % 16, 0u);
  // An address below the caller's stack pointer places the area in the callee's own frame.
  EXPECT_LT(seen[0], sp);
  EXPECT_EQ(seen[1], kOther);
  EXPECT_EQ(seen[2], kObject);
}

}  // namespace
}  // namespace velra::test
