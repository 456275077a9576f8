// The minigame session: its clearing with the first-play record, the entry
// of participants (bounded to four), and the per-match character reset
// (bounded to the four CharacterState records).
#include "minigame_test.h"

namespace velra::test {
namespace {

using namespace game::minigame;

class MinigameSessionTest : public MinigameTest {
 protected:
  void clear(uint32_t id) {
    ctx.r3 = id;
    sub_824FED98(ctx, base);
  }
  void enter(uint32_t index, uint32_t code, uint32_t parameter, uint32_t costume) {
    ctx.r3 = index;
    ctx.r4 = code;
    ctx.r5 = parameter;
    ctx.r6 = costume;
    sub_824FEE70(ctx, base);
  }
};

TEST_F(MinigameSessionTest, ClearingResetsTheBlockAndRecordsTheFirstPlayOnce) {
  for (uint32_t i = 0; i < 0x4C; ++i) put_u8(kSession.address + i, 0xAB);
  put_u8(character_state(2) + 10, 1);
  kPopupPending(base) = 1;
  kPlayedMinigames(base) = 0x01;
  clear(0x103);  // the low byte: minigame 3
  const MinigameSession& s = session();
  EXPECT_EQ(s.id, 3);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(s.participants[i].code, 0xFF);
    EXPECT_EQ(s.participants[i].channel, i);
    EXPECT_EQ(s.participants[i].item.get(), 0);
    EXPECT_EQ(s.participants[i].parameter.get(), 0u);
  }
  EXPECT_EQ(u8(character_state(2) + 10), 0);
  EXPECT_EQ(s.locations[0], 0xFF);
  EXPECT_EQ(s.locations[1], 0xFF);
  EXPECT_EQ(s.finish_state.get(), 0xABABABABu) << "the finish words are not cleared here";
  EXPECT_EQ(kPopupPending(base).get(), 0u);
  EXPECT_EQ(s.first_play.get(), 1u);
  EXPECT_EQ(kPlayedMinigames(base), 0x09);
  clear(3);
  EXPECT_EQ(session().first_play.get(), 0u) << "the second entry is no first play";

  clear(9);  // beyond the one-byte mask: a first play every time
  EXPECT_EQ(session().first_play.get(), 1u);
  EXPECT_EQ(kPlayedMinigames(base), 0x09);

  kOverrideWord(base) = 1;
  clear(5);
  EXPECT_EQ(session().first_play.get(), 0u);
  EXPECT_EQ(kPlayedMinigames(base), 0x09);
}

TEST_F(MinigameSessionTest, AParticipantTakesItsCodeCostumeAndParameter) {
  clear(0);
  put_u8(character_state(2) + 1, 6);
  // The per-character asset bytes: codes 4 and 6 map to asset row 2, whose
  // sixteen bytes are all 5, so that any asset request of them answers 5.
  constexpr uint32_t kCodeMap = 0x82BE4B58, kAssetBytes = 0x82B2ADA8;
  put_u8(kCodeMap + 4, 2);
  put_u8(kCodeMap + 6, 2);
  for (uint32_t i = 0; i < 16; ++i) put_u8(kAssetBytes + 16 * 2 + i, 5);
  enter(2, 255, 0, 255);
  EXPECT_EQ(session().participants[2].code, 6) << "the code of CharacterState record 2";
  EXPECT_EQ(session().participants[2].costume, 0) << "no parameter: no asset request";

  enter(1, 4, 0x20, 255);
  EXPECT_EQ(session().participants[1].code, 4);
  EXPECT_EQ(session().participants[1].parameter.get(), 0x20u);
  EXPECT_EQ(session().participants[1].costume, 5) << "the asset byte of code 4";

  enter(0, 4, 0x20, 3);
  EXPECT_EQ(session().participants[0].costume, 3) << "a given costume asks for no asset";
}

TEST_F(MinigameSessionTest, AParticipantPastTheFourEntersNothing) {
  clear(0);
  const auto before = bytes(kSession.address, 0x4C + 44);
  enter(4, 3, 1, 2);
  enter(0xFFFFFFFF, 3, 1, 2);
  EXPECT_EQ(bytes(kSession.address, 0x4C + 44), before);
  EXPECT_TRUE(calls.empty());
}

TEST_F(MinigameSessionTest, TheCharacterResetClampsSlotsAndResetsRoundFields) {
  put_f32(kConstZero, -0.0f);  // image values, told apart from plain zero
  put_f32(kConstOne, 1.25f);
  const uint32_t r = character_state(1);
  for (uint32_t i = 0; i < 152; ++i) put_u8(r + i, 0x5A);
  put_u8(r + 3, 4);
  put_u8(r + 4, 200);
  ctx.r3 = 0x301;  // the low byte: character 1
  sub_824FEC88(ctx, base);
  EXPECT_EQ(u8(r + 3), 4);
  EXPECT_EQ(u8(r + 4), 4);
  for (uint32_t b : {62, 68, 69, 70, 71, 72, 73, 74, 76, 92, 93, 144, 145})
    EXPECT_EQ(u8(r + b), 0) << b;
  EXPECT_EQ(u8(r + 11), 1);
  EXPECT_EQ(u16(r + 64), 0);
  EXPECT_EQ(u16(r + 78), 0);
  EXPECT_EQ(u16(r + 66), 0xFFFF);
  EXPECT_EQ(u32(r + 148), 0xFFFFFFFFu);
  EXPECT_EQ(f32(r + 44), 1.25f);
  EXPECT_EQ(f32(r + 48), 1.25f);
  for (uint32_t f : {32, 36, 40, 80, 84, 88, 96, 116, 120, 124, 128, 132, 136, 140})
    EXPECT_EQ(u32(r + f), 0x80000000u) << f;
  EXPECT_EQ(u8(r + 5), 0x5A) << "the channel byte is kept";
  EXPECT_EQ(u8(r + 10), 0x5A);

  // Index 4 would reset the 152 bytes behind the fourth record.
  const uint32_t past = character_state(4);
  for (uint32_t i = 0; i < 152; ++i) put_u8(past + i, 0x5A);
  const auto before = bytes(past, 152);
  ctx.r3 = 4;
  sub_824FEC88(ctx, base);
  EXPECT_EQ(bytes(past, 152), before);
}

}  // namespace
}  // namespace velra::test
