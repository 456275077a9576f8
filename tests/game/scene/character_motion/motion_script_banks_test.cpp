// Motion script banks: relocation, the lookup of a motion's script in either
// bank, the step to the next command and the conditional blocks.
#include <vector>

#include "game_test.h"
#include "scene/character_motion/motion_records.h"
#include "scene/character_motion/motion_scripts.h"

namespace velra::test {
namespace {

namespace cm = game::character_motion;
namespace sp = cm::script_player;

// Builds script banks, a command-length table and one player in guest memory, then calls the bank
// routines one at a time. The lookup turns a motion into a script address, next() steps from
// command to command by operand count, and filter() decides whether a command is passed over,
// using condition() and the player's block flags.
class MotionScriptBankTest : public GameTest {
 protected:
  static constexpr uint32_t kBank = 0x83E00000;
  static constexpr uint32_t kSecondBank = 0x83E10000;
  static constexpr uint32_t kPlayer = 0x834271A0 + 144 * 2;  // slot 1, layer 0

  void SetUp() override {
    GameTest::SetUp();
    // A small command-length table: (code, operands); 7 appears twice. The
    // zero entries after it repeat code 0, whose first entry counts.
    const std::vector<std::pair<int16_t, uint8_t>> lengths = {
        {0, 2}, {1, 1}, {7, 0}, {7, 3}, {13, 3}, {-5, 1}, {240, 1}, {242, 0}, {254, 0}, {255, 0}};
    // An entry takes 6 bytes: the code as a halfword, then the operand count as a byte at +2.
    for (uint32_t i = 0; i < lengths.size(); ++i) {
      put_u16(cm::kCommandLengths + 6 * i, static_cast<uint16_t>(lengths[i].first));
      put_u8(cm::kCommandLengths + 6 * i + 2, lengths[i].second);
    }
    // The block flags and the state are read from this current player, while the slot argument
    // picks the character. That is why the condition test can pass slot 3 and still set the state
    // in a player of slot 1.
    put_u32(cm::kCurrentPlayer.address, kPlayer);
  }
  uint32_t call(PPCFunc* fn, uint32_t r3, uint32_t r4) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t look_up(uint32_t slot, int32_t motion) {
    return call(sub_82515F30, slot, static_cast<uint32_t>(motion));
  }
  uint32_t next(uint32_t command) { return call(sub_825178A8, command, 0); }
  uint32_t filter(uint32_t slot, uint32_t command) { return call(sub_825176B8, slot, command); }
  uint32_t condition(uint32_t slot, int32_t code) {
    return call(sub_82517928, slot, static_cast<uint32_t>(code));
  }
  void put_command(uint32_t at, int16_t code, uint16_t o1 = 0) {
    put_u16(at, static_cast<uint16_t>(code));
    put_u16(at + 2, o1);
  }
  // One pair of flags for each kind of block: skip means that commands are being passed over,
  // taken that a branch of the block has already run, which is what an else command looks at.
  struct Flags {
    uint8_t a_skip, a_taken, b_skip, b_taken;
    bool operator==(const Flags&) const = default;
  };
  Flags flags() const {
    return {u8(kPlayer + sp::kBlockASkip), u8(kPlayer + sp::kBlockATaken),
            u8(kPlayer + sp::kBlockBSkip), u8(kPlayer + sp::kBlockBTaken)};
  }
  void set_flags(Flags f) {
    put_u8(kPlayer + sp::kBlockASkip, f.a_skip);
    put_u8(kPlayer + sp::kBlockATaken, f.a_taken);
    put_u8(kPlayer + sp::kBlockBSkip, f.b_skip);
    put_u8(kPlayer + sp::kBlockBTaken, f.b_taken);
  }
};

TEST_F(MotionScriptBankTest, RelocationAddsTheBankAddressOnceToEveryWordItOwns) {
  // List at +0x10: three scripts, then an early 0, then an offset that stays.
  put_u32(kBank, 0x10);
  put_u32(kBank + 4, 0x40);
  put_u32(kBank + 0x10, 0x100);
  put_u32(kBank + 0x14, 0x120);
  put_u32(kBank + 0x18, 0x140);
  // The list has no count, so the first 0 ends it and the offset 0x160 behind it is not relocated.
  put_u32(kBank + 0x1C, 0);
  put_u32(kBank + 0x20, 0x160);
  // Auxiliary block: three words at +0x50, a zero among them.
  put_u32(kBank + 0x40, 3);
  put_u32(kBank + 0x44, 0x50);
  put_u32(kBank + 0x50, 0x200);
  put_u32(kBank + 0x54, 0);
  put_u32(kBank + 0x58, 0x210);
  put_u32(kBank + 0x5C, 0x220);  // past the count: left alone
  ctx.r3 = kBank;
  sub_82518038(ctx, base);
  EXPECT_EQ(u32(kBank), kBank + 0x10);
  EXPECT_EQ(u32(kBank + 4), kBank + 0x40);
  EXPECT_EQ(u32(kBank + 0x10), kBank + 0x100);
  EXPECT_EQ(u32(kBank + 0x14), kBank + 0x120);
  EXPECT_EQ(u32(kBank + 0x18), kBank + 0x140);
  EXPECT_EQ(u32(kBank + 0x1C), 0u);
  EXPECT_EQ(u32(kBank + 0x20), 0x160u);
  EXPECT_EQ(u32(kBank + 0x40), 3u);
  EXPECT_EQ(u32(kBank + 0x44), kBank + 0x50);
  EXPECT_EQ(u32(kBank + 0x50), kBank + 0x200);
  // The auxiliary array is counted and has no end mark, so its zero entry is relocated like the
  // others and becomes the bank address itself.
  EXPECT_EQ(u32(kBank + 0x54), kBank);
  EXPECT_EQ(u32(kBank + 0x58), kBank + 0x210);
  EXPECT_EQ(u32(kBank + 0x5C), 0x220u);
  // After loading, the lookup finds the relocated scripts.
  put_u32(cm::first_script_bank_word(2), kBank);
  put_u8(cm::character_state(1) + cm::kAssetSlot, 2);
  EXPECT_EQ(look_up(1, 1), kBank + 0x120);
}

TEST_F(MotionScriptBankTest, RelocationLeavesAbsentPartsAlone) {
  // No list, and an auxiliary block without an array: only header words move.
  put_u32(kBank, 0);
  put_u32(kBank + 4, 0x40);
  put_u32(kBank + 0x40, 5);
  put_u32(kBank + 0x44, 0);
  ctx.r3 = kBank;
  sub_82518038(ctx, base);
  EXPECT_EQ(u32(kBank), 0u);
  EXPECT_EQ(u32(kBank + 4), kBank + 0x40);
  EXPECT_EQ(u32(kBank + 0x44), 0u);
  // A negative count relocates the array address but no entry.
  put_u32(kSecondBank + 4, 0x40);
  // The count is signed: 0xFFFFFFFF is -1 and relocates no entries. Read as unsigned it would run
  // far past the bank.
  put_u32(kSecondBank + 0x40, 0xFFFFFFFF);
  put_u32(kSecondBank + 0x44, 0x50);
  put_u32(kSecondBank + 0x50, 0x200);
  ctx.r3 = kSecondBank;
  sub_82518038(ctx, base);
  EXPECT_EQ(u32(kSecondBank + 0x44), kSecondBank + 0x50);
  EXPECT_EQ(u32(kSecondBank + 0x50), 0x200u);
}

TEST_F(MotionScriptBankTest, LookupPicksTheBankAndTheEntryOfAMotion) {
  const uint32_t list = kBank + 0x100, second_list = kSecondBank + 0x100;
  put_u32(kBank, list);
  put_u32(kSecondBank, second_list);
  put_u32(cm::first_script_bank_word(3), kBank);
  put_u32(cm::kSecondScriptBank.address, kSecondBank);
  put_u8(cm::character_state(2) + cm::kAssetSlot, 3);
  // Entry 0 of each list has its own value, so a lookup that wrongly falls back to the first entry
  // shows up, as does one that uses the wrong bank.
  put_u32(list, 0xA0000000);
  put_u32(list + 4 * 5, 0xA0000005);
  put_u32(list + 4 * 0x1FFF, 0xA0001FFF);
  put_u32(second_list, 0xB0000000);
  put_u32(second_list + 4 * 7, 0xB0000007);
  put_u32(second_list + 4 * 9999, 0xB0009999);
  struct Case {
    int32_t motion;
    uint32_t script;
  };
  // Motions below 0x2000 index the first bank. From there on 0x2000 is taken off for the second
  // bank: 0x2007 gives entry 7, and 0x2000 + 10000 comes back to entry 0. An entry that holds 0
  // means no script, as for 6 and 10000. 0xFFF lies in the first range but gives the built-in
  // script.
  const Case cases[] = {
      {5, 0xA0000005},
      {0x1FFF, 0xA0001FFF},
      {6, 0},
      {0x2007, 0xB0000007},
      {0x2000 + 9999, 0xB0009999},
      {0x2000 + 10000, 0xB0000000},
      {10000, 0},  // second bank, entry 1808
      {0xFFF, cm::kNoMotionScript},
  };
  for (const Case& c : cases) EXPECT_EQ(look_up(2, c.motion), c.script) << c.motion;
}

TEST_F(MotionScriptBankTest, LookupInAnUnloadedBankFindsNoScript) {
  put_u8(cm::character_state(0) + cm::kAssetSlot, 1);
  // Neither bank is loaded: no script.
  EXPECT_EQ(look_up(0, 0), 0u);
  EXPECT_EQ(look_up(0, 0x2000), 0u);
  // A loaded bank without a list has no scripts either.
  put_u32(cm::first_script_bank_word(1), kBank);
  EXPECT_EQ(look_up(0, 0), 0u);
  // The built-in script does not need a bank.
  EXPECT_EQ(look_up(0, 0xFFF), cm::kNoMotionScript);
}

TEST_F(MotionScriptBankTest, NextCommandFollowsTheOperandCountOfTheFirstEntry) {
  const uint32_t c = 0x83E20000;
  struct Case {
    int16_t code;
    uint32_t next;  // 0 = none
  };
  // The next command lies 2 bytes on for the code plus 2 for each operand, so code 13 with three
  // operands gives c + 8. 254 and 255 have table entries and still give none, because nothing
  // follows them.
  const Case cases[] = {
      {0, c + 6},  {1, c + 4},  {7, c + 2},  // first of the two entries of 7
      {13, c + 8}, {-5, c + 4}, {240, c + 4}, {242, c + 2},
      {254, 0},    {255, 0},    {3, 0},       {300, 0},  // unknown codes
  };
  for (const Case& t : cases) {
    put_command(c, t.code);
    EXPECT_EQ(next(c), t.next) << t.code;
  }
  // A null command has no successor, so the result of one call can be passed straight to the next.
  EXPECT_EQ(next(0), 0u);
}

TEST_F(MotionScriptBankTest, ConditionsTestTheCharacterClassAndThePlayerState) {
  put_u8(cm::character_state(3) + cm::kCharacterId, 9);
  struct Case {
    uint8_t character_class;
    uint8_t state;
    uint8_t holding[8];  // conditions 0 to 7
  };
  // Condition 1 holds in each row and conditions 0 and 7 in none. Conditions 2 to 5 stand for
  // classes 0 to 3, so class 1 meets condition 3, and condition 6 holds when the player state is
  // 2.
  const Case cases[] = {
      {0, 0, {0, 1, 1, 0, 0, 0, 0, 0}}, {1, 2, {0, 1, 0, 1, 0, 0, 1, 0}},
      {2, 1, {0, 1, 0, 0, 1, 0, 0, 0}}, {3, 0, {0, 1, 0, 0, 0, 1, 0, 0}},
      {4, 2, {0, 1, 0, 0, 0, 0, 1, 0}},  // a class past 3 meets no class condition
  };
  for (const Case& c : cases) {
    put_u8(cm::kCharacterClasses + 9, c.character_class);
    put_u8(kPlayer + sp::kState, c.state);
    for (int32_t code = 0; code < 8; ++code) {
      EXPECT_EQ(condition(3, code), c.holding[code]) << int{c.character_class} << " " << code;
    }
    EXPECT_EQ(condition(3, -1), 0u);
    EXPECT_EQ(condition(3, 0x10002), c.holding[2]) << "the code is a halfword";
  }
}

TEST_F(MotionScriptBankTest, BlockCommandsSetTheFlagsAndAlwaysRun) {
  const uint32_t c = 0x83E20000;
  put_u8(cm::character_state(1) + cm::kCharacterId, 4);
  put_u8(cm::kCharacterClasses + 4, 1);  // condition 3 holds, 2 does not
  struct Case {
    int16_t code;
    uint16_t operand;
    Flags before, after;
  };
  // 240 opens block A when its condition holds and 241 when it does not; 242 closes it by clearing
  // both flags, and 243 is the else, which skips if a branch was taken and runs otherwise. 244 to
  // 247 do the same for block B, where 244 runs on operand 0 here and 245 on 9. An opening command
  // overwrites a skip flag that is still set.
  const Case cases[] = {
      {240, 3, {1, 0, 0, 0}, {0, 1, 0, 0}}, {240, 2, {0, 0, 0, 0}, {1, 0, 0, 0}},
      {240, 2, {0, 1, 0, 0}, {1, 1, 0, 0}},  // the taken flag keeps its value
      {241, 3, {0, 0, 0, 0}, {1, 0, 0, 0}}, {241, 2, {1, 0, 0, 0}, {0, 1, 0, 0}},
      {242, 0, {1, 1, 1, 1}, {0, 0, 1, 1}}, {243, 0, {0, 1, 0, 0}, {1, 1, 0, 0}},
      {243, 0, {1, 0, 0, 0}, {0, 0, 0, 0}}, {244, 5, {0, 0, 0, 0}, {0, 0, 1, 0}},
      {244, 0, {0, 0, 1, 0}, {0, 0, 0, 1}}, {245, 0, {0, 0, 0, 0}, {0, 0, 1, 0}},
      {245, 9, {0, 0, 1, 0}, {0, 0, 0, 1}}, {246, 0, {1, 1, 1, 1}, {1, 1, 0, 0}},
      {247, 0, {0, 0, 0, 1}, {0, 0, 1, 1}}, {247, 0, {0, 0, 1, 0}, {0, 0, 0, 0}},
      {255, 0, {1, 1, 1, 1}, {1, 1, 1, 1}},
  };
  for (const Case& t : cases) {
    set_flags(t.before);
    put_command(c, t.code, t.operand);
    EXPECT_EQ(filter(1, c), 0u) << t.code;
    EXPECT_EQ(flags(), t.after) << t.code << " " << t.operand;
  }
}

TEST_F(MotionScriptBankTest, OtherCommandsArePassedOverWhileABlockSkips) {
  const uint32_t c = 0x83E20000;
  struct Case {
    Flags flags;
    uint32_t skipped;
  };
  // One skip flag of either kind is enough to pass a command over, and the taken flags play no
  // part. The command must leave all four flags as they were.
  const Case cases[] = {{{0, 1, 0, 1}, 0}, {{1, 0, 0, 0}, 1}, {{0, 0, 1, 0}, 1}, {{1, 1, 1, 1}, 1}};
  for (const int16_t code : {0, 1, 39, 248, 254, 300, -1}) {
    for (const Case& t : cases) {
      set_flags(t.flags);
      put_command(c, code, 1);
      EXPECT_EQ(filter(1, c), t.skipped) << code;
      EXPECT_EQ(flags(), t.flags);
    }
  }
}

// There is one pair of flags for each kind and no stack. The outer 240 sets skip, the inner one
// clears it because condition 1 holds, and 242 clears both flags, so the rest of the outer block
// runs although its condition was false. A script that nests blocks of one kind gets this result.
TEST_F(MotionScriptBankTest, AnInnerBlockOfTheSameKindClosesTheOuterOne) {
  const uint32_t c = 0x83E20000;
  put_u8(cm::character_state(1) + cm::kCharacterId, 4);
  put_u8(cm::kCharacterClasses + 4, 1);
  put_command(c, 240, 2);  // outer: false, skips
  filter(1, c);
  put_command(c, 240, 1);  // inner: true
  filter(1, c);
  put_command(c, 242);  // inner close
  filter(1, c);
  put_command(c + 8, 1, 10);
  EXPECT_EQ(filter(1, c + 8), 0u) << "the outer block no longer skips";
}

}  // namespace
}  // namespace velra::test
