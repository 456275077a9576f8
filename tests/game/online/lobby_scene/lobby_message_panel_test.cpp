// The lobby's message panel: opening it, the cursor grid, closing with the
// publication of the block, the entries through the on-screen keyboard and
// the editor, the online check with the release of its object, and the
// rejection message's fade in, wait and fade out.
#include <string>
#include <vector>

#include "game_test.h"
#include "platform/crt/crt.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

constexpr uint32_t kPanel = 0x82E2A558;
constexpr uint32_t kLocalBlock = 0x83C13BE0;
constexpr uint32_t kPadRoutine = 0x82A70000;
constexpr uint32_t kCast = 0x834A3508 + 44;  // pad 1
constexpr uint32_t kSoundTable = 0x83E00000;
constexpr uint32_t kEditor = 0x82E283F0;
constexpr uint32_t kKeyboardDone = 0x83C29ADC;
constexpr uint32_t kSoundMove = 0x5000 + 444, kSoundOpen = 0x5000 + 448,
                   kSoundCancel = 0x5000 + 452, kSoundRefused = 0x5000 + 456;

class LobbyMessagePanelTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f64(0x823EB800, 0.0);
    put_f64(0x823EB870, 1.0);
    put_f32(0x820BD90C, 0.5f);  // stick dead zone
    put_u32(0x821E32DC, kPadRoutine);
    fake(
        kPadRoutine, +[](PPCContext& c, uint8_t*) { c.r3 = 1; });
    put_u8(0x83DC78F8 + 88 + 600, 1);  // pad 1's user takes directions
    put_u32(0x839866A0, kSoundTable);
    for (uint32_t off : {444u, 448u, 452u, 456u}) put_u32(kSoundTable + off, 0x5000 + off);
    sounds.ready({kSoundMove, kSoundOpen, kSoundCancel, kSoundRefused});
    // The local block: six carried bytes and the message "OLD".
    put_bytes(kLocalBlock, {1, 2, 3, 4, 5, 6});
    put_wide(kLocalBlock + 6, u"OLD");
    // Fade durations: two frames for the panel and the rejection message.
    for (uint32_t d : {8u, 20u, 184u, 196u}) put_f32(kPanel + d, 2.0f);
    ctx.r3 = kPanel;
    sub_8257CBC0(ctx, base);
    sounds.take_cues();
  }
  void put_wide(uint32_t at, std::u16string_view text) {
    for (size_t i = 0; i <= text.size(); ++i)
      put_u16(at + 2 * static_cast<uint32_t>(i), i < text.size() ? text[i] : 0);
  }
  std::u16string message() const { return guest::read_wstring(base, kPanel + 34, 16); }
  void press(uint32_t bits) { put_u32(kCast + 8, bits); }
  // A direction this frame: the record's step as the direction input gives
  // it for a newly held direction (the held d-pad bits say the same).
  void direction(int32_t dx, int32_t dy) {
    put_u32(kCast, (dx < 0 ? 0x4 : dx > 0 ? 0x8 : 0) | (dy < 0 ? 0x1 : dy > 0 ? 0x2 : 0));
    put_u32(kPanel + 120, static_cast<uint32_t>(dx));
    put_u32(kPanel + 124, static_cast<uint32_t>(dy));
    for (uint32_t w : {128u, 136u}) put_u32(kPanel + w, 0);
    for (uint32_t w : {132u, 140u}) put_u32(kPanel + w, 15);
  }
  void frame() {
    ctx.r3 = kPanel;
    sub_8257CCA8(ctx, base);
    press(0);
    direction(0, 0);
  }
  uint32_t state() const { return u32(kPanel + 152); }
  uint8_t active() const { return u8(kPanel + 117); }
  SoundProbe sounds{ctx, base};
};

