// The session-hosting screens: the name entry through the platform keyboard
// or the game's own field, the keyboard and editor steps, the name check,
// the restore of the last settings and the hosting settings of a new
// session.
#include <vector>

#include "online/lobby_screens/lobby_settings.h"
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
constexpr uint32_t kKeyboard = 0x82780F38, kFieldStep = 0x82556320, kNameSetter = 0x82559BB8;
constexpr uint32_t kUnlocked = 0x825597D0, kChoiceSetter = 0x82559A88;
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
  // Keyboard texts in the save data's language (column 2).
  put_u32(on::kSaveData, kSave);
  put_u8(kSave + 4, 2);
  put_u32(0x82E55B08 + 36 * 1316 + 8, 0x82001316);
  put_u32(0x82E55B08 + 36 * 1392 + 8, 0x82001392);
  root().user.user_index = 6;  // no online user: the platform's 254
  struct Case {
    bool keyboard_connected;
    uint64_t platform_answer;
    uint32_t result, step, editor;
    std::vector<uint64_t> slot11;
  };
  const Case cases[] = {
      {false, 997, 1, kKeyboardStep, 0, {}},
      {false, 1167, 0, 0x12345678, 0, {}},  // refused: the step stays
      {true, 997, 1, kEditorStep, 1, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    slot_calls.clear();
    recorded.clear();
    put_u32(kScreen + 268, 0x12345678);
    put_u8(kScreen + 272, 0);
    put_u32(kScreen + 164, 0xEEEEEEEE);
    put_u32(on::kCaptionBar + 20, 0x82E2834C);
    answers[kFieldStep] = [&](PPCContext&, uint8_t*) { put_u8(kField + 65, c.keyboard_connected); };
    answers[kKeyboard] = [&](PPCContext& k, uint8_t*) {
      recorded.push_back({k.r3, k.r4, k.r5, k.r6, k.r7});
      k.r3 = c.platform_answer;
    };
    EXPECT_EQ(run(sub_82560770, kScreen), c.result);
    EXPECT_EQ(u32(kScreen + 268), c.step);
    EXPECT_EQ(u8(kScreen + 272), c.editor);
    EXPECT_EQ(slot11(), c.slot11);
    if (!c.keyboard_connected) {
      ASSERT_EQ(recorded.size(), 1u);
      EXPECT_EQ(recorded[0], (std::vector<uint64_t>{254, 0, kName, 0x82001316, 0x82001392}));
      EXPECT_EQ(u32(kScreen + 164), 0u) << "the overlapped block cleared first";
    } else {
      EXPECT_TRUE(recorded.empty());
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
  const uint32_t text = 0x83E6A000;
  for (const std::u16string& entered :
       {std::u16string(u"ABCDEFGHIJKLMNOP"), std::u16string(u"Q")}) {
    SCOPED_TRACE(entered.size());
    put_wide(kName, u"ZZZZZZZZZZZZZZZZ");  // 16 units, unterminated
    put_wide(text, entered);
    put_u8(kField + 66, 1);  // the field is open
    answer(kFieldStep, 1);   // and has just completed
    answers[0x82558308] = [&](PPCContext& c, uint8_t*) { c.r3 = text; };
    run(sub_82560398, kScreen);
    EXPECT_EQ(wide(kName), entered.substr(0, 15));
    EXPECT_EQ(u16(kName + 30), 0u);
    EXPECT_EQ(u32(kScreen + 268), kCheckStep);
  }
  // A closed field gives the dialog back.
  slot_calls.clear();
  put_u8(kField + 66, 0);
  run(sub_82560398, kScreen);
  EXPECT_EQ(u32(kScreen + 268), kDialogStep);
  EXPECT_EQ(slot11(), std::vector<uint64_t>{1});
}

TEST_F(HostingScreensTest, NameCheckAcceptedStoresTheNameRefusedShowsTheMessage) {
  struct Case {
    uint32_t state;
    uint32_t step;
    uint64_t setter_r3;  // the record the name setter writes
  };
  const Case cases[] = {{2, kDialogStep, kList}, {4, kRefusedStep, kScreen + 208}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    clear_calls();
    put_u32(kScreen + 264, name_check(c.state));
    run(sub_825605D8, kScreen);
    EXPECT_EQ(u32(kScreen + 268), c.step);
    EXPECT_EQ(u32(kScreen + 264), 0u) << "the check object freed";
    ASSERT_EQ(count(kNameSetter), 1u);
    EXPECT_EQ(arg_r3[std::find(calls.begin(), calls.end(), kNameSetter) - calls.begin()],
              c.setter_r3);
  }
}

TEST_F(HostingScreensTest, RestoreReplacesABlankNameAndMovesALockedChoiceOnFromThirtyNine) {
  put_u32(on::kSaveData, kSave);
  put_bytes(kSave + 8078, {39 << 2, 0});  // choice 39, no language
  put_bytes(kSave + 8081, {0, ' ', 0, 0});
  // Entries unlock only at choice 2.
  answers[kUnlocked] = [](PPCContext& c, uint8_t*) { c.r3 = guest::r32(c.r3) == 2 ? 1 : 0; };
  std::vector<uint64_t> stored;
  answers[kChoiceSetter] = [&](PPCContext& c, uint8_t*) { stored.push_back(c.r4); };
  run(sub_8255FFB8, kScreen);
  EXPECT_EQ(stored, std::vector<uint64_t>{2});
  ASSERT_EQ(count(kNameSetter), 1u);
  EXPECT_EQ(r4_of(kNameSetter)[0], on::network_root_address(base) + 7108u);
  EXPECT_EQ(u32(kList), 39u);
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
