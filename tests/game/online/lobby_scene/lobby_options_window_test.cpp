// Lobby options window: the value step of the packed option byte, reset,
// leave, the field switch and the caption of the focused field.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_options_window.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

constexpr uint32_t kWindow = 0x82E2A648;
constexpr uint32_t kSave = 0x83300000;
constexpr uint32_t kPadRoutine = 0x82600000;
constexpr uint32_t kCaption = 0x82E2A688, kClaim = 0x82E2A888;

TEST(LobbyOptionsStepTest, ValuesGoAroundZeroToSixAndKeepTheOtherBits) {
  struct Case {
    uint8_t byte;
    uint32_t field;
    int32_t step;
    uint8_t expected;
  } cases[] = {
      {6 << 5 | 2 << 2 | 1, 0, +1, 0 << 5 | 2 << 2 | 1},  // A 6 + 1 = 0
      {0 << 5 | 2 << 2 | 3, 0, -1, 6 << 5 | 2 << 2 | 3},  // A 0 - 1 = 6
      {5 << 5 | 6 << 2 | 2, 1, +1, 5 << 5 | 0 << 2 | 2},  // B 6 + 1 = 0
      {5 << 5 | 0 << 2 | 2, 1, -1, 5 << 5 | 6 << 2 | 2},  // B 0 - 1 = 6
      {7 << 5, 0, +1, 1 << 5},                            // a saved 7 comes into range
      {7 << 5 | 7 << 2, 0, 0, 7 << 5 | 7 << 2},           // and stays without a step
      {3 << 5 | 4 << 2, 2, +1, 3 << 5 | 4 << 2},          // no such field
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::online::step_lobby_option(c.byte, c.field, c.step), c.expected)
        << int{c.byte} << " field " << c.field << " step " << c.step;
  }
}

class LobbyOptionsWindowTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer(
        [this](uint32_t address, PPCContext&, uint8_t*) { calls.push_back(address); });
    put_u8(0x83DC78F8 + 88, 1);  // input of the active pad (0) enabled
    put_u32(0x821E32DC, kPadRoutine);
    fake(kPadRoutine,
         std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t*) { c.r3 = 0; }));
    put_u32(0x82E95C64, kSave);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_u8(kSave + 8115, 6 << 5 | 5 << 2 | 3);
    ctx.r3 = kWindow;
    sub_8257D6D8(ctx, base);
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  void frame(uint32_t pressed) {
    put_u32(0x834A3508 + 8, pressed);
    ctx.r3 = kWindow;
    sub_8257D9F0(ctx, base);
  }
  uint8_t option_byte() const { return guest::load_u8(base, kWindow + 24); }
  // A new d-pad direction for the window's direction repeat: -1 up, +1 down.
  void steer(int32_t dy) {
    put_u32(kWindow + 28 + 16, 0);
    put_u32(0x834A3508, dy < 0 ? 0x1 : dy > 0 ? 0x2 : 0);
  }

  std::vector<uint32_t> calls;
};

TEST_F(LobbyOptionsWindowTest, StartsFromTheSavedByteWithEditingOn) {
  EXPECT_EQ(option_byte(), 6 << 5 | 5 << 2 | 3);
  EXPECT_EQ(guest::load_u8(base, kWindow + 25), 0);
  EXPECT_EQ(guest::load_u32(base, kWindow + 52), 15u);
  EXPECT_EQ(guest::load_u32(base, kWindow + 56), 3u);
  EXPECT_EQ(guest::load_u8(base, kWindow + 62), 1);
}

TEST_F(LobbyOptionsWindowTest, ResetKeepsOptionCStoresAtOnceAndStaysOpen) {
  frame(0x80);
  EXPECT_EQ(option_byte(), 3);
  EXPECT_EQ(guest::load_u8(base, kSave + 8115), 3);
  EXPECT_EQ(guest::load_u8(base, kWindow + 62), 1);
  EXPECT_EQ(guest::load_u32(base, 0x833BB2B8 + 80), kWindow + 24);
}