TEST_F(LobbyMessagePanelTest, OpeningTakesTheLocalBlockAndHidesTheFades) {
  EXPECT_EQ(bytes(kPanel + 28, 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(message(), u"OLD");
  EXPECT_EQ(f32(kPanel + 0), 0.0f);
  EXPECT_EQ(f32(kPanel + 12), 1.0f);
  EXPECT_EQ(f32(kPanel + 16), 0.5f) << "close step 1 / duration";
  EXPECT_EQ(f32(kPanel + 176), 0.0f);
  EXPECT_EQ(f32(kPanel + 188), 1.0f);
  EXPECT_EQ(u32(kPanel + 144), 15u);
  EXPECT_EQ(u32(kPanel + 148), 3u);
  EXPECT_EQ(u8(kPanel + 202), 1);
  EXPECT_EQ(u8(kPanel + 200), 0);
}

TEST_F(LobbyMessagePanelTest, CursorMovesOverTwoColumnsAndFourRows) {
  struct Case {
    uint8_t from;
    int32_t dx, dy;
    uint8_t to;
  };
  // Up from row 0 wraps to row 3; its second column (7) is item 6; a
  // vertical step wins over a horizontal one.
  for (const Case c : {Case{0, 0, -1, 6}, Case{1, 0, -1, 6}, Case{6, 0, 1, 0}, Case{5, 0, 1, 6},
                       Case{2, 1, 1, 4}, Case{3, -1, 0, 2}, Case{3, 1, 0, 2}, Case{6, 1, 0, 6}}) {
    SCOPED_TRACE(testing::Message() << int(c.from) << " " << c.dx << "," << c.dy);
    put_u8(kPanel + 116, c.from);
    direction(c.dx, c.dy);
    frame();
    EXPECT_EQ(u8(kPanel + 116), c.to);
    const std::vector<uint32_t> expected =
        c.to != c.from ? std::vector<uint32_t>{kSoundMove} : std::vector<uint32_t>{};
    EXPECT_EQ(sounds.take_cues(), expected);
  }
}

TEST_F(LobbyMessagePanelTest, CancelWithNoEntryPublishesTheBlockAndCloses) {
  put_wide(kPanel + 34, u"NEW");
  press(0x20);
  frame();
  EXPECT_EQ(u8(kPanel + 202), 0);
  EXPECT_EQ(sounds.take_cues(), std::vector<uint32_t>{kSoundCancel});
  EXPECT_EQ(bytes(kLocalBlock, 38), bytes(kPanel + 28, 38));
  EXPECT_EQ(guest::read_wstring(base, kLocalBlock + 6, 16), u"NEW");
  // A closed panel does nothing more but the deferred end flag.
  put_u8(kPanel + 201, 1);
  press(0x100);
  frame();
  EXPECT_EQ(u8(kPanel + 200), 1);
  EXPECT_EQ(u8(kPanel + 201), 0);
  EXPECT_EQ(active(), 0);
}

TEST_F(LobbyMessagePanelTest, KeyboardEntryCheckedOnlineIsRejectedAndItsCheckReleased) {
  // No keyboard: the on-screen keyboard answers with the default text, the
  // message taken at the start.
  press(0x10);
  frame();
  EXPECT_EQ(sounds.take_cues(), std::vector<uint32_t>{kSoundOpen});
  EXPECT_EQ(active(), 1);
  EXPECT_EQ(state(), 3u) << "the keyboard had finished in the same frame";
  EXPECT_EQ(guest::read_wstring(base, kPanel + 84, 16), u"OLD");
  frame();
  EXPECT_EQ(state(), 4u);
  const uint32_t check = u32(kPanel + 172);
  ASSERT_NE(check, 0u);
  EXPECT_NE(crt::heap_block_size(base, check), 0u);
  // The offline service fails the check: its object is released and the
  // rejection message fades in.
  frame();
  EXPECT_EQ(state(), 5u);
  EXPECT_EQ(u32(kPanel + 172), 0u);
  EXPECT_EQ(crt::heap_block_size(base, check), 0u);
  frame();
  frame();
  EXPECT_EQ(state(), 6u) << "open after two frames";
  frame();
  EXPECT_EQ(state(), 6u) << "waits for a button";
  put_wide(kPanel + 34, u"X");
  press(0x100);
  frame();
  EXPECT_EQ(state(), 7u);
  EXPECT_EQ(sounds.take_cues(), std::vector<uint32_t>{kSoundCancel});
  frame();
  EXPECT_EQ(state(), 7u);
  frame();
  EXPECT_EQ(state(), 0u);
  EXPECT_EQ(active(), 0);
  EXPECT_EQ(message(), u"OLD") << "restored";
  EXPECT_EQ(u8(kPanel + 202), 1) << "the panel stays open";
}

TEST_F(LobbyMessagePanelTest, BlankMessageIsRejectedWithoutAnOnlineCheck) {
  put_wide(kPanel + 34, u"  \u3000 ");
  put_u8(kPanel + 117, 1);
  put_u32(kPanel + 152, 3);
  frame();
  EXPECT_EQ(state(), 5u);
  EXPECT_EQ(u32(kPanel + 172), 0u);
  EXPECT_EQ(f32(kPanel + 180), 0.5f) << "open step 1 / duration";
}

TEST_F(LobbyMessagePanelTest, EmptyKeyboardResultOrRefusedKeyboardLeavesTheMessage) {
  // The keyboard finished with an empty text: cancelled, message restored.
  put_wide(kPanel + 84, u"OLD");
  put_u16(kPanel + 34, 0);
  put_u8(kPanel + 117, 1);
  put_u32(kPanel + 152, 1);
  put_u32(kKeyboardDone, 997);
  frame();
  EXPECT_EQ(state(), 1u) << "waits while pending";
  put_u32(kKeyboardDone, 0);
  frame();
  EXPECT_EQ(state(), 0u);
  EXPECT_EQ(active(), 0);
  EXPECT_EQ(message(), u"OLD");
  EXPECT_EQ(sounds.take_cues(), std::vector<uint32_t>{kSoundCancel});
  // Items other than 0 take no confirm.
  put_u8(kPanel + 116, 3);
  press(0x100);
  frame();
  EXPECT_EQ(active(), 0);
  EXPECT_TRUE(sounds.take_cues().empty());
}

TEST_F(LobbyMessagePanelTest, EditorEntryShowsItsFieldsAndCancelOnlyEndsTheEntry) {
  put_u8(kEditor + 65, 1);  // a keyboard is connected
  press(0x100);
  frame();
  EXPECT_EQ(sounds.take_cues(), std::vector<uint32_t>{kSoundOpen});
  EXPECT_EQ(state(), 2u);
  EXPECT_EQ(active(), 1);
  EXPECT_EQ(u32(0x83C29AAC), 1u);
  ASSERT_NE(u32(kPanel + 168), 0u);
  EXPECT_EQ(guest::read_wstring(base, u32(kPanel + 168), 16), u"OLD") << "the display text";
  EXPECT_EQ(u32(kPanel + 156), 3u) << "caret at its end";
  EXPECT_EQ(u32(kPanel + 164), 3u);
  put_u8(kPanel + 116, 0);
  direction(0, 1);
  put_wide(kPanel + 34, u"TYPED");
  press(0x200);
  frame();
  EXPECT_EQ(u8(kPanel + 116), 0) << "no cursor move during an entry";
  EXPECT_EQ(state(), 0u);
  EXPECT_EQ(active(), 0);
  EXPECT_EQ(message(), u"OLD");
  EXPECT_EQ(u8(kPanel + 202), 1) << "the panel stays open";
  EXPECT_EQ(sounds.take_cues(), std::vector<uint32_t>{kSoundCancel});
}

}  // namespace
}  // namespace velra::test
