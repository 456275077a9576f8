// Start-up initialisers of the online layers' blocks, the online screens'
// objects and the lobby scene's globals.
#include "hand_initialiser_test.h"

namespace velra::test {
namespace {

// Runs the start-up routines of several global blocks and compares guest memory before and after.
// Most tests first fill a block with 0x5A, so a cleared byte, a special value and an untouched
// neighbour can be told apart. Where a routine registers an exit function, the end of the exit
// list is checked. least_calls records the calls made inside its lambda, and the order of the
// calls in it matters where one result is checked before the next routine runs.
class OnlineGlobalsTest : public HandInitialiserTest {
 protected:
  void fill(uint32_t at, uint32_t size, uint8_t value) {
    for (uint32_t i = 0; i < size; ++i) put_u8(at + i, value);
  }
  bool all(uint32_t at, uint32_t size, uint8_t value) {
    for (uint8_t b : bytes(at, size)) {
      if (b != value) return false;
    }
    return true;
  }
};

TEST_F(OnlineGlobalsTest, OperationBlocksAndRequestsStartCleared) {
  // The 32-byte block and the 2,200-byte block B are adjacent: B starts at 0x83C13C80 and ends at
  // 0x83C13C80 + 2200 = 0x83C14518, the first guard word.
  fill(0x83C13C60, 32 + 2200, 0x5A);
  fill(0x83C14528, 480, 0x5A);
  put_u32(0x83C14518, 0x33333333);  // the two words past block B's 2,200 bytes
  put_u32(0x83C1451C, 0x44444444);
  put_u32(0x83C14524, 0x11111111);
  put_u32(0x83C14708, 0x22222222);
  sub_82A0F818(ctx, base);
  sub_82A0F7C8(ctx, base);
  sub_82A0F950(ctx, base);
  EXPECT_TRUE(all(0x83C13C60, 32, 0));
  EXPECT_EQ(u32(0x83C13C88), 0xFFFFFFFFu) << "no operation open";
  EXPECT_TRUE(all(0x83C13C80, 8, 0));
  // B is cleared except for the word at +8, which holds -1. The check therefore takes bytes 0 to 7
  // first and resumes at +12, leaving 2200 - 12 bytes.
  EXPECT_TRUE(all(0x83C13C8C, 2200 - 12, 0));
  EXPECT_TRUE(all(0x83C14528, 480, 0));
  EXPECT_EQ(u32(0x83C14518), 0x33333333u);
  EXPECT_EQ(u32(0x83C1451C), 0x44444444u);
  EXPECT_EQ(u32(0x83C14524), 0x11111111u);
  EXPECT_EQ(u32(0x83C14708), 0x22222222u);
  const std::vector<uint32_t> list = exit_list();
  ASSERT_GE(list.size(), 3u);
  // New entries go to the end of the list, so the last three stand in the order of the three calls
  // above.
  EXPECT_EQ(std::vector<uint32_t>(list.end() - 3, list.end()),
            (std::vector<uint32_t>{0x82A71A88, 0x82A71A10, 0x82A71B78}));
}

TEST_F(OnlineGlobalsTest, ScreensOperationBlockIsClearedWithinIts1600Bytes) {
  fill(0x83C24D30 - 4, 4 + 1600 + 8, 0x5A);
  sub_82A10480(ctx, base);
  EXPECT_TRUE(all(0x83C24D30, 1600, 0));
  EXPECT_EQ(u32(0x83C24D30 - 4), 0x5A5A5A5Au);
  EXPECT_EQ(u64(0x83C24D30 + 1600), 0x5A5A5A5A5A5A5A5Aull);
  EXPECT_EQ(exit_list().back(), 0x82A71D28u);
}

TEST_F(OnlineGlobalsTest, RecordRingGetsAHelperAndTheSessionBlockIsReset) {
  fill(0x83C11FC8, 5146, 0x5A);
  std::vector<LeastCall> calls = least_calls([&] {
    sub_82A0F658(ctx, base);
    sub_82A0F6D0(ctx, base);
  });
  // The cleared part ends at 0x83C11FC8 + 5128 = 0x83C133D0, exactly where the pointer that must
  // be left begins.
  EXPECT_TRUE(all(0x83C11FC8, 5128, 0));
  EXPECT_EQ(u32(0x83C133D0), 0x5A5A5A5Au) << "the third record pointer is left";
  const uint32_t helper = u32(0x83C133D8);
  EXPECT_NE(helper, 0u);
  EXPECT_TRUE(calls.empty());
  // The helper's two 14-byte buffers are its own and zeroed; its state is 0.
  const uint32_t first = u32(helper + 68), second = u32(helper + 72);
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(first, second);
  EXPECT_TRUE(all(first, 14, 0));
  EXPECT_TRUE(all(second, 14, 0));
  EXPECT_EQ(u32(helper + 76), 0u);
  // The session block is reset: no members, each member's bytes and the slot
  // bytes unset.
  EXPECT_EQ(u32(0x83C136C8 + 1358), 0u);
  // 0xFF marks an unset byte, so a reset block is not an all-zero block; only the count at +1358
  // is 0.
  EXPECT_EQ(u8(0x83C136C8 + 1362 + 8), 0xFF);
  EXPECT_EQ(u8(0x83C136C8 + 1410), 0xFF);
  EXPECT_EQ(u8(0x83C136C8 + 1429), 0xFF);
  EXPECT_EQ(exit_list().back(), 0x82A719B8u);
}

TEST_F(OnlineGlobalsTest, NetworkParameterIsCopiedBitForBit) {
  // As floats these are a signalling NaN and a denormal, which a copy through floating-point
  // arithmetic could alter. The joined 64-bit read shows both words arrived unchanged and in
  // order.
  put_u32(0x8203BD78, 0x7F800001);
  put_u32(0x8203BD7C, 0x00000001);
  sub_82A0FA98(ctx, base);
  EXPECT_EQ(u64(0x83C14890), 0x7F80000100000001ull);
}

TEST_F(OnlineGlobalsTest, EditorStateHasAnEmptyListAndInlineString) {
  fill(0x83C225E8, 64, 0x5A);
  sub_82A0FD68(ctx, base);
  // An empty list is one node linked to itself in both directions, with the count after the node
  // pointer at 0.
  const uint32_t node = u32(0x83C225EC);
  ASSERT_NE(node, 0u);
  EXPECT_EQ(u32(node), node);
  EXPECT_EQ(u32(node + 4), node);
  EXPECT_EQ(u32(0x83C225F0), 0u);
  EXPECT_EQ(u16(0x83C225F8), 0u);
  EXPECT_EQ(u32(0x83C22608), 0u);
  // The 16 bytes from 0x83C225F8 to the length word hold seven halfword characters and a
  // terminator, hence a capacity of 7.
  EXPECT_EQ(u32(0x83C2260C), 7u);
  EXPECT_EQ(u32(0x83C22610), 3u);
  EXPECT_EQ(u32(0x83C22614), 1u);
  EXPECT_EQ(u32(0x83C22620), 4u);
  EXPECT_EQ(u32(0x83C225E8), 0x5A5A5A5Au);
  EXPECT_EQ(exit_list().back(), 0x82A71CA8u);
}

TEST_F(OnlineGlobalsTest, MenuObjectsAndDescriptions) {
  put_u32(0x821E3700, 0xA1);
  put_u32(0x821E3704, 0xA2);
  for (uint32_t k = 0; k < 7; ++k) put_u32(0x821E3750 + 4 * k, 0xB0 + k);
  put_u32(0x82194808, 0x3FC00000);
  for (uint32_t k = 0; k < 6; ++k) put_u32(0x821E3708 + 4 * k, 0xC0 + k);
  const std::vector<LeastCall> calls = least_calls([&] {
    sub_82A10158(ctx, base);
    sub_82A101B8(ctx, base);
    sub_82A10290(ctx, base);
    // These registers are checked before the next routine runs, since it may overwrite them. 1.5
    // is the float 0x3FC00000 stored at 0x82194808.
    EXPECT_EQ(ctx.r6, 3u);
    EXPECT_EQ(ctx.f1, 1.5);
    sub_82A102C0(ctx, base);
  });
  // The two three-item selectors: parent, items, count and width.
  struct Selector {
    uint32_t at, parent, first_item;
  };
  // The six words 0xC0 to 0xC5 are split between the selectors: the first takes 0xC0 to 0xC2, the
  // second 0xC3 to 0xC5.
  for (const Selector& sel :
       {Selector{0x83C24B80, 0x82E289BC, 0xC0}, Selector{0x83C22650, 0x82E28A68, 0xC3}}) {
    EXPECT_EQ(u32(sel.at), 0x823BD900u);
    EXPECT_EQ(u32(sel.at + 4), sel.parent);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(u32(sel.at + 40 + 4 * k), sel.first_item + k);
    EXPECT_EQ(u32(sel.at + 52), 3u);
    EXPECT_EQ(u32(sel.at + 56), 0x3FC00000u);
  }
  // The two hosting screens: their child nodes and, after the constructor's
  // own, their class tables.
  EXPECT_EQ(u32(0x83C226E4), 0x823BE3B0u);
  EXPECT_EQ(u32(0x83C24C14), 0x823BE488u);
  EXPECT_EQ(u32(0x83C226E4 + 156), 0x82E299E0u);
  EXPECT_EQ(u32(0x83C226E4 + 160), 0x82E29A2Cu);
  EXPECT_EQ(u32(0x83C24C14 + 156), 0x82E29D04u);
  EXPECT_EQ(u32(0x83C24C14 + 160), 0x82E29D4Cu);
  EXPECT_EQ(u32(0x83C226E4 + 208 + 12), 3u) << "a new session's three players";
  sub_82A10228(ctx, base);
  sub_82A103A0(ctx, base);
  // The layout matches the selectors: items start at +40 and the count follows the last one. The
  // object at 0x82E29640 has two items and its count at +48; the one at 0x82E29D04 has seven and
  // its count at +68.
  EXPECT_EQ(u32(0x82E29668), 0xA1u);
  EXPECT_EQ(u32(0x82E2966C), 0xA2u);
  EXPECT_EQ(u32(0x82E29670), 2u);
  EXPECT_EQ(u32(0x82E29674), 0x3FC00000u);
  EXPECT_EQ(u32(0x82E29640), 0x823BDA78u);
  for (uint32_t k = 0; k < 7; ++k) EXPECT_EQ(u32(0x82E29D2C + 4 * k), 0xB0 + k);
  EXPECT_EQ(u32(0x82E29D48), 7u);
  EXPECT_EQ(u32(0x82E29D04), 0x823BE508u);
}

TEST_F(OnlineGlobalsTest, LobbyPoolAndSceneObject) {
  for (uint32_t i = 0; i < 48; ++i) {
    fill(0x83C253C0 + 160 * i, 160, 0x5A);
  }
  sub_82A105D0(ctx, base);
  for (uint32_t i = 0; i < 48; ++i) {
    const uint32_t r = 0x83C253C0 + 160 * i;
    // The OR is 0 only if all three words are 0; the word at +4 shows that the rest of the record
    // is not wiped.
    EXPECT_EQ(u32(r) | u32(r + 80) | u32(r + 84), 0u) << i;
    EXPECT_EQ(u32(r + 4), 0x5A5A5A5Au) << i;
  }
  EXPECT_EQ(exit_list().back(), 0x82A71D80u);
  // The player profile is built once (outfit 20 current), the lobby reset
  // each time (its local slot word -1 again).
  sub_82A10A78(ctx, base);
  EXPECT_EQ(u16(0x834992B0), 20u);
  // Both values are changed between the runs so the second run separates the two behaviours: 5
  // must stay, while 7 must become -1.
  put_u16(0x834992B0, 5);
  put_u32(0x83C29A58 + 108, 7);
  sub_82A10A78(ctx, base);
  EXPECT_EQ(u16(0x834992B0), 5u) << "not built again";
  EXPECT_EQ(u32(0x83C29A58 + 108), 0xFFFFFFFFu);
  EXPECT_EQ(u32(0x8349E0F8), 0x834992B0u);
  EXPECT_EQ(u32(0x83DC8A78), 1u);
}

}  // namespace
}  // namespace velra::test
