// The online menu's entry (first entry and re-entry), its items' states and
// the start-up constructor of its selector.
#include <vector>

#include "core/system_services/system_services.h"
#include "load_queue_world.h"
#include "platform/xam/user_contexts.h"
#include "platform/xam/xam.h"
#include "ui/drawing_2d/resource_slots.h"
#include "ui/text_messages/display_items.h"
#include "session_screens_fixture.h"
#include "task_frames.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kSelector = 0x83C24AC4;
constexpr uint32_t kTextEntry = 0x82E283F0;  // the online text entry field
constexpr uint32_t kBindingActive = 0x83426238, kBindingIndex = 0x83426248;
constexpr uint32_t kFocusTarget = 0x83984128;

class OnlineMenuEntryTest : public SessionScreensFixture {
 protected:
  void SetUp() override {
    SessionScreensFixture::SetUp();
    make_object(kSelector);
    put_u8(0x833B8DE8, 1);  // the secondary script fiber runs ...
    put_u8(0x833B8DEA, 2);  // ... and is done
    platform::xam::ClearUserContexts();
  }
  void TearDown() override {
    platform::xam::ClearUserContexts();
    platform::xam::RestoreSignIns();
    SessionScreensFixture::TearDown();
  }
  void privilege(uint32_t i, uint32_t id, uint32_t granted, uint32_t succeeded) {
    auto& p = root().user.privileges[i];
    p.id = id;
    p.granted = granted;
    p.succeeded = succeeded;
  }
};

TEST_F(OnlineMenuEntryTest, ItemStatesFollowTheOnlinePrivilege) {
  struct Case {
    uint32_t id, granted, succeeded, state;
  };
  const Case cases[] = {{254, 1, 1, 3}, {254, 1, 0, 1}, {254, 0, 1, 1}, {253, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    privilege(6, c.id, c.granted, c.succeeded);
    for (uint32_t kind : {1u, 2u}) {
      forget();
      on::online_screen_manager(base).pending_kind = kind;
      run(sub_8255CE28, kSelector);
      EXPECT_EQ(u32(kSelector + 160), c.state);
      EXPECT_EQ(u32(kSelector + 168), c.state);
      EXPECT_EQ(u32(kSelector + 176), 3u);
      // Only a first entry runs the selector's item step.
      EXPECT_EQ(slots_called(kSelector),
                kind == 1 ? std::vector<uint32_t>{19} : std::vector<uint32_t>{});
    }
  }
}

// The online privilege is looked for in the ten records only: the last of
// them counts, a record just past them does not.
TEST_F(OnlineMenuEntryTest, ItemStatesReadTheTenPrivilegeRecordsOnly) {
  on::online_screen_manager(base).pending_kind = 2;
  for (const auto& [index, state] : {std::pair{9u, 3u}, std::pair{10u, 1u}}) {
    SCOPED_TRACE(index);
    guest::fill_guest(base, kRoot + 7140, 0, 12 * 11);
    put_u32(kRoot + 7140 + 12 * index, 254);
    put_u32(kRoot + 7140 + 12 * index + 4, 1);
    put_u32(kRoot + 7140 + 12 * index + 8, 1);
    run(sub_8255CE28, kSelector);
    EXPECT_EQ(u32(kSelector + 160), state);
    EXPECT_EQ(u32(kSelector + 168), state);
  }
}

// A user signed in online gets the online menu's presence: context 5 = 7,
// then the presence context 0x8001 = 0; a user signed in locally none.
TEST_F(OnlineMenuEntryTest, EntryPublishesThePresenceOfAnOnlineUser) {
  root().user.user_index = 2;
  on::online_screen_manager(base).pending_kind = 2;
  platform::xam::SetSignInState(2, 1);
  run(sub_8255C7F0, kScreen);
  EXPECT_EQ(platform::xam::UserContext(2, 5), std::nullopt);
  platform::xam::SetSignInState(2, 2);
  ctx.r3 = 2, ctx.r4 = 0x8001, ctx.r5 = 9;  // an old presence value
  sub_82781B48(ctx, base);
  run(sub_8255C7F0, kScreen);
  EXPECT_EQ(platform::xam::UserContext(2, 5), 7u);
  EXPECT_EQ(platform::xam::UserContext(2, 0x8001), 0u);
}

// Every entry, a re-entry too, loads the backdrop picture its choice bit
// names into 2D slot 18, frame by frame until it has arrived.
TEST_F(OnlineMenuEntryTest, EveryEntryLoadsTheBackdropOfItsChoice) {
  namespace d2 = game::drawing_2d;
  constexpr uint32_t kIds = 0x83E74000, kRefs = 0x83E75000, kBuffer = 0x40500000;
  set_up_free_load_queue(base);
  d2::Resource2DSlotInfo& info = d2::slot_info(base, 18);
  info.ids = kIds;
  info.variant_count = 2;
  put_u32(kIds, 0xAB001201);
  put_u32(kIds + 4, 0xAB001202);
  put_u32(0x834A3250, 3);  // bit 0: the second picture
  put_u32(0x82BFC8B8, kBuffer);
  put_u32(0x82BFC920 + 4 * 18, kRefs);
  d2::slot_record(base, 18).content = 0x40600000;
  on::online_screen_manager(base).pending_kind = 2;
  int frames = 0;
  {
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, fn); },
        [&] {
          ++frames;
          complete_queued_loads(ctx, base, 0x100);
        });
    run(sub_8255C7F0, kScreen);
  }
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(info.variant.get(), 1);
  EXPECT_EQ(d2::slot_record(base, 18).content.get(), kBuffer);
  ctx.r3 = kBuffer;
  sub_8266A208(ctx, base);
  EXPECT_EQ(ctx.r3 & 0xFFFF, 0x1202u);
}

