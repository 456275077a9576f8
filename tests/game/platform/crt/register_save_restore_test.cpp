// The register save and restore families: every entry point, at the exact
// stack offsets, and each one in the function table once.
#include <bit>

#include "crt_test.h"

namespace {

using velra::test::CrtTest;

// Runs the register save and restore routines against guest stack memory and checks which slots
// and registers each one touches. The general and float tests call every entry point by address
// through the function table, while the vector test calls its pair directly. Each test loads
// registers with distinct values, saves them, checks the memory, wipes the registers and restores
// them from the same slots, so the restore half depends on the save before it.
class CrtSaveRestoreTest : public CrtTest {
 protected:
  // Walks the whole table up to the entry with a null host function, so a duplicate address fails
  // just as a missing one does.
  static bool in_table(uint32_t address) {
    int found = 0;
    for (auto* e = velra::kGuestFunctionTable; e->host_function; ++e) {
      found += e->guest_address == address;
    }
    return found == 1;
  }
};

TEST_F(CrtSaveRestoreTest, GeneralRegistersEveryEntry) {
  for (int first = 14; first <= 31; ++first) {
    SCOPED_TRACE(first);
    // Entries lie 4 bytes apart, one per first register: first = 31 gives 0x829EFDB0 + 68 =
    // 0x829EFDF4.
    const uint32_t save = 0x829EFDB0 + 4 * (first - 14);
    const uint32_t restore = 0x829EFE00 + 4 * (first - 14);
    ASSERT_TRUE(in_table(save));
    ASSERT_TRUE(in_table(restore));
    const uint32_t sp = static_cast<uint32_t>(ctx.r1);
    // Refilled on each pass, since slots below the current first register still hold values from
    // the previous entry.
    for (uint32_t a = sp - 160; a < sp; a += 4) put_u32(a, 0xCCCCCCCC);
    // Both halves are nonzero, so a store of only 32 bits would show.
    for (int k = 14; k <= 31; ++k) ctx.gpr(k) = (uint64_t(k) << 32) + k;
    ctx.r12 = 0x82501234;
    const PPCContext before = ctx;
    guest::call_indirect(ctx, base, save);
    EXPECT_EQ(std::memcmp(&ctx, &before, sizeof ctx), 0) << "save changes no register";
    for (int k = 14; k <= 31; ++k) {
      const uint64_t expected = k >= first ? (uint64_t(k) << 32) + k : 0xCCCCCCCCCCCCCCCCull;
      // r31 sits at sp - 16 and r14 at sp - 152; the word at sp - 8 holds r12.
      EXPECT_EQ(u64(sp - 8 * (33 - k)), expected) << "r" << k;
    }
    EXPECT_EQ(u32(sp - 8), 0x82501234u);
    EXPECT_EQ(u32(sp - 4), 0xCCCCCCCCu);

    for (int k = 14; k <= 31; ++k) ctx.gpr(k) = 0;
    ctx.r12 = 0, ctx.lr = 0;
    guest::call_indirect(ctx, base, restore);
    for (int k = 14; k <= 31; ++k) {
      EXPECT_EQ(ctx.gpr(k), k >= first ? (uint64_t(k) << 32) + k : 0u) << "r" << k;
    }
    EXPECT_EQ(ctx.r12, 0x82501234u);
    EXPECT_EQ(ctx.lr, 0x82501234u);
    EXPECT_EQ(ctx.r1, sp);
  }
}

TEST_F(CrtSaveRestoreTest, FloatRegistersEveryEntry) {
  // Kept apart from r1 because these routines address their slots from r12.
  const uint32_t top = static_cast<uint32_t>(ctx.r1) - 0x40;
  for (int first = 14; first <= 31; ++first) {
    SCOPED_TRACE(first);
    const uint32_t save = 0x829F0DD0 + 4 * (first - 14);
    const uint32_t restore = 0x829F0E1C + 4 * (first - 14);
    ASSERT_TRUE(in_table(save));
    ASSERT_TRUE(in_table(restore));
    for (uint32_t a = top - 160; a < top + 8; a += 4) put_u32(a, 0xCCCCCCCC);
    // A signalling NaN keeps every bit.
    for (int k = 14; k <= 31; ++k) ctx.fpr(k) = k + 0.5;
    ctx.f31 = std::bit_cast<double>(0x7FF0000000000001ull);
    ctx.r12 = top;
    const PPCContext before = ctx;
    guest::call_indirect(ctx, base, save);
    EXPECT_EQ(std::memcmp(&ctx, &before, sizeof ctx), 0);
    for (int k = 14; k <= 30; ++k) {
      // f31 ends at top, so f14 lies at top - 144.
      EXPECT_EQ(u64(top - 8 * (32 - k)),
                k >= first ? std::bit_cast<uint64_t>(k + 0.5) : 0xCCCCCCCCCCCCCCCCull);
    }
    EXPECT_EQ(u64(top - 8), 0x7FF0000000000001ull);
    EXPECT_EQ(u64(top), 0xCCCCCCCCCCCCCCCCull);
    for (int k = 14; k <= 31; ++k) ctx.fpr(k) = 0;
    guest::call_indirect(ctx, base, restore);
    for (int k = first; k <= 30; ++k) EXPECT_EQ(ctx.fpr(k), k + 0.5);
    for (int k = 14; k < first; ++k) EXPECT_EQ(ctx.fpr(k), 0.0);
    EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f31), 0x7FF0000000000001ull);
  }
}

TEST_F(CrtSaveRestoreTest, VectorRegistersAtAlignedSlots) {
  ASSERT_TRUE(in_table(0x829F2CD4));
  ASSERT_TRUE(in_table(0x829F2F6C));
  const uint32_t r12 = static_cast<uint32_t>(ctx.r1) - 0x37;  // rounded down to 16
  const uint32_t aligned = r12 & ~15u;
  for (int k = 124; k <= 127; ++k) {
    // Guest byte i of a vector is host byte 15 - i.
    for (int i = 0; i < 16; ++i) ctx.v[k].u8[15 - i] = static_cast<uint8_t>(k + i);
  }
  ctx.r12 = r12;
  sub_829F2CD4(ctx, base);
  EXPECT_EQ(ctx.r11, static_cast<uint64_t>(-16));
  for (int k = 124; k <= 127; ++k) {
    // v127 lands at aligned - 16 and v124 at aligned - 64.
    const uint32_t slot = aligned - 16 * (128 - k);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(u8(slot + i), k + i) << "v" << k << " byte " << i;
  }
  const PPCContext saved = ctx;
  for (int k = 124; k <= 127; ++k) ctx.v[k] = PPCVRegister{};
  // Cleared so that the restore must set r11 itself.
  ctx.r11 = 0;
  sub_829F2F6C(ctx, base);
  EXPECT_EQ(ctx.r11, static_cast<uint64_t>(-16));
  for (int k = 124; k <= 127; ++k) {
    EXPECT_EQ(std::memcmp(&ctx.v[k], &saved.v[k], 16), 0) << "v" << k;
  }
}

}  // namespace
