// The lobby menu controller and the member menu: the free mode's buttons,
// the leave box, the member menu's cursor, items and actions.
#include "lobby_menu_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

class LobbyMenusTest : public LobbyMenuFixture {
 protected:
  static constexpr uint32_t kChat = 0x82E2AE78;
  static constexpr uint32_t kMenu = on::kLobbyMenu;
  static constexpr uint32_t kItems = 0x83E07000;
  static constexpr uint32_t kRepeat = on::kMenuRepeat;

  void SetUp() override {
    LobbyMenuFixture::SetUp();
    put_f32(0x823EB9D8, 0.125f);   // chat open step
    put_f32(0x823EC72C, -0.125f);  // chat close step
    put_f32(0x82E71FE4, 0.0f);     // the notice stays invisible
  }
  uint32_t frame() {
    ctx.r3 = kScene;
    sub_825784E8(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t menu_frame() {
    ctx.r3 = kScene;
    sub_825790A8(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The member menu open and choosing over these item words.
  void choosing(const std::vector<uint32_t>& items, int32_t cursor) {
    for (uint32_t i = 0; i < items.size(); ++i) put_u32(kItems + 4 * i, items[i]);
    open_window(kMenu);
    put_u32(kMenu + 24, static_cast<uint32_t>(cursor));
    put_u32(kMenu + 28, kItems);
    put_u32(kMenu + 32, static_cast<uint32_t>(items.size()));
    set_scene(on::kSceneMenuPhase, 1);
  }
};

TEST_F(LobbyMenusTest, FreeModeLeaveRequestOpensTheLeaveBoxAndClosesTheChat) {
  put_f32(kChat + 0, 1.0f);  // panel 1 shown, panel 2 hidden, no steps
  press(0x20);
  EXPECT_EQ(frame(), 0u);
  EXPECT_EQ(scene(on::kSceneMenuMode), 3u);
  EXPECT_EQ(scene(on::kSceneSubState), 0u);
  EXPECT_EQ(f32(kChat + 4), -0.125f);
  EXPECT_EQ(f32(kChat + 12), -0.125f);
  EXPECT_EQ(u32(kChat + 16), 2u);
  EXPECT_EQ(take_sounds(), (std::vector<uint32_t>{kSoundCancel, kSoundCancel}));
  // The next frame runs the leave box.
  release();
  EXPECT_EQ(frame(), 1u);
}

TEST_F(LobbyMenusTest, FreeModeStartOnlyWhenAllowed) {
  for (uint32_t bit : {0x10u, 0x100u}) {
    for (uint32_t allowed : {0u, 1u}) {
      set_scene(on::kSceneStartRequest, 0);
      set_scene(on::kSceneStartAllowed, allowed);
      press(bit);
      frame();
      EXPECT_EQ(scene(on::kSceneStartRequest), allowed) << bit;
      EXPECT_EQ(take_sounds().size(), allowed) << bit;
    }
  }
}

TEST_F(LobbyMenusTest, ChatLengthToggleAndAConnectedKeyboard) {
  for (const auto& [before, after] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{3, 0}}) {
    put_u16(0x8346B406, static_cast<uint16_t>(before));
    press(0x1000);
    frame();
    EXPECT_EQ(u16(0x8346B406), after) << before;
    EXPECT_EQ(u32(0x83C43588), 240u);
    EXPECT_EQ(take_sounds(), std::vector<uint32_t>{kSoundMove});
  }
  // The notice counts down, not below 0.
  put_u32(0x83C43588, 0);
  release();
  frame();
  EXPECT_EQ(u32(0x83C43588), 0u);
  // With a keyboard connected neither 0x40 nor the chat length key acts.
  put_u8(0x82E283F0 + 65, 1);
  put_u16(0x8346B406, 1);
  press(0x40 | 0x1000);
  frame();
  EXPECT_EQ(u16(0x8346B406), 1u);
  EXPECT_EQ(scene(on::kSceneKeyboardPending), 0u);
  EXPECT_TRUE(take_sounds().empty());
}

TEST_F(LobbyMenusTest, KeyboardRequestHoldsThePadAndBlocksTheTagToggle) {
  put_u32(kSessionState + 7084, 0);
  put_u16(0x8346B406, 1);
  press(0x40);
  EXPECT_EQ(frame(), 0u);
  EXPECT_EQ(scene(on::kSceneKeyboardPending), 1u);
  EXPECT_EQ(take_sounds(), std::vector<uint32_t>{kSoundAccept});
  // While pending: the pad is held and the name tags do not toggle.
  press(0x400);
  EXPECT_EQ(frame(), 1u);
  EXPECT_EQ(scene(on::kSceneTagsHidden), 0u);
  // Once the hub has the line, the toggle works again, in any mode.
  set_scene(on::kSceneKeyboardPending, 0);
  set_scene(on::kSceneMenuMode, 7);
  EXPECT_EQ(frame(), 0u) << "a mode above 3 runs nothing";
  EXPECT_EQ(scene(on::kSceneTagsHidden), 1u);
  EXPECT_EQ(u32(0x82E2A63C + 8), 2u);
}

TEST_F(LobbyMenusTest, ConfirmingTheLeaveBoxNeverReturnsToTheFreeMode) {
  for (const bool confirm : {true, false}) {
    set_scene(on::kSceneMenuMode, 3);
    set_scene(on::kSceneSubState, 0);
    set_scene(on::kSceneLeaveConfirmed, 0);
    window(on::kLeaveBox, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f);
    release();
    take_sounds();
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(f32(on::kLeaveBox + 4), 0.5f) << "the box fades in";
    frame();
    frame();  // open after two steps of 1/2
    EXPECT_EQ(scene(on::kSceneSubState), 2u);
    press(confirm ? 0x100 : 0x200);
    frame();
    release();
    EXPECT_EQ(scene(on::kSceneSubState), confirm ? 7u : 3u);
    EXPECT_EQ(take_sounds(), std::vector<uint32_t>{confirm ? kSoundAccept : kSoundCancel});
    for (int i = 0; i < 4; ++i) frame();
    if (confirm) {
      EXPECT_EQ(scene(on::kSceneLeaveConfirmed), 1u);
      EXPECT_EQ(scene(on::kSceneMenuMode), 3u);
      EXPECT_EQ(scene(on::kSceneSubState), 7u);
    } else {
      EXPECT_EQ(scene(on::kSceneLeaveConfirmed), 0u);
      EXPECT_EQ(scene(on::kSceneMenuMode), 0u);
    }
  }
}

TEST_F(LobbyMenusTest, MemberCursorWrapsBothWays) {
  struct Case {
    uint32_t count;
    int32_t cursor, dy, want;
  };
  const Case cases[] = {{3, 0, -1, 2}, {3, 2, 1, 0}, {4, 3, 1, 0}, {4, 0, -1, 3}, {4, 1, 1, 2}};
  for (const Case& c : cases) {
    choosing(std::vector<uint32_t>(c.count, 1), c.cursor);
    put_u32(kMenu + 36, 0);
    release();
    // A new d-pad direction of the active pad (1, input enabled): up -1, down +1.
    put_u8(0x83DC78F8 + 600 + 88, 1);
    put_u32(kRepeat + 16, 0);
    hold(c.dy < 0 ? 0x1 : 0x2);
    EXPECT_EQ(menu_frame(), 0u);
    EXPECT_EQ(static_cast<int32_t>(u32(kMenu + 24)), c.want) << c.count << " " << c.cursor;
    EXPECT_EQ(u32(kMenu + 36), 8u);
  }
}

TEST_F(LobbyMenusTest, Item0With0x100CancelsAndRequestsTheStart) {
  choosing({0, 1, 2, 3}, 0);
  set_scene(on::kSceneStartAllowed, 1);
  press(0x100);
  EXPECT_EQ(menu_frame(), 1u);
  EXPECT_EQ(scene(on::kSceneStartRequest), 1u);
  EXPECT_EQ(scene(on::kSceneMenuPhase), 0u);
  EXPECT_EQ(take_sounds(), (std::vector<uint32_t>{kSoundCancel, kSoundAccept}));
  // Without permission 0x10 is refused and the menu stays.
  choosing({0, 1, 2, 3}, 0);
  set_scene(on::kSceneStartAllowed, 0);
  set_scene(on::kSceneStartRequest, 0);
  press(0x10);
  EXPECT_EQ(menu_frame(), 0u);
  EXPECT_EQ(scene(on::kSceneStartRequest), 0u);
  EXPECT_EQ(take_sounds(), std::vector<uint32_t>{kSoundRefused});
}

TEST_F(LobbyMenusTest, ItemsStartOnlyBy0x10AndHideTheMenuUntilTheyEnd) {
  choosing({0, 1, 2, 3}, 3);
  press(0x100);  // cancels; does not start item 3
  menu_frame();
  EXPECT_EQ(scene(on::kSceneMenuPhase), 0u);
  choosing({0, 1, 2, 3}, 3);
  press(0x10);
  EXPECT_EQ(menu_frame(), 0u);
  EXPECT_EQ(scene(on::kSceneMenuPhase), 2u);
  EXPECT_EQ(scene(on::kSceneActionState), 0u);
  EXPECT_EQ(f32(kMenu + 0), 0.0f) << "hidden while the action runs";
  EXPECT_EQ(f32(kMenu + 12), 1.0f);
  // The leave box of item 3: cancel it and let it close; the menu comes
  // back with a fresh fade-in.
  window(on::kLeaveBox, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  release();
  menu_frame();  // prepares and opens the box
  menu_frame();  // open
  EXPECT_EQ(scene(on::kSceneActionState), 2u);
  press(0x20);
  menu_frame();
  release();
  EXPECT_EQ(scene(on::kSceneActionState), 3u);
  menu_frame();
  EXPECT_EQ(scene(on::kSceneMenuPhase), 1u);
  put_f32(kMenu + 8, 4.0f);
  menu_frame();
  EXPECT_EQ(f32(kMenu + 0), 0.0f);
  EXPECT_EQ(f32(kMenu + 4), 0.25f);
  EXPECT_EQ(f32(kMenu + 12), 0.0f);
  EXPECT_EQ(f32(kMenu + 16), 0.0f);
}

TEST_F(LobbyMenusTest, ConfirmedLeaveItemFinishesTheMenuWithTheLeave) {
  choosing({0, 1, 2, 3}, 3);
  set_scene(on::kSceneMenuItem, 3);
  set_scene(on::kSceneMenuPhase, 2);
  set_scene(on::kSceneActionState, 2);
  open_window(on::kLeaveBox);
  put_f32(on::kLeaveBox + 20, 1.0f);
  press(0x10);
  menu_frame();
  release();
  EXPECT_EQ(scene(on::kSceneActionState), 7u);
  EXPECT_EQ(menu_frame(), 1u);
  EXPECT_EQ(scene(on::kSceneLeaveConfirmed), 1u);
  EXPECT_EQ(scene(on::kSceneMenuPhase), 0u);
}

TEST_F(LobbyMenusTest, MemberCardClosesByItselfWhenItsPlayerLeaves) {
  peers({0x11, 0x22});
  set_scene(on::kSceneMenuMode, 2);
  set_scene(on::kSceneSubState, 2);
  open_window(on::kMemberCard);
  put_u64(on::kMemberCard + 24, 0x33);  // not among the peers
  EXPECT_EQ(frame(), 1u);
  EXPECT_EQ(u64(on::kMemberCard + 24), 0u);
  EXPECT_EQ(static_cast<int32_t>(u32(on::kMemberCard + 32)), -1);
  EXPECT_EQ(scene(on::kSceneSubState), 3u);
  EXPECT_EQ(f32(on::kMemberCard + 16), 0.25f);
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_EQ(scene(on::kSceneMenuMode), 0u);
}

TEST_F(LobbyMenusTest, MemberMenuModeOpensRunsAndClosesItsWindow) {
  put_u32(kSessionState + 272, 1);  // this machine hosts: four items
  set_scene(on::kSceneMenuMode, 1);
  window(kMenu, 0.5f, 0.0f, 0.0f, 0.0f, 4.0f);
  guest::fill_guest(base, kRepeat, 0x11, 32);
  EXPECT_EQ(frame(), 1u);
  EXPECT_EQ(scene(on::kSceneSubState), 1u);
  EXPECT_EQ(f32(kMenu + 0), 0.25f) << "opened from 0, then one fade step";
  EXPECT_EQ(f32(kMenu + 4), 0.25f);
  EXPECT_EQ(u32(kMenu + 28), 0x821E2888u);
  EXPECT_EQ(u32(kMenu + 32), 4u);
  // Open: the menu's direction repeat starts afresh and the menu runs.
  put_f32(kMenu + 0, 1.0f);
  frame();
  EXPECT_EQ(scene(on::kSceneSubState), 2u);
  EXPECT_EQ(u32(kRepeat + 4), 0u);
  EXPECT_EQ(u32(kRepeat + 24), 15u);
  EXPECT_EQ(u32(kRepeat + 28), 8u);
  // The menu reports finished (phase 0): its window closes, then the free
  // mode returns.
  set_scene(on::kSceneMenuPhase, 0);
  frame();
  EXPECT_EQ(scene(on::kSceneSubState), 3u);
  EXPECT_EQ(f32(kMenu + 16), 0.25f);
  put_f32(kMenu + 12, 1.0f);
  frame();
  EXPECT_EQ(scene(on::kSceneMenuMode), 0u);
  EXPECT_EQ(scene(on::kSceneSubState), 0u);
}

}  // namespace
}  // namespace velra::test