TEST_F(OnlineMenuEntryTest, FirstEntryBindsTheUserAndReEntryDoesNot) {
  namespace sv = game::services;
  const uint32_t far_slot = sv::user_slot_address(254) + 50188;
  struct Case {
    uint32_t kind, user, manager_user;
    bool prepared;
  };
  const Case cases[] = {{1, 2, 2, true}, {1, 6, 254, true}, {2, 2, 0xEE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    forget();
    put_u32(kBindingActive, 0xEE);
    put_u32(kBindingIndex, 0xEE);
    put_u32(on::kActivePadIndex, 0xEE);
    put_u32(kFocusTarget, 0);
    put_u8(far_slot, 0x5A);
    // A text entry left touched with three characters and the caret after them.
    put_u32(kTextEntry + 20, 3);
    put_u32(kTextEntry + 24, 7);
    put_u32(kTextEntry + 56, 3);
    put_u8(kTextEntry + 66, 1);
    root().user.user_index = c.user;
    on::online_screen_manager(base).pending_kind = c.kind;
    // The save-data load the user's slot starts ends after a frame.
    {
      TaskFrames task(
          ctx, base, [this](uint32_t a, auto fn) { fake(a, fn); }, [&] { put_u32(0x832BD5DC, 0); });
      run(sub_8255C7F0, kScreen);
    }
    EXPECT_EQ(u32(on::kActivePadIndex), c.manager_user);
    // A first entry starts the text entry empty: no text, the caret at 0.
    EXPECT_EQ(u32(kTextEntry + 20), c.prepared ? 0u : 3u);
    EXPECT_EQ(u32(kTextEntry + 56), c.prepared ? 0u : 3u);
    EXPECT_EQ(u8(kTextEntry + 66), c.prepared ? 0u : 1u);
    if (c.user < 4 && c.prepared) {
      EXPECT_EQ(u32(kBindingActive), 1u);
      EXPECT_EQ(u32(kBindingIndex), c.user);
    }
    if (!c.prepared) {
      EXPECT_EQ(u32(kBindingActive), 0xEEu);
    }
    EXPECT_EQ(u8(far_slot), 0x5Au) << "no user slot past the four controllers";
    EXPECT_EQ(u32(kFocusTarget), kSelector + 36) << "the menu windows open";
  }
}

TEST_F(OnlineMenuEntryTest, HeldInvitationSetsTheItemsAndKeepsTheWindowsShut) {
  privilege(0, 254, 1, 1);
  put_u64(kRoot + 7320, 0x1234);
  on::online_screen_manager(base).pending_kind = 2;
  put_u32(kFocusTarget, 0);
  run(sub_8255C7F0, kScreen);
  EXPECT_EQ(u32(kSelector + 160), 3u);
  EXPECT_EQ(u32(kFocusTarget), 0u);
}

// One leave step closes the menu window at once while an invitation is held,
// the other always over 8 frames.
TEST_F(OnlineMenuEntryTest, LeaveClosesTheMenuWindowAtOnceWithAnInvitation) {
  namespace ui = game::ui;
  for (uint64_t invite : {0ull, 0x77ull}) {
    SCOPED_TRACE(invite);
    bind_window(27, 4, ui::kWindowOpen);
    put_u64(kRoot + 7320, invite);
    run(sub_8255CD10, kScreen);
    EXPECT_EQ(ui::window(base, 4).state.get(), invite ? ui::kWindowClosed : ui::kWindowClosing);
    EXPECT_EQ(ui::window(base, 4).frames.get(), invite ? 0u : 8u);
    bind_window(27, 4, ui::kWindowOpen);
    run(sub_8255D0A0, kScreen);
    EXPECT_EQ(ui::window(base, 4).state.get(), ui::kWindowClosing);
    EXPECT_EQ(ui::window(base, 4).frames.get(), 8u);
  }
}

// The leave completion sets up the menu's text item (layout 17) only when the
// lobby or the session start screen is current.
TEST_F(OnlineMenuEntryTest, LeaveCompletionSetsUpTheTextItemOnlyForTheLobbyScreens) {
  namespace ut = game::ui_text;
  struct Case {
    uint32_t current;
    bool text_item;
  };
  for (const Case& c :
       {Case{0x82E2923C, true}, Case{0x82E294B0, true}, Case{0x82E28884, false}, Case{0, false}}) {
    SCOPED_TRACE(c.current);
    auto& item = guest::at<ut::DisplayItem>(base, ut::display_item_address(0));
    item.stay = 0;
    item.variant = 0;
    on::online_screen_manager(base).current = c.current;
    run(sub_8255CCB8, kScreen);
    EXPECT_EQ(item.stay, c.text_item ? 1 : 0);
    EXPECT_EQ(item.variant, c.text_item ? 1 : 0);
  }
}

TEST_F(OnlineMenuEntryTest, SelectorConstructorWritesItsItems) {
  ctx.r3 = 0;  // built whatever r3 holds
  sub_8255CD60(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), kSelector);
  EXPECT_EQ(u32(kSelector), 0x823BD8A8u);
  EXPECT_EQ(u32(kSelector + 148), kSelector + 156);
  EXPECT_EQ(u32(kSelector + 152), 3u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(kSelector + 156 + 8 * i), i);
}

}  // namespace
}  // namespace velra::test
