// Console language, save data defaults and checks, the save request queue,
// the player slots and the play-time clock.
#include <cstring>

#include "core/system_services/system_services.h"
#include "ppc/unbuilt_routine.h"
#include "game_test.h"
#include "orun/kernel/tick_count.h"

namespace velra::test {
namespace {

using namespace velra::game::services;

// Scratch guest address for a record. Routines that take no record argument find it only after a
// test stores this address in kSaveDataPointer.
constexpr uint32_t kRecord = 0x83100000;

class SaveDataTest : public GameTest {
 protected:
  // The index is the position in the queue's storage, counted in four-byte words, not the distance
  // from kSaveQueueHead.
  uint32_t queue(uint32_t i) const { return u32(kSaveQueue + 4 * i); }
  // Sets r3 and r4 alone, so the other registers keep what the last call left in them. The 64-bit
  // answer is cut to its low 32 bits and read as signed, which lets callers compare with -1.
  int32_t call_r3(PPCFunc* fn, uint64_t r3 = 0, uint64_t r4 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    fn(ctx, base);
    return static_cast<int32_t>(ctx.r3);
  }
};

TEST_F(SaveDataTest, LanguageNumbersFromTheConsoleLanguage) {
  // The offline console answers language 1 (English) and locale 36.
  sub_82410098(ctx, base);
  EXPECT_EQ(u8(kLanguageByte), 1);
  EXPECT_EQ(u8(kSecondLanguageByte), 1);
  EXPECT_EQ(call_r3(sub_82410800), 1);
  EXPECT_EQ(call_r3(sub_82410B68), 0);
}

TEST_F(SaveDataTest, FlagTableAndFlagTest) {
  const uint32_t record = 0x83200000;
  put_u32(0x8349E0F8, record);
  // Bits 11 and 22 are the numbers of indices 1 and 4, so those two alone answer 1. Index 5 has
  // number 0, and bit 0 is clear here.
  put_u32(record + 3080, (1u << 11) | (1u << 22));
  const int32_t numbers[6] = {6, 11, 20, 21, 22, 0};
  const int32_t set[6] = {0, 1, 0, 0, 1, 0};
  for (uint32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(call_r3(sub_82410928, i), numbers[i]) << i;
    EXPECT_EQ(call_r3(sub_82410990, i), set[i]) << i;
  }
}

TEST_F(SaveDataTest, BoundedNameCopyTakesFifteenUnitsAndRefusesSixteen) {
  const uint32_t dest = 0x83200000, src = 0x83200100;
  // The filler differs from every source unit, so a refused copy shows as an untouched
  // destination.
  for (uint32_t i = 0; i < 16; ++i) put_u16(dest + 2 * i, 0x7878);
  for (uint32_t i = 0; i < 16; ++i) put_u16(src + 2 * i, 'A' + i);
  put_u16(src + 32, 0);
  ctx.r3 = dest, ctx.r4 = src;
  sub_82410A90(ctx, base);
  EXPECT_EQ(u16(dest), 0x7878) << "a 16-unit name is not copied";
  // Moves the terminator from unit 16 (byte 32) to unit 15 (byte 30). The 15 units left are the
  // longest name that is copied, and the last of them, 'A' + 14, lands at byte 28.
  put_u16(src + 30, 0);
  ctx.r3 = dest, ctx.r4 = src;
  sub_82410A90(ctx, base);
  EXPECT_EQ(u16(dest), 'A');
  EXPECT_EQ(u16(dest + 28), 'A' + 14);
  EXPECT_EQ(u16(dest + 30), 0);
}

TEST_F(SaveDataTest, DefaultsPassTheCheckAndTheCheckRejectsBadFields) {
  put_u8(kLanguageByte, 3);
  put_u8(kSecondLanguageByte, 3);
  ctx.r3 = kRecord;
  sub_824101B0(ctx, base);
  EXPECT_EQ(u8(kRecord + 0), 80);
  EXPECT_EQ(u8(kRecord + 4), 3);
  EXPECT_EQ(u8(kRecord + 5), 1);
  EXPECT_EQ(u8(kRecord + 6), 3);
  EXPECT_EQ(u8(kRecord + 7), 1);
  EXPECT_EQ(u8(kRecord + 24), 10);
  EXPECT_EQ(u32(kRecord + 28), kSaveDataSize);
  EXPECT_EQ(u8(kRecord + 42), 1);
  EXPECT_EQ(u8(kRecord + 43), 17);
  EXPECT_EQ(u8(kSaveLanguageByte), 3);
  EXPECT_EQ(call_r3(sub_824102F8, kRecord), 1);

  // Each row starts from fresh defaults and spoils one field, so the answer depends on that field
  // alone. word selects a four-byte write instead of a single byte. The last two rows show that a
  // 9 in byte 8 or 12 is accepted.
  struct Case {
    uint32_t offset;
    uint32_t value;
    bool word;
    int32_t valid;
  } cases[] = {{28, 50103, true, 0}, {9, 2, false, 0}, {7, 2, false, 0},
               {21, 5, false, 0},    {8, 9, false, 1}, {12, 9, false, 1}};
  for (const auto& c : cases) {
    ctx.r3 = kRecord;
    sub_824101B0(ctx, base);
    if (c.word)
      put_u32(kRecord + c.offset, c.value);
    else
      put_u8(kRecord + c.offset, c.value);
    EXPECT_EQ(call_r3(sub_824102F8, kRecord), c.valid) << "offset " << c.offset;
  }
}

// Values the game cannot hold make the copy damaged: volumes past 100, an
// output mode past 1, list counts past 250, display levels outside the
// display page's sliders (floats of the game image) and a name without its
// terminator. The ends of each range pass.
TEST_F(SaveDataTest, TheCheckRejectsValuesThePagesCannotWrite) {
  // Sliders: brightness 0.0 .. 2.0 times 10 (bytes 0 .. 20); the second level
  // -1.0 .. 1.0 times 10 (-10 .. 10); the third -5.0 .. 10.0 times 2
  // (-10 .. 20): its maximum and factor are the brightness factor and maximum.
  put_f32(0x82063DE0, 0.0f);
  put_f32(0x821CE4A4, 2.0f);
  put_f32(0x821CE7D4, 10.0f);
  put_f32(0x820597E0, -1.0f);
  put_f32(0x822A77C4, 1.0f);
  put_f32(0x8228A5C0, 10.0f);
  put_f32(0x82200960, -5.0f);
  // Negative values are stored as their low byte: -10 becomes 246 and -11 becomes 245. The check
  // has to read bytes 25 and 26 as signed to pass the first and reject the second.
  struct Case {
    uint32_t offset;
    int32_t value;
    int32_t valid;
  } cases[] = {{0, 101, 0},    {0, 100, 1},  {1, 255, 0},    {2, 101, 0},    {2, 0, 1},
               {3, 2, 0},      {3, 1, 1},    {4044, 251, 0}, {4044, 250, 1}, {8045, 251, 0},
               {8045, 250, 1}, {24, 21, 0},  {24, 20, 1},    {24, 0, 1},     {25, 11, 0},
               {25, -11, 0},   {25, -10, 1}, {25, 10, 1},    {26, 21, 0},    {26, 20, 1},
               {26, -11, 0},   {26, -10, 1}};
  for (const auto& c : cases) {
    ctx.r3 = kRecord;
    sub_824101B0(ctx, base);
    put_u8(kRecord + c.offset, static_cast<uint8_t>(c.value));
    EXPECT_EQ(call_r3(sub_824102F8, kRecord), c.valid) << "offset " << c.offset << " = " << c.value;
  }
  // The defaults pass whatever the sliders say.
  put_f32(0x821CE7D4, 0.0f);
  // With the brightness factor at 0 the first level's range shrinks to 0 .. 0. The default of 10
  // in byte 24 lies outside it and must still pass.
  ctx.r3 = kRecord;
  sub_824101B0(ctx, base);
  EXPECT_EQ(call_r3(sub_824102F8, kRecord), 1);
  // A name of 16 units without its terminator; 15 and a terminator pass.
  for (uint32_t i = 0; i < 16; ++i) put_u16(kRecord + 8081 + 2 * i, 'A');
  EXPECT_EQ(call_r3(sub_824102F8, kRecord), 0);
  put_u16(kRecord + 8081 + 30, 0);
  EXPECT_EQ(call_r3(sub_824102F8, kRecord), 1);
}

TEST_F(SaveDataTest, DerivedLanguageBytes) {
  // In these rows the result follows a alone: byte 6 repeats a, except that 0 gives 255, and byte
  // 7 is 0 for a = 0 and 1 otherwise. The differing values of s leave no trace in the bytes
  // compared.
  struct Case {
    uint8_t a, s, b6, b7;
  } cases[] = {{0, 0, 255, 0}, {1, 255, 1, 1}, {5, 5, 5, 1}, {255, 0, 255, 1}};
  put_u32(kSaveDataPointer, kRecord);
  for (const auto& c : cases) {
    put_u8(kLanguageByte, c.a);
    put_u8(kSecondLanguageByte, c.s);
    sub_82410520(ctx, base);
    EXPECT_EQ(u8(kRecord + 4), c.a);
    EXPECT_EQ(u8(kRecord + 6), c.b6) << int(c.a) << "/" << int(c.s);
    EXPECT_EQ(u8(kRecord + 7), c.b7) << int(c.a) << "/" << int(c.s);
  }
}

TEST_F(SaveDataTest, ListAndTagResetKeepsTheLowBits) {
  put_u8(kRecord + 4044, 7);
  put_u8(kRecord + 8045, 9);
  // Filling the shared bytes with 0xFF shows which bits the reset clears. Byte 8078 ends with bits
  // 0, 1 and 6 set, 8079 with its low four, 8114 with all but the top one and 8115 with its low
  // two.
  put_u8(kRecord + 8078, 0xFF);
  put_u8(kRecord + 8079, 0xFF);
  put_u8(kRecord + 8080, 0xFF);
  put_u16(kRecord + 8081, 'X');
  put_u8(kRecord + 8114, 0xFF);
  put_u8(kRecord + 8115, 0xFF);
  ctx.r3 = kRecord;
  sub_82410408(ctx, base);
  EXPECT_EQ(u8(kRecord + 4044), 0);
  EXPECT_EQ(u8(kRecord + 8045), 0);
  EXPECT_EQ(u8(kRecord + 8078), 0x43);
  EXPECT_EQ(u8(kRecord + 8079), 0x0F);
  EXPECT_EQ(u8(kRecord + 8080), 0);
  EXPECT_EQ(u16(kRecord + 8081), 0);
  EXPECT_EQ(u8(kRecord + 8113), 35 * 4) << "language value of the console locale 36";
  EXPECT_EQ(u8(kRecord + 8114), 0x7F);
  EXPECT_EQ(u8(kRecord + 8115), 3);
}

TEST_F(SaveDataTest, ItemSetCheckSkipsOtherItemsAndLatches) {
  put_u32(kSaveDataPointer, kRecord);
  const uint32_t items = 0x83300000;
  const uint32_t g = 2;
  // Every item pointer leads to an item of another type, but for three items.
  const uint32_t other = items, wanted = items + 32, skipped = items + 64, foreign = items + 96;
  // An item counts for set g when its first halfword is 0x200 and bit g of the halfword at +16 is
  // set. other fails on the type, and foreign fails on the bit, having bit 3 alone.
  put_u16(other, 0x100);
  put_u16(wanted, 0x200);
  put_u16(wanted + 16, 1u << g);
  put_u16(skipped, 0x200);
  put_u16(skipped + 16, 0xFFFF);
  put_u16(foreign, 0x200);
  put_u16(foreign + 16, 1u << 3);
  // The table is used from index 1, so entry i sits at 4 * i.
  for (uint32_t i = 1; i <= 704; ++i) put_u32(0x82BEB0F0 + 4 * i, other);
  put_u32(0x82BEB0F0 + 4 * 10, wanted);
  // Item 58 matches the type and every set bit but is never marked as owned. The answer of 1 below
  // therefore proves that the check passes over it.
  put_u32(0x82BEB0F0 + 4 * 58, skipped);
  put_u32(0x82BEB0F0 + 4 * 11, foreign);
  EXPECT_EQ(call_r3(sub_82410698, g), 0) << "item 10 is not owned";
  // Item 10 has its own word at 4 * 10 = 40, and set g uses bit 2 * g + 1, which is bit 5 for g =
  // 2.
  put_u32(kRecord + 33920 + 40, 1u << (2 * g + 1));
  EXPECT_EQ(call_r3(sub_82410698, g), 1);
  EXPECT_EQ(u8(kRecord + 31400 + 312 * g) & 0x10, 0x10);
  put_u32(kRecord + 33920 + 40, 0);
  EXPECT_EQ(call_r3(sub_82410698, g), 1) << "the latched flag answers";
  // The latched flag lives in the record, so without a record pointer even a completed set answers
  // 0.
  put_u32(kSaveDataPointer, 0);
  EXPECT_EQ(call_r3(sub_82410698, g), 0);
}

TEST_F(SaveDataTest, DeviceChangeRequestIsQueuedOnce) {
  put_u32(kCurrentPlayer, 2);
  put_u32(kSaveQueueHead, 5);
  EXPECT_EQ(call_r3(sub_82410778), 1);
  EXPECT_EQ(call_r3(sub_82410778), 1);
  // The entry joins the player in the low digit, 2, with the request bit 0x40. The second call
  // also answers 1, so the loop over the other slots is what shows that nothing was added.
  EXPECT_EQ(queue(5), 0x42u);
  for (uint32_t i = 0; i < 8; ++i)
    if (i != 5) {
      EXPECT_EQ(queue(i), 0u);
    }
  EXPECT_EQ(u32(kDeviceChangeStep), 1u);
}

TEST_F(SaveDataTest, QueueStartsAtTheHeadRefusesDuplicatesAndReportsFull) {
  put_u32(kSaveQueueHead, 6);
  EXPECT_EQ(call_r3(sub_82415DA8, kSaveQueue, 1), 1);
  EXPECT_EQ(queue(6), 0x11u) << "the slot at the head is taken first";
  EXPECT_EQ(call_r3(sub_82415DA8, kSaveQueue, 1), 0);
  // This routine adds 0x20 where sub_82415DA8 adds 0x10, so 0x201 is stored as 0x221.
  EXPECT_EQ(call_r3(sub_82415E18, kSaveQueue, 0x201), 1);
  EXPECT_EQ(queue(7), 0x221u);
  // Slots 6 and 7 are taken, so these six requests wrap round and fill slots 0 to 5, the first of
  // them as 0x22 in slot 0. The next new request finds all eight in use and gets -1, unlike the 0
  // for a duplicate.
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(call_r3(sub_82415E18, kSaveQueue, i + 2), 1);
  EXPECT_EQ(call_r3(sub_82415E18, kSaveQueue, 0x9), -1);
  EXPECT_EQ(queue(0), 0x22u);
}

TEST_F(SaveDataTest, PlayTimeAddsTheElapsedTicksAcrossAWrapAndSaturates) {
  const uint32_t player = 1;
  auto& slot = user_slot(base, player);
  put_u32(kSaveDataPointer, user_slot_address(player) + 80);
  EXPECT_EQ(call_r3(sub_82417150, player), -1) << "no data loaded";
  EXPECT_EQ(queue(0), 0u);

  slot.data_loaded = 1;
  const uint32_t now = orun::GetTickCountMs();
  // Unsigned subtraction keeps the difference right across the wrap. If now is 3000, the stamp is
  // 2^32 - 2000, and now minus the stamp is 5000 again.
  slot.play_time_stamp = now - 5000;  // may wrap below zero
  slot.data.play_time = 100;
  EXPECT_EQ(call_r3(sub_82417150, player), 0);
  const uint32_t added = slot.data.play_time - 100;
  EXPECT_GE(added, 5000u);
  // The spare 2000 ms allow for the time that passes between the two clock reads.
  EXPECT_LT(added, 7000u);
  EXPECT_EQ(queue(0), 0x11u);
  EXPECT_EQ(u32(kSavePending), 1u);

  // Only 255 is left before the counter's maximum, so adding 100000 would wrap to a small number.
  // The total must stop at the maximum instead.
  slot.data.play_time = 0xFFFFFF00u;
  slot.play_time_stamp = orun::GetTickCountMs() - 100000;
  call_r3(sub_82417150, player);
  EXPECT_EQ(slot.data.play_time, 0xFFFFFFFFu);
}

TEST_F(SaveDataTest, RecordCopySkipsTheUnusedWordAndCopiesLists) {
  const uint32_t src = kRecord, dest = kRecord + 0x10000;
  // The pattern makes neighbouring bytes differ, so a shifted copy would show. At offset 92, the
  // first byte past the copied entries, it gives 645 mod 256 = 133, which cannot be mistaken for
  // the 0xEE marker.
  for (uint32_t i = 0; i < kSaveDataSize; ++i) put_u8(src + i, static_cast<uint8_t>(i * 7 + 1));
  // Each list is 4000 bytes of 16-byte entries followed by its count byte. The first starts at 44
  // with its count at 4044, the second at 4045 with its count at 8045. A count of 3 means 48 bytes
  // are copied.
  put_u8(src + 44 + 4000, 3);
  put_u8(src + 4045 + 4000, 0);
  std::vector<uint8_t> marker(kSaveDataSize, 0xEE);
  put_bytes(dest, marker.data(), marker.size());
  ctx.r3 = dest, ctx.r4 = src;
  sub_82416DD8(ctx, base);
  EXPECT_EQ(ctx.r3, dest);
  EXPECT_EQ(bytes(dest, 44), bytes(src, 44));
  EXPECT_EQ(bytes(dest + 44, 48), bytes(src + 44, 48));
  EXPECT_EQ(u8(dest + 44 + 48), 0xEE) << "only count x 16 entry bytes are copied";
  EXPECT_EQ(u8(dest + 4044), 3);
  EXPECT_EQ(u8(dest + 8045), 0) << "an empty source list empties the destination";
  EXPECT_EQ(bytes(dest + 26308, 4), std::vector<uint8_t>(4, 0xEE));
  EXPECT_EQ(bytes(dest + 8046, 26308 - 8046), bytes(src + 8046, 26308 - 8046));
  EXPECT_EQ(bytes(dest + 26312, kSaveDataSize - 26312), bytes(src + 26312, kSaveDataSize - 26312));

  // A list copied onto itself stays as it is.
  ctx.r3 = src + 44, ctx.r4 = src + 44;
  sub_82416FD8(ctx, base);
  EXPECT_EQ(u8(src + 4044), 3);
}

TEST_F(SaveDataTest, SnapshotCopiesTheGameStateOnlyWhenValidAndQueuesTheSave) {
  put_u32(kSaveDataPointer, user_slot_address(0) + 80);
  user_slot(base, 0).data_loaded = 1;
  user_slot(base, 0).play_time_stamp = orun::GetTickCountMs();
  const uint32_t record = user_slot_address(0) + 80;
  put_u8(kGameStateBlock, 0x5A);
  put_u8(kSecondBlock, 0xA5);
  // With 255 here the game state is held back and byte 26312 stays 0, while the second block is
  // still copied and the save still queued. With 1, further down, the state is copied too.
  put_u8(0x833B851B, 255);
  EXPECT_EQ(call_r3(sub_82410490), 1);
  EXPECT_EQ(u8(record + 26312), 0);
  EXPECT_EQ(u8(record + 40128), 0xA5);
  EXPECT_EQ(queue(0), 0x10u);
  put_u8(0x833B851B, 1);
  sub_82410490(ctx, base);
  EXPECT_EQ(u8(record + 26312), 0x5A);
}

TEST_F(SaveDataTest, ActivatingASlotQueuesBothLoadsOnce) {
  put_u32(kCurrentPlayer, 0);
  ctx.r3 = 3;
  sub_82415C48(ctx, base);
  EXPECT_EQ(u32(kCurrentPlayer), 3u);
  EXPECT_EQ(u32(kSaveDataPointer), user_slot_address(3) + 80);
  EXPECT_EQ(user_slot(base, 3).slot_state, 1);
  // Both entries carry player 3 and the load bit 0x20. The second adds 0x200, which makes it a
  // separate request and not a duplicate.
  EXPECT_EQ(queue(0), 0x23u);
  EXPECT_EQ(queue(1), 0x223u);
  EXPECT_EQ(u32(kLoadPending), 1u);
  EXPECT_EQ(u32(user_slot_address(3) + 80 + 28), kSaveDataSize) << "defaults written";
  // Once the slot is marked active, sub_82415B78 answers 0 for it.
  user_slot(base, 3).slot_active = 1;
  EXPECT_EQ(call_r3(sub_82415B78, 3), 0);
}

TEST_F(SaveDataTest, NewSaveDataTakesTheLocalProfileName) {
  put_u32(kRequestPlayer, 0);
  sub_82417080(ctx, base);
  const auto& slot = user_slot(base, 0);
  EXPECT_EQ(slot.data_loaded, 1);
  EXPECT_EQ(slot.slot_active, 1);
  EXPECT_EQ(slot.name[0].get(), 'P');
  // This is the plain save entry 0x10 for player 0 with 0x100 added.
  EXPECT_EQ(queue(0), 0x110u) << "a main-file-only save";
  EXPECT_EQ(u32(kSavePending), 1u);
}

}  // namespace
}  // namespace velra::test
