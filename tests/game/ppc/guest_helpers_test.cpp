// The guest helpers of game/ppc/guest.h that carry logic of their own: stack
// argument slots (address, value, low word, float and the outgoing writer),
// call arguments, sign extension, class-table calls, guest-range copies, wide
// strings and vector register moves.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "guest.h"
#include "guest_test.h"
#include "orun/memory.h"

namespace {

using velra::test::GuestTest;
using velra::test::kCodeBase;

// Each test builds its input in guest memory through the inherited put_ helpers, calls one guest::
// helper on the shared ctx and base, then reads the result back through u8, u32, u64, f64 or
// bytes.
class GuestHelpersTest : public GuestTest {
 protected:
  // Start of the guest area the tests fill with their own bytes, objects and tables.
  static constexpr uint32_t kScratch = 0x83000000;

  uint32_t sp() const { return guest::r32(ctx.r1); }
};

// Slot n lies at r1 + 0x10 + 8n, so slot 14 is 0x10 + 0x70 = 0x80. Slot 8, at 0x50, is the first
// one call_argument reads from memory, because r3 to r10 carry arguments 0 to 7.
TEST_F(GuestHelpersTest, StackArgumentSlotsLieAtR1Plus0x10Plus8n) {
  EXPECT_EQ(guest::stack_arg_address(0x70000000, 0), 0x70000010u);
  EXPECT_EQ(guest::stack_arg_address(0x70000000, 2), 0x70000020u);
  EXPECT_EQ(guest::stack_arg_address(0x70000000, 8), 0x70000050u);
  EXPECT_EQ(guest::stack_arg_address(0x70000000, 14), 0x70000080u);
}

TEST_F(GuestHelpersTest, SlotEightIsReadAtR1Plus0x50) {
  put_u64(sp() + 0x50, 0x1122334455667788ull);
  put_u64(sp() + 0x58, 0xFFFFFFFFFFFFFFFEull);
  EXPECT_EQ(guest::stack_arg(ctx, base, 8), 0x1122334455667788ull) << "the doubleword by default";
  EXPECT_EQ(guest::stack_arg<uint64_t>(ctx, base, 8), 0x1122334455667788ull);
  EXPECT_EQ(guest::stack_arg<uint32_t>(ctx, base, 8), 0x55667788u)
      << "a 32-bit value: the low word";
  // Guest memory is big-endian, so the low word of a doubleword is its second word, at slot
  // address + 4. A 32-bit read at + 0 would give 0x11223344 instead.
  EXPECT_EQ(guest::stack_arg<uint32_t>(ctx, base, 8), u32(sp() + 0x54));
  EXPECT_EQ(guest::stack_arg<int32_t>(ctx, base, 9), -2);
  EXPECT_EQ(guest::stack_arg<uint16_t>(ctx, base, 8), 0x7788u);
}

TEST_F(GuestHelpersTest, AFloatSlotIsReadAsTheDouble) {
  put_f64(sp() + 0x50, 1.25);
  // 0.1 has no exact binary form and differs between double and float, so this slot tells a
  // rounded double from raw bits. Taking the first word of the 1.25 slot as a float would give
  // 1.90625.
  put_f64(sp() + 0x58, 0.1);
  EXPECT_EQ(guest::stack_arg<double>(ctx, base, 8), 1.25);
  EXPECT_EQ(guest::stack_arg<float>(ctx, base, 8), 1.25f);
  EXPECT_EQ(guest::stack_arg<double>(ctx, base, 9), 0.1);
  EXPECT_EQ(guest::stack_arg<float>(ctx, base, 9), static_cast<float>(0.1))
      << "rounded from the double";
}

TEST_F(GuestHelpersTest, OutgoingSlotsAreWrittenAsDoublewords) {
  const uint32_t frame = sp() - 0x100;
  // The 0xAA fill exposes a narrow write: storing only four bytes would leave 0xAAAAAAAA in the
  // other half of the slot.
  put_u64(frame + 0x50, 0xAAAAAAAAAAAAAAAAull);
  put_u64(frame + 0x58, 0xAAAAAAAAAAAAAAAAull);
  guest::set_stack_arg(base, frame, 8, uint32_t{0x89ABCDEF});
  EXPECT_EQ(u64(frame + 0x50), 0x0000000089ABCDEFull) << "unsigned: zero-extended";
  guest::set_stack_arg(base, frame, 9, int32_t{-1});
  EXPECT_EQ(u64(frame + 0x58), 0xFFFFFFFFFFFFFFFFull) << "signed: sign-extended";
  guest::set_stack_arg(base, frame, 10, 0x0102030405060708ull);
  EXPECT_EQ(u64(frame + 0x60), 0x0102030405060708ull);
  guest::set_stack_arg(base, frame, 11, 2.5);
  EXPECT_EQ(f64(frame + 0x68), 2.5);
  guest::set_stack_arg(base, frame, 12, 0.5f);
  EXPECT_EQ(f64(frame + 0x70), 0.5) << "a float goes as its double";
  // Slots below 8 can be written too: slot 2 is at 0x10 + 16 = 0x20.
  guest::set_stack_arg(base, frame, 2, 7);
  EXPECT_EQ(u64(frame + 0x20), 7u);
}

TEST_F(GuestHelpersTest, WhatACallerWritesTheCalleeReads) {
  // The 0x80 bytes hold both slots written below, since slot 9 ends at 0x60. The writer takes the
  // frame address explicitly while stack_arg goes through ctx.r1, so the reads agree only if
  // opening the frame also moved r1.
  guest::Frame frame(ctx, base, 0x80);  // the caller's open frame
  guest::set_stack_arg(base, frame.sp(), 8, uint32_t{0xCAFEF00D});
  guest::set_stack_arg(base, frame.sp(), 9, 3.75);
  // The callee is entered with r1 = the caller's frame.
  EXPECT_EQ(guest::stack_arg<uint32_t>(ctx, base, 8), 0xCAFEF00Du);
  EXPECT_EQ(guest::stack_arg<double>(ctx, base, 9), 3.75);
  EXPECT_EQ(u64(frame.sp() + 0x50), 0xCAFEF00Dull);
}

TEST_F(GuestHelpersTest, CallArgumentsComeFromRegistersThenTheStack) {
  // Argument n maps to register r(3 + n). The distinct values 0x100 + n would reveal any swapped
  // pair.
  uint64_t* regs[8] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
  for (uint32_t n = 0; n < 8; ++n) *regs[n] = 0x100 + n;
  put_u64(sp() + 0x10, 0xDEAD);  // slot 0's home word is not read while r3 holds it
  // A bit above the low 32 shows that a stack argument comes back as the whole doubleword.
  put_u64(sp() + 0x50, 0x1000000008ull);
  put_u64(sp() + 0x58, 9);
  for (uint32_t n = 0; n < 8; ++n) EXPECT_EQ(guest::call_argument(ctx, base, n), 0x100u + n);
  EXPECT_EQ(guest::call_argument(ctx, base, 8), 0x1000000008ull);
  EXPECT_EQ(guest::call_argument(ctx, base, 9), 9u);
}

// The upper 32 bits copy bit 31 of the input: -2 is 0xFFFFFFFE and gets a high word of ones, while
// 0x7FFFFFFF has bit 31 clear and gets zeros.
TEST_F(GuestHelpersTest, SignExtensionFillsTheHighWord) {
  EXPECT_EQ(guest::sign_extend(-1), 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(guest::sign_extend(-2), 0xFFFFFFFFFFFFFFFEull);
  EXPECT_EQ(guest::sign_extend(0x7FFFFFFF), 0x000000007FFFFFFFull);
  EXPECT_EQ(guest::sign_extend(0), 0u);
}

TEST_F(GuestHelpersTest, ClassTableCalls) {
  constexpr uint32_t kObject = kScratch + 0x100, kTable = kScratch + 0x200;
  constexpr uint32_t kSlot0 = kCodeBase + 0x40, kSlot3 = kCodeBase + 0x80;
  // The object's first word is the address of its table, and table entries are four bytes wide, so
  // slot 3 is at + 12.
  put_u32(kObject, kTable);
  put_u32(kTable + 0, kSlot0);
  put_u32(kTable + 12, kSlot3);
  std::vector<uint32_t> calls;
  fake(kSlot0, [&](PPCContext& c, uint8_t*) { calls.push_back(guest::r32(c.r3)); });
  // Adding 3 lets the one list show both which function ran and what r3 it received.
  fake(kSlot3, [&](PPCContext& c, uint8_t*) { calls.push_back(guest::r32(c.r3) + 3); });

  // call_virtual must replace this value with the object address. If it did not, the list would
  // hold 0x1237 and 0x1234.
  ctx.r3 = 0x1234;
  guest::call_virtual(ctx, base, kObject, 3);
  guest::call_virtual(ctx, base, kObject, 0);
  ctx.r3 = 0x5678;
  guest::call_table_slot(ctx, base, kTable, 3);  // r3 as the caller set it
  EXPECT_EQ(calls, (std::vector<uint32_t>{kObject + 3, kObject, 0x5678 + 3}));
}

TEST_F(GuestHelpersTest, CopiesKeepAnOverlappingSource) {
  put_bytes(kScratch, {1, 2, 3, 4, 5, 6});
  // The destination overlaps the end of the source. A plain ascending byte copy would reread bytes
  // it had just written and end as 1, 2, 1, 2, 1, 2.
  guest::copy_guest(base, kScratch + 2, kScratch, 4);
  EXPECT_EQ(bytes(kScratch, 6), (std::vector<uint8_t>{1, 2, 1, 2, 3, 4}));
  // Now the destination lies below the source, where a descending byte copy would smear the last
  // byte and leave six 4s.
  guest::copy_guest(base, kScratch, kScratch + 1, 5);
  EXPECT_EQ(bytes(kScratch, 6), (std::vector<uint8_t>{2, 1, 2, 3, 4, 4}));
  guest::copy_guest(base, kScratch, kScratch + 3, 0);
  EXPECT_EQ(bytes(kScratch, 6), (std::vector<uint8_t>{2, 1, 2, 3, 4, 4}));
}

TEST_F(GuestHelpersTest, CopiesAndFillsAcrossTheHighRegionLineAreSplit) {
  // Host memory is not contiguous at guest address 0xE0000000: guest bytes from there on do not
  // sit at base + address, where the gap page is. One host fill over the line would put its last
  // four bytes in the gap.
  guest::fill_guest(base, 0xDFFFFFFC, 0x5A, 8);
  EXPECT_EQ(u32(0xDFFFFFFC), 0x5A5A5A5Au);
  EXPECT_EQ(u32(0xE0000000), 0x5A5A5A5Au);
  EXPECT_EQ(base[0xE0000000ull], 0);  // the gap page stays untouched

  put_bytes(kScratch, {1, 2, 3, 4, 5, 6, 7, 8});
  // Two bytes fall below the line and six above it. The copy back then crosses with the source, so
  // both sides of copy_guest are split.
  guest::copy_guest(base, 0xDFFFFFFE, kScratch, 8);
  EXPECT_EQ(bytes(0xDFFFFFFE, 2), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(bytes(0xE0000000, 6), (std::vector<uint8_t>{3, 4, 5, 6, 7, 8}));
  guest::copy_guest(base, kScratch + 8, 0xDFFFFFFE, 8);
  EXPECT_EQ(bytes(kScratch + 8, 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(GuestHelpersTest, HostCopiesAcrossTheHighRegionLineAreSplit) {
  const std::vector<uint8_t> data{1, 2, 3, 4, 5, 6, 7, 8};
  // Three bytes lie below the line, so value 4 lands on 0xE0000000 and value 8 on 0xE0000004.
  guest::copy_to_guest(base, 0xDFFFFFFD, data.data(), data.size());
  EXPECT_EQ(u8(0xDFFFFFFD), 1);
  EXPECT_EQ(u8(0xDFFFFFFF), 3);
  EXPECT_EQ(u8(0xE0000000), 4);
  EXPECT_EQ(u8(0xE0000004), 8);
  EXPECT_EQ(base[0xE0000000ull], 0);  // the gap page stays untouched
  std::vector<uint8_t> back(8);
  guest::copy_from_guest(base, 0xDFFFFFFD, back.data(), back.size());
  EXPECT_EQ(back, data);
}

// Host copies stop at 0xFFFFFFFF: the guard after the image is never written,
// and a read's host bytes past the top are zeros.
TEST_F(GuestHelpersTest, HostCopiesStopAtTheTopOfGuestMemory) {
  uint8_t* const guard = base + orun::Memory::kReservedBytes - orun::Memory::kGuardBytes;
  std::memset(guard, 0xC3, 16);
  std::vector<uint8_t> data(32);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i + 1);

  // 0xFFFFFFF0 + 16 is exactly 2^32, one more than a 32-bit address can hold, yet the range is
  // valid and must not be logged. The log check has to come before the overlong copy, which does
  // log.
  guest::copy_to_guest(base, 0xFFFFFFF0, data.data(), 16);  // ends exactly at the top
  EXPECT_EQ(u8(0xFFFFFFFF), 16);
  EXPECT_TRUE(log_texts("cpu").empty());

  // Clears the first copy's bytes so that the checks below can only see the second one.
  guest::fill_guest(base, 0xFFFFFFF0, 0, 16);
  // Of the 32 bytes, 16 fit and values 17 to 32 are dropped. The log line gives the requested
  // size, 0x20, not the shortened one.
  guest::copy_to_guest(base, 0xFFFFFFF0, data.data(), data.size());
  EXPECT_EQ(u8(0xFFFFFFF0), 1);
  EXPECT_EQ(u8(0xFFFFFFFF), 16);
  EXPECT_EQ(std::vector<uint8_t>(guard, guard + 16), std::vector<uint8_t>(16, 0xC3));
  EXPECT_TRUE(logged("cpu", "Guest range FFFFFFF0 of 0x20 bytes"));

  // The 0xEE fill proves that the last 16 zeros are written by the call and not left over.
  std::vector<uint8_t> back(32, 0xEE);
  guest::copy_from_guest(base, 0xFFFFFFF0, back.data(), back.size());
  std::vector<uint8_t> expected(data.begin(), data.begin() + 16);
  expected.resize(32, 0);
  EXPECT_EQ(back, expected);
}

TEST_F(GuestHelpersTest, WideStringsEndAtTheTerminatorOrTheLimit) {
  // Big-endian 16-bit units: 0x0048, 0x3042, 0x0069, then the terminator at + 6. The 'x' after it
  // must never appear, and the limit counts units, not bytes.
  put_bytes(kScratch, {0x00, 'H', 0x30, 0x42, 0x00, 'i', 0x00, 0x00, 0x00, 'x'});
  EXPECT_EQ(guest::read_wstring(base, kScratch), (std::u16string{u'H', u'\u3042', u'i'}));
  EXPECT_EQ(guest::read_wstring(base, kScratch, 2), (std::u16string{u'H', u'\u3042'}));
  EXPECT_EQ(guest::read_wstring(base, kScratch + 6), std::u16string());
}

TEST_F(GuestHelpersTest, VectorRegistersMoveBitForBit) {
  // The whole register is byte-reversed, so guest byte 0 becomes u8[15] and guest word n becomes
  // u32[3 - n], while v128_element takes the guest index. Moving the words through float
  // arithmetic could quiet the NaN or flush the denormal.
  put_bytes(kScratch, {0x7F, 0x80, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,    // a signalling NaN,
                       0x3F, 0x80, 0x00, 0x00, 0xDE, 0xAD, 0xBE, 0xEF});  // a denormal, 1, words
  const guest::v128 v = guest::load_v128(base, kScratch);
  EXPECT_EQ(v.u32[3], 0x7F800001u) << "guest word 0 in the highest host lane";
  EXPECT_EQ(v.u32[2], 0x00000001u) << "a denormal is kept";
  EXPECT_EQ(guest::v128_element(v, 2), 1.0f);
  EXPECT_EQ(v.u32[0], 0xDEADBEEFu);
  EXPECT_EQ(v.u8[15], 0x7Fu);
  guest::store_v128(base, kScratch + 0x21, v);  // taken as given, unaligned
  EXPECT_EQ(bytes(kScratch + 0x21, 16), bytes(kScratch, 16));
}

}  // namespace
