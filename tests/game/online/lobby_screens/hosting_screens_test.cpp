// The session-hosting screens: the name entry through the platform keyboard
// or the game's own field, the keyboard and editor steps, the name check,
// the restore of the last settings and the hosting settings of a new
// session.
#include <vector>

#include "online/lobby_screens/lobby_settings.h"
#include "online/lobby_screens/wide_text.h"
#include "online/network/network_root.h"
#include "online_screen_fixture.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kScreen = 0x83E62000;
constexpr uint32_t kName = kScreen + 232;
constexpr uint32_t kField = 0x82E283F0;
// The keyboard read: a connected keyboard with no keystroke waiting answers
// neither a keystroke (0) nor "no keyboard" (1167).
constexpr uint32_t kKeystrokeRead = 0x82782C18, kNoKeystroke = 4306;
constexpr uint32_t kBindings = 0x83E6B000, kConfirm = 0x82A795C0;  // test routine
constexpr uint32_t kDialogStep = 0x82560270, kKeyboardStep = 0x825602C8, kEditorStep = 0x82560398,
                   kCheckStep = 0x825605D8, kRefusedStep = 0x82560678;
constexpr uint32_t kList = 0x83C24A68;
constexpr uint32_t kSave = 0x83E69000;

class HostingScreensTest : public OnlineScreenFixture {
 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    put_u32(kTable + 4 * 29, kSlotCode + 4 * 29);
    fake(kSlotCode + 4 * 29, [this](PPCContext& c, uint8_t*) {
      slot_calls.push_back({guest::r32(c.r3), 29, c.r4});
    });
    make_object(kScreen);
  }
  void put_wide(uint32_t at, const std::u16string& text) {
    for (size_t i = 0; i <= text.size(); ++i)
      put_u16(at + 2 * static_cast<uint32_t>(i), i < text.size() ? text[i] : 0);
  }
  std::u16string wide(uint32_t at, uint32_t most = 16) const {
    std::u16string out;
    for (uint32_t i = 0; i < most && u16(at + 2 * i) != 0; ++i) out.push_back(u16(at + 2 * i));
    return out;
  }
  // A keyboard that delivers a key-down of Enter, bound to an action that
  // confirms the entry.
  void confirming_keyboard() {
    answers[kKeystrokeRead] = [](PPCContext& c, uint8_t* b) {
      const uint32_t key = guest::r32(c.r5);
      guest::store_u16(b, key, 0x0D);
      guest::store_u16(b, key + 2, 0);
      guest::store_u16(b, key + 4, 0x0001);
      guest::store_u16(b, key + 6, 0);
      c.r3 = 0;
    };
    put_u32(on::kKeyBindingsFirst, kBindings);
    put_u32(on::kKeyBindingsCount, 1);
    put_u32(kBindings, kConfirm);
    put_u16(kBindings + 4, 0x0D);
    put_u16(kBindings + 6, 0x0001);
    put_u16(kBindings + 8, 0);
    put_u32(kBindings + 12, 0);
    fake(
        kConfirm, +[](PPCContext& c, uint8_t*) { c.r3 = 1; });
  }
  // The chat field's text, in a buffer of its own.
  void field_text(const std::u16string& text) {
    constexpr uint32_t kBuffer = 0x83E6A000;
    auto& f = guest::at<on::TextEntryField>(base, kField);
    put_u32(kField + 4, kBuffer);
    put_wide(kBuffer, text);
    f.text.length = static_cast<uint32_t>(text.size());
    f.text.capacity = 31;
  }
  std::vector<uint64_t> slot11() const {
    std::vector<uint64_t> out;
    for (const SlotCall& c : calls_of(11)) out.push_back(c.r4);
    return out;
  }
  // A name-check object in the given state (2 accepted, 4 refused).
  uint32_t name_check(uint32_t state) {
    const uint32_t check = crt::heap_allocate(base, 80);
    guest::fill_guest(base, check, 0, 80);
    put_u32(check + 76, state);
    return check;
  }
};

