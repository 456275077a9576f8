/*
 * Runs the table's message routines on guest memory and checks the caption request each one leaves
 * in message slot one, which shown() reads. The fixture first writes the float constants the
 * routines load, and each test then stores its message texts before calling a routine. The fixed
 * messages need no argument, while the indexed and formatted ones take an index in r3. The
 * formatted message must also start a sound, which a probe records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_test.h"
#include "sound_probe.h"
#include "table_message_probe.h"

namespace velra::test {
namespace {

constexpr uint32_t kSave = 0x51000000;
constexpr uint32_t kIndexed = 0x8228A5C8;
// The two values differ, so a scale check tells which of the two constants a routine loaded. Both
// are exact in binary, which lets EXPECT_EQ compare them.
constexpr float kWide = 0.75f, kNarrow = 0.625f;

class TableMessagesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82200B40, kWide);
    put_f32(0x821CE85C, kNarrow);
    put_f32(0x821CB16C, 1.5f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 0.5f);
    put_f32(0x823EC030, 1.0e6f);  // the text lines' width: every text fits unscaled
  }
  // Sets the save data pointer as well as the language byte. A test that skips this call runs
  // without save data and gets column 0.
  void language(uint8_t column) {
    put_u32(game::ui_text::kSaveDataPointer, kSave);
    put_u8(kSave + game::ui_text::kSaveLanguage, column);
  }
  const game::captions::CaptionRequest& shown() { return message_slot(base).request; }
};

TEST_F(TableMessagesTest, FixedMessagesShowTheirKeyAndTextInSlotOne) {
  struct Row {
    PPCFunc* routine;
    uint32_t key;
    int32_t message;
  };
  // Two routines share key 271, so only the text address, from message 1157 or 1134, tells them
  // apart.
  const Row rows[] = {{sub_82445958, 270, 1156},
                      {sub_82445A28, 271, 1157},
                      {sub_82445AF8, 266, 1153},
                      {sub_82445BC8, 268, 1152},
                      {sub_82445C98, 271, 1134}};
  language(2);
  for (const Row& row : rows) {
    // A decoy in column 0: a routine that ignored the saved language 2 would show this text's
    // address and fail the text check.
    put_message(base, row.message, u"wrong column", 0);
    const uint32_t text =
        put_message(base, row.message, u"M" + std::u16string(1, u'0' + row.message % 10), 2);
    // Clears what the previous row left, so its values cannot pass for this row's. The zero check
    // on slot 0 at the end of the loop relies on it too.
    guest::fill_guest(base, game::captions::slot_address(0), 0, 1416);
    row.routine(ctx, base);
    EXPECT_EQ(shown().id.get(), row.key) << row.message;
    EXPECT_EQ(shown().text.get(), text) << row.message;
    EXPECT_EQ(shown().display.get(), 100);
    EXPECT_EQ(shown().scale.get(), kWide);
    EXPECT_EQ(shown().spacing.get(), 1.5f);
    EXPECT_EQ(shown().placement, 85);
    EXPECT_EQ(shown().font, 2);
    EXPECT_EQ(shown().backdrop2, 0);
    EXPECT_EQ(shown().blink, 0);
    EXPECT_EQ(shown().freeze, 1);
    EXPECT_EQ(shown().byte14, 1);
    EXPECT_EQ(message_slot(base).active, 1);
    EXPECT_EQ(guest::load_u32(base, game::captions::slot_address(0) + 20), 0u);  // slot 0 untouched
  }
}

TEST_F(TableMessagesTest, WithoutSaveDataTheFirstLanguageColumnIsRead) {
  const uint32_t text = put_message(base, 1156, u"lose", 0);
  put_message(base, 1156, u"other", 4);
  sub_82445958(ctx, base);
  EXPECT_EQ(shown().text.get(), text);
  EXPECT_EQ(shown_message_text(base), u"lose");
}

TEST_F(TableMessagesTest, IndexedMessageReadsTheIndexTableAndShowsEmptyTextForMinusOne) {
  put_u32(kIndexed + 4 * 3, 1200);
  // Read as a signed word this is -1, the entry that selects the empty text instead of a message.
  put_u32(kIndexed + 4 * 4, 0xFFFFFFFF);
  const uint32_t text = put_message(base, 1200, u"Place bets");
  for (const uint32_t i : {3u, 4u}) {
    ctx.r3 = i;
    sub_82445D68(ctx, base);
    EXPECT_EQ(shown().id.get(), 264u);
    EXPECT_EQ(shown().display.get(), 80);
    EXPECT_EQ(shown().scale.get(), kNarrow);
    EXPECT_EQ(shown().text.get(), i == 3 ? text : game::ui_text::kEmptyText) << i;
  }
}

TEST_F(TableMessagesTest, FormattedMessageShowsTheSelectedNumberAndPlaysItsSound) {
  SoundProbe sound(ctx, base);
  sound.ready({476, 477});
  put_message(base, 1137, u"No winner");
  put_message(base, 1138, u"Won %d");
  // The number is found in two steps: byte 2 of the first table gives 5, and word 5 of the second
  // holds 4321, the value for %d.
  put_u8(0x82BE4B74 + 2, 5);
  put_u32(0x82C29258 + 4 * 5, 4321);
  put_u8(0x82BE4B74 + 9, 6);  // index 9 never reads its byte
  put_u32(0x82C29258 + 4 * 6, 99);
  struct Row {
    uint32_t index;
    std::u16string text;
    uint32_t sound;
  };
  const Row rows[] = {{2, u"Won 4321", 476}, {9, u"No winner", 477}};
  for (const Row& row : rows) {
    ctx.r3 = row.index;
    sub_824457E8(ctx, base);
    EXPECT_EQ(shown().id.get(), 269u);
    EXPECT_EQ(shown().text.get(), 0x83DC8830u);
    EXPECT_EQ(shown().display.get(), 100);
    EXPECT_EQ(shown_message_text(base), row.text);
    const auto voices = sound.voices();
    EXPECT_EQ(sound.take_cues(), std::vector<uint32_t>{row.sound}) << row.index;
    ASSERT_EQ(voices.size(), 1u) << row.index;
    EXPECT_EQ(voices[0].volume, 0.5f);
  }
}

}  // namespace
}  // namespace velra::test
