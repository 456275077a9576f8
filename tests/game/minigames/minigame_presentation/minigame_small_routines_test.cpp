// The small routines of the minigame code: the dialogue window's close, the
// display record's first use, the base object's destructor step and the
// proxy's delegating methods.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Tests routines that share no state, so the fixture adds nothing to GameTest. A test writes the
// guest memory a routine reads, loads its arguments into the context's registers, calls it, then
// checks memory, r3 or the calls it made. Routines that call through a pointer in guest memory are
// given a fake at that address, which records the registers it receives.
class MinigameSmallRoutinesTest : public GameTest {};

constexpr uint32_t kWindow = 0x833BC450;
constexpr uint32_t kDescriptor = 0x833BC464;
constexpr uint32_t kActive = 0x83983E12;

TEST_F(MinigameSmallRoutinesTest, DialogueCloseClosesAnOpenWindowOverEightFrames) {
  for (uint32_t state : {1u, 2u}) {
    put_u32(kWindow, state);
    // A start value other than 8 shows that the close itself writes the frame count.
    put_u16(kWindow + 14, 0xFFFF);
    put_u8(kActive, 1);
    uint32_t closed = 0;
    put_u32(kDescriptor + 8, 0x82500000);
    // The handler is reached through the pointer at descriptor + 8. `closed` starts at 0, so a
    // handler that never runs fails the check below.
    fake(0x82500000, [&](PPCContext& c, uint8_t*) { closed = guest::r32(c.r3); });
    sub_8246FB08(ctx, base);
    EXPECT_EQ(u32(kWindow), 4u) << state;
    EXPECT_EQ(u16(kWindow + 14), 8u);
    EXPECT_EQ(closed, kWindow) << "the descriptor's close handler runs";
    EXPECT_EQ(u8(kActive), 0u);
  }
}

TEST_F(MinigameSmallRoutinesTest, DialogueCloseLeavesOtherStatesButClearsTheFlag) {
  for (uint32_t state : {0u, 3u, 5u}) {
    put_u32(kWindow, state);
    put_u16(kWindow + 14, 0x1234);
    put_u8(kActive, 1);
    sub_8246FB08(ctx, base);
    EXPECT_EQ(u32(kWindow), state);
    EXPECT_EQ(u16(kWindow + 14), 0x1234u);
    EXPECT_EQ(u8(kActive), 0u);
  }
}

TEST_F(MinigameSmallRoutinesTest, DisplayRecordIsSetUpOnceFromTheScreenKind) {
  constexpr uint32_t kRecord = 0x83AB38C0;
  struct Case {
    uint32_t screen_kind, first_word, flag;
    uint16_t first, second;
  };
  for (const Case& c :
       {Case{2, 0, 1, 70, 350}, Case{1, 5, 0, 800, 400}, Case{3, 0x80000000, 0, 800, 400}}) {
    // The 0x5A fill exposes stray writes: bytes 4 to 7 and byte 17 must still hold it afterwards.
    // Byte 16 is the "set up" mark and has to be cleared, or the routine would take the record as
    // done.
    put_bytes(kRecord, std::vector<uint8_t>(20, 0x5A).data(), 20);
    put_u8(kRecord + 16, 0);
    put_u32(0x82E22544, c.screen_kind);
    put_u32(0x8397564C, c.first_word);
    ctx.r3 = kRecord;
    sub_82470418(ctx, base);
    EXPECT_EQ(u16(kRecord + 8), c.first) << c.screen_kind;
    EXPECT_EQ(u16(kRecord + 10), c.second);
    EXPECT_EQ(u32(kRecord + 12), c.flag);
    EXPECT_EQ(u8(kRecord + 16), 1u);
    EXPECT_EQ(u32(kRecord + 4), 0x5A5A5A5Au);
    EXPECT_EQ(u8(kRecord + 17), 0x5Au);
  }
  // Set up already: a new screen kind changes nothing.
  put_u32(0x82E22544, 2);
  // These inputs gave 70, 350 and flag 1 in the first case, so the 800, 400 and 0 left by the last
  // case prove nothing was recomputed.
  put_u32(0x8397564C, 0);
  sub_82470418(ctx, base);
  EXPECT_EQ(u16(kRecord + 8), 800u);
  EXPECT_EQ(u32(kRecord + 12), 0u);
}

TEST_F(MinigameSmallRoutinesTest, BaseObjectDestructorStepRestoresItsClassTable) {
  put_u32(0x83E00000, 0x82001234);
  put_u32(0x83E00004, 0x77);
  ctx.r3 = 0x83E00000;
  sub_824705D0(ctx, base);
  EXPECT_EQ(u32(0x83E00000), 0x823E9620u);
  EXPECT_EQ(u32(0x83E00004), 0x77u);
}

TEST_F(MinigameSmallRoutinesTest, DelegatesReachTheirSlotOfTheWrappedObject) {
  constexpr uint32_t kProxy = 0x83E00000, kInner = 0x83E00100, kTable = 0x83E00200;
  put_u32(kProxy + 4, kInner);
  put_u32(kInner, kTable);
  struct Seen {
    uint32_t slot, r3, r4;
  };
  std::vector<Seen> seen;
  // The path is proxy + 4 to the inner object, whose first word is its method table. Eight slots
  // get a fake, so a call through a wrong one is recorded by number.
  for (uint32_t slot = 0; slot < 8; ++slot) {
    const uint32_t target = 0x82500000 + 4 * slot;
    put_u32(kTable + 4 * slot, target);
    fake(target, [&seen, slot](PPCContext& c, uint8_t*) {
      seen.push_back({slot, guest::r32(c.r3), guest::r32(c.r4)});
      // A different answer per slot shows that the delegate hands back the inner method's result.
      c.r3 = 0xC0DE0000 + slot;
    });
  }
  struct Case {
    void (*method)(PPCContext&, uint8_t*);
    uint32_t slot;
  };
  for (const Case& c : {Case{sub_82470638, 3}, Case{sub_82470660, 4}, Case{sub_824706B0, 7}}) {
    seen.clear();
    ctx.r3 = kProxy;
    ctx.r4 = 0x4444;
    c.method(ctx, base);
    ASSERT_EQ(seen.size(), 1u) << c.slot;
    EXPECT_EQ(seen[0].slot, c.slot);
    EXPECT_EQ(seen[0].r3, kInner);
    EXPECT_EQ(seen[0].r4, 0x4444u);
    EXPECT_EQ(ctx.r3, 0xC0DE0000u + c.slot);
  }
}

TEST_F(MinigameSmallRoutinesTest, DelegatesWithoutWrappedObjectAnswerTheirDefault) {
  put_u32(0x83E00004, 0);
  struct Case {
    void (*method)(PPCContext&, uint8_t*);
    uint32_t answer;
  };
  for (const Case& c : {Case{sub_82470638, 1}, Case{sub_82470660, 1}, Case{sub_824706B0, 0}}) {
    // Reloaded on each pass because the answer comes back in r3, over the proxy's address.
    ctx.r3 = 0x83E00000;
    c.method(ctx, base);
    EXPECT_EQ(ctx.r3, c.answer);
  }
}

}  // namespace
}  // namespace velra::test