TEST_F(HostingScreensTest, NameEntryUsesThePlatformKeyboardWithoutAKeyboardElseTheField) {
  struct Case {
    bool keyboard_connected;
    uint32_t user;  // the online user's index
    uint32_t result, step, editor;
    std::vector<uint64_t> slot11;
  };
  const Case cases[] = {
      {false, 1, 1, kKeyboardStep, 0, {}},
      // No online user: the platform is handed its 254, which the offline
      // console's keyboard refuses (a raw 255 it would take): the step stays.
      {false, 255, 0, 0x12345678, 0, {}},
      {true, 1, 1, kEditorStep, 1, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    slot_calls.clear();
    root().user.user_index = c.user;
    put_u32(kScreen + 268, 0x12345678);
    put_u8(kScreen + 272, 0);
    for (uint32_t k = 0; k < 28; k += 4) put_u32(kScreen + 164 + k, 0xEEEEEEEE);
    put_u32(kScreen + 164 + 12, 0);  // no event to signal
    put_u32(on::kCaptionBar + 20, 0x82E2834C);
    put_wide(kName, u"ZZZZZZZZZZZZZZZZ");  // 16 units, unterminated
    put_u16(kName + 32, 0);
    if (c.keyboard_connected) {
      answer(kKeystrokeRead, kNoKeystroke);
    } else {
      answers.erase(kKeystrokeRead);
    }
    EXPECT_EQ(run(sub_82560770, kScreen), c.result);
    EXPECT_EQ(u32(kScreen + 268), c.step);
    EXPECT_EQ(u8(kScreen + 272), c.editor);
    EXPECT_EQ(slot11(), c.slot11);
    if (!c.keyboard_connected) {
      // The overlapped block is cleared before the keyboard is asked; the
      // words the keyboard leaves alone show it.
      EXPECT_EQ(u32(kScreen + 164 + 8), 0u);
      EXPECT_EQ(u32(kScreen + 164 + 16), 0u);
      EXPECT_EQ(u32(kScreen + 164 + 20), 0u);
      // The keyboard edits the name in place, in a buffer of the name's 16
      // units: what it gives back is cut to 15 and terminated.
      EXPECT_EQ(u16(kName + 30), c.result == 1 ? 0u : u'Z');
      EXPECT_EQ(wide(kName), std::u16string(c.result == 1 ? 15 : 16, u'Z'));
    } else {
      EXPECT_EQ(u32(kScreen + 164 + 8), 0xEEEEEEEEu) << "no keyboard request";
      EXPECT_EQ(on::wide_text_units(base, kField), std::u16string(16, u'Z'))
          << "the field edits the screen's name";
      EXPECT_EQ(u32(on::kCaptionBar + 20), 0u) << "the field runs without the first legend";
    }
  }
}

TEST_F(HostingScreensTest, KeyboardStepWaitsThenChecksAnEnteredNameOrGivesTheDialogBack) {
  struct Case {
    uint32_t status, extended_error;
    std::u16string name;
    uint32_t step;
    std::vector<uint64_t> slot11;
    bool checking;
  };
  const Case cases[] = {
      {997, 0, u"Bay", kKeyboardStep, {}, false},     // still running
      {0, 1223, u"Bay", kDialogStep, {0, 1}, false},  // cancelled: no check
      {0, 0, u"Bay", kCheckStep, {0}, true},
      {0, 0, u" \u3000 ", kRefusedStep, {0, 0}, false},  // blank: refused at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    slot_calls.clear();
    put_u32(kScreen + 268, kKeyboardStep);
    put_u32(kScreen + 264, 0);
    guest::fill_guest(base, kScreen + 164, 0, 28);
    put_u32(kScreen + 164, c.status);
    put_u32(kScreen + 164 + 24, c.extended_error);
    put_wide(kName, c.name);
    run(sub_825602C8, kScreen);
    EXPECT_EQ(u32(kScreen + 268), c.step);
    EXPECT_EQ(slot11(), c.slot11);
    EXPECT_EQ(u32(kScreen + 264) != 0, c.checking);
  }
}

TEST_F(HostingScreensTest, EditorStepCopiesAtMostFifteenCharactersTerminated) {
  for (const std::u16string& entered :
       {std::u16string(u"ABCDEFGHIJKLMNOP"), std::u16string(u"Q")}) {
    SCOPED_TRACE(entered.size());
    put_wide(kName, u"ZZZZZZZZZZZZZZZZ");  // 16 units, unterminated
    put_u16(kName + 32, u'Z');
    field_text(entered);
    confirming_keyboard();  // the field is given a key and completes
    run(sub_82560398, kScreen);
    EXPECT_EQ(wide(kName), entered.substr(0, 15));
    EXPECT_EQ(u16(kName + 30), 0u);
    EXPECT_EQ(u32(kScreen + 268), kCheckStep);
  }
  // A closed field (no key given since it was cleared) gives the dialog back.
  slot_calls.clear();
  answers.erase(kKeystrokeRead);
  put_u8(kField + 66, 0);
  run(sub_82560398, kScreen);
  EXPECT_EQ(u32(kScreen + 268), kDialogStep);
  EXPECT_EQ(slot11(), std::vector<uint64_t>{1});
}

TEST_F(HostingScreensTest, NameCheckAcceptedStoresTheNameRefusedShowsTheMessage) {
  struct Case {
    uint32_t state;
    uint32_t step;
    std::u16string list_name, screen_name;  // afterwards
  };
  // The screen's entered name "Bay", the list record's "Cove": an accepted
  // name becomes the list record's, a refused one is replaced on the screen.
  const Case cases[] = {{2, kDialogStep, u"Bay", u"Bay"}, {4, kRefusedStep, u"Cove", u"Cove"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    put_wide(kName, u"Bay");
    put_wide(kList + 24, u"Cove");
    put_u32(kScreen + 264, name_check(c.state));
    run(sub_825605D8, kScreen);
    EXPECT_EQ(u32(kScreen + 268), c.step);
    EXPECT_EQ(u32(kScreen + 264), 0u) << "the check object freed";
    EXPECT_EQ(wide(kList + 24), c.list_name);
    EXPECT_EQ(wide(kName), c.screen_name);
  }
}

TEST_F(HostingScreensTest, RestoreReplacesABlankNameAndMovesALockedChoiceOnFromThirtyNine) {
  // A choice's entry is its item number (choice / 8); the unlocked items are
  // the flags of the progress record (items 0, 1 and 4: flags 6, 11, 22).
  constexpr uint32_t kProgress = 0x83E6C000;
  put_u32(0x8349E0F8, kProgress);
  struct Case {
    uint32_t flags;
    uint32_t choice;  // afterwards
  };
  const Case cases[] = {
      {1u << 22, 39},  // item 4 unlocked: the saved choice stays
      {1u << 6, 0},    // 39 wraps to 0
      {1u << 11, 8},   // and moves on over 0-7, locked too
      {0, 39},         // nothing unlocked: the setter refuses every choice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    put_u32(kProgress + 3080, c.flags);
    put_u32(on::kSaveData, kSave);
    put_bytes(kSave + 8078, {39 << 2, 0});  // choice 39, no language
    put_bytes(kSave + 8081, {0, ' ', 0, 0});
    put_wide(on::network_root_address(base) + 7108u, u"Rook");
    run(sub_8255FFB8, kScreen);
    EXPECT_EQ(u32(kList), c.choice);
    EXPECT_EQ(wide(kList + 24), u"Rook") << "the blank name replaced by the user's";
  }
}

TEST_F(HostingScreensTest, NewSessionSendsTwoPlayersWithoutFlagAAndPrivatesWithKindAndFlagB) {
  struct Case {
    uint32_t kind, flag_a, flag_b, players;
    uint8_t total, privates;
  };
  const Case cases[] = {
      {1, 1, 1, 4, 4, 4},
      {1, 0, 1, 4, 2, 2},
      {0, 1, 1, 3, 3, 0},
      {1, 1, 0, 3, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    auto& s = guest::at<on::LobbySettings>(base, kList);
    s.flag_a = c.flag_a;
    s.flag_b = c.flag_b;
    s.player_count = c.players;
    s.language = 5;
    s.region = 17;
    put_wide(kList + 24, u"Cove");
    put_u32(0x83C24AC0, c.kind);
    const uint32_t sp = guest::r32(ctx.r1);
    run(sub_82560A28, kScreen);
    // The description handed to the hosting start stays in the frame.
    const uint32_t d = sp - 0xB0 + 0x80;
    EXPECT_EQ(wide(d), u"Cove");
    EXPECT_EQ(u8(d + 32), c.kind);
    EXPECT_EQ(u8(d + 33), c.flag_a);
    EXPECT_EQ(u8(d + 34), c.total);
    EXPECT_EQ(u8(d + 35), c.privates);
    EXPECT_EQ(u8(d + 36), 5u);
    EXPECT_EQ(u8(d + 37), 17u);
  }
}

}  // namespace
}  // namespace velra::test