TEST_F(LobbyOptionsWindowTest, LeavingStoresAndAppliesTheByteToTheLocalCharacter) {
  for (uint32_t button : {0x20u, 0x200u}) {
    SCOPED_TRACE(button);
    put_u8(kWindow + 62, 1);
    put_u8(kWindow + 24, 4 << 5 | 2 << 2 | 1);
    frame(button | 0x80);  // leaving comes first, reset waits
    const uint32_t local = game::online::lobby_actor_address(0);
    EXPECT_EQ(guest::load_u8(base, kSave + 8115), 4 << 5 | 2 << 2 | 1);
    EXPECT_EQ(guest::load_u8(base, local + 487), 4);
    EXPECT_EQ(guest::load_u8(base, local + 488), 2);
    EXPECT_EQ(guest::load_u8(base, kWindow + 62), 0);
    frame(0x80);  // no longer editing: nothing changes
    EXPECT_EQ(option_byte(), 4 << 5 | 2 << 2 | 1);
  }
}

TEST_F(LobbyOptionsWindowTest, FieldSwitchWrapsBothWays) {
  for (auto [d, field] : {std::pair{1, 1}, {1, 0}, {-1, 1}, {-1, 0}, {0, 0}}) {
    steer(d);
    frame(0);
    EXPECT_EQ(guest::load_u8(base, kWindow + 25), field) << d;
  }
  EXPECT_EQ(option_byte(), 6 << 5 | 5 << 2 | 3) << "no picker step: the values stay";
}

TEST_F(LobbyOptionsWindowTest, CaptionDescribesTheFocusedFieldUnlessClaimedFirst) {
  const uint32_t texts[2] = {0x83400000, 0x83400400};
  const std::u16string words[2] = {u"colour", u"style"};
  for (uint32_t f = 0; f < 2; ++f) {
    put_u32(0x82E55B08 + 36 * (1403 + f), texts[f]);
    for (uint32_t k = 0; k <= words[f].size(); ++k)
      put_u16(texts[f] + 2 * k, k < words[f].size() ? words[f][k] : 0);
  }
  const auto caption = [this] {
    std::u16string s;
    for (uint32_t k = 0; k < 256 && guest::load_u16(base, kCaption + 2 * k) != 0; ++k)
      s += static_cast<char16_t>(guest::load_u16(base, kCaption + 2 * k));
    return s;
  };
  steer(1);
  frame(0);  // the step switches to field 1 before the caption is written
  steer(0);
  // The guide line's right text: number 66 and text 752 formatted.
  set_up_drawn_2d_world(base);
  put_u32(0x83DC8680, 1280);
  put_u32(0x83DC8684, 720);
  put_f32(0x823EB858, 600.0f);  // the right text's x, apart from the left one
  put_u32(0x82E55B08 + 36 * 752, 0x83400800);
  for (uint32_t k = 0; k < 5; ++k) put_u16(0x83400800 + 2 * k, k < 4 ? u"back"[k] : 0);
  for (uint32_t k = 0; k < 5; ++k) put_u16(0x822009A4 + 2 * k, k < 4 ? u"%d%s"[k] : 0);
  put_u32(kClaim, 0x7FFFFFFF);
  ctx.r3 = kWindow;
  sub_8257D8D0(ctx, base);
  EXPECT_EQ(caption(), u"style");
  EXPECT_EQ(guest::load_u32(base, kClaim), 0x7FFFu);
  std::vector<std::u16string> drawn;
  for (const DrawnText& t : drawn_texts(base)) drawn.push_back(t.text);
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), u"66back"), drawn.end());

  put_u16(kCaption, 0);
  ctx.r3 = kWindow;
  sub_8257D8D0(ctx, base);  // claimed with 0x7FFF already: left alone
  EXPECT_EQ(caption(), u"");

  // A description longer than the caption fills it and ends inside it.
  for (uint32_t k = 0; k < 300; ++k) put_u16(texts[1] + 2 * k, u'x');
  put_u32(kClaim, 0x7FFFFFFF);
  ctx.r3 = kWindow;
  sub_8257D8D0(ctx, base);
  EXPECT_EQ(caption(), std::u16string(255, u'x'));
  EXPECT_EQ(guest::load_u32(base, kClaim), 0x7FFFu);
}

}  // namespace
}  // namespace velra::test
