// The session search settings and the session list: the cursor and the
// eight-row scroll of the list window, the search request's bytes, the
// settings save and the handlers that open the hosting screen.
#include <vector>

#include "core/system_services/system_services.h"
#include "online/lobby_screens/session_list_screens.h"
#include "session_screens_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kCount = 0x83C24A64;
constexpr uint32_t kFirstRow = 156, kCursor = 160;

class SessionListScreenTest : public SessionScreensFixture {
 protected:
  // One cursor step with `direction` (+1 down, -1 up): r3.
  uint32_t step(int32_t direction) {
    put_u32(kPad + 16, direction > 0 ? 2u : direction < 0 ? 1u : 0u);
    return run(sub_8255F5E0, kScreen);
  }
  // The request filed with the screen manager: the screen opened, a go-back.
  std::vector<uint64_t> opened() const {
    const auto& m = on::online_screen_manager(base);
    if (m.pending_kind != on::kForwardTransition) return {};
    return {m.pending_next.get()};
  }
  size_t backs() const {
    return on::online_screen_manager(base).pending_kind == on::kBackTransition ? 1 : 0;
  }
  void forget() {
    SessionScreensFixture::forget();
    on::online_screen_manager(base).pending_kind = 0;
    on::online_screen_manager(base).pending_next = 0;
  }
};

TEST_F(SessionListScreenTest, CursorAndFirstVisibleRow) {
  struct Case {
    uint32_t rows, first, cursor;
    int32_t direction;
    uint32_t cursor_after, first_after;
  };
  const Case cases[] = {
      {8, 0, 6, 1, 7, 0},       // eight rows never scroll
      {9, 0, 7, 1, 8, 1},       // the last of nine shows rows 1 to 8
      {20, 5, 6, 1, 7, 5},      // inside the window: it stays
      {20, 5, 6, -1, 5, 4},     // onto the first visible row: c - 1
      {20, 5, 11, 1, 12, 6},    // onto row F + 7: c - 6
      {20, 5, 1, -1, 0, 0},     // the first row
      {20, 12, 19, 1, 19, 12},  // the last row: no wrap
      {20, 0, 0, -1, 0, 0},     // the first row: no wrap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    forget();
    put_u32(kCount, c.rows);
    put_u32(kScreen + kFirstRow, c.first);
    put_u8(kScreen + kCursor, static_cast<uint8_t>(c.cursor));
    const bool moved = c.cursor_after != c.cursor;
    EXPECT_EQ(step(c.direction), moved ? 1u : 0u);
    EXPECT_EQ(u8(kScreen + kCursor), c.cursor_after);
    EXPECT_EQ(u32(kScreen + kFirstRow), c.first_after);
    EXPECT_EQ(u16(0x833BB44C), c.first_after);
    EXPECT_EQ(u16(0x833BB44E), c.rows);
    EXPECT_EQ(sounds.take_cues(),
              moved ? std::vector<uint32_t>{kCursorSound} : std::vector<uint32_t>{});
  }
}

TEST_F(SessionListScreenTest, CursorStaysBelowTheCount) {
  // An empty list steps within row 0 (not up to 255); a cursor left from a
  // longer list comes back to the last row.
  struct Case {
    uint32_t rows, cursor;
    int32_t direction;
    uint32_t cursor_after;
  };
  const Case cases[] = {{0, 0, 1, 0}, {0, 3, 0, 0}, {3, 7, 0, 2}, {3, 7, -1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    put_u32(kCount, c.rows);
    put_u8(kScreen + kCursor, static_cast<uint8_t>(c.cursor));
    step(c.direction);
    EXPECT_EQ(u8(kScreen + kCursor), c.cursor_after);
    EXPECT_EQ(u32(kScreen + kFirstRow), 0u);
  }
}

TEST_F(SessionListScreenTest, SearchRequestBytes) {
  struct Case {
    uint32_t kind, third, second;
    uint64_t request;
  };
  const Case cases[] = {
      {1, 0, 5, 0x01FF050000000000ull},  // third value 0 travels as 255
      {0, 2, 0x1A3, 0x0001A30000000000ull},
      {0x102, 1, 0, 0x0200000000000000ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    put_u32(on::kSearchThird, c.third);
    put_u32(on::kSearchSecond, c.second);
    EXPECT_EQ(on::session_search_request(base, c.kind), c.request);
  }
}

TEST_F(SessionListScreenTest, SettingsSaveWritesTheChoiceAndQueuesTheUsersSave) {
  namespace sv = game::services;
  constexpr uint32_t kSave = 0x40100000, kProgress = 0x40200000, kUserCode = 0x82A79680;
  put_u32(sv::kSaveDataPointer, kSave);
  put_u32(0x8349E0F8, kProgress);
  put_u32(0x821E367C, kUserCode);
  struct Case {
    uint32_t value, third, user;
    uint8_t saved_third;
    uint32_t entry;  // mapped entry of value >> 3
    bool queued;
  };
  const Case cases[] = {
      {0x13, 2, 1, 2, 20, true},  // entry 2 maps to 20, variant 3
      {0x0E, 3, 1, 0, 11, true},  // a third value of 3 saves 0
      {0x05, 1, 254, 1, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    put_u32(sv::kSaveQueue, 0);
    put_u8(sv::user_slot_address(1) + 50188, 1);  // user 1's slot holds data
    put_u32(on::kSessionList, c.value);
    put_u32(on::kSearchThird, c.third);
    fake(kUserCode, [u = c.user](PPCContext& ctx_, uint8_t*) { ctx_.r3 = u; });
    sub_8255F0F0(ctx, base);
    EXPECT_EQ(u8(kSave + 8080), c.saved_third);
    EXPECT_EQ(u16(kProgress), c.entry);
    EXPECT_EQ(u8(kProgress + 12 * c.entry + 5), c.value & 7);
    EXPECT_EQ(u32(sv::kSaveQueue) != 0, c.queued);
  }
  // Without a progress record nothing is noted (the low page stays as it was)
  // and the save is still queued.
  put_u32(0x8349E0F8, 0);
  put_u32(sv::kSaveQueue, 0);
  put_u32(on::kSessionList, 0x13);
  fake(kUserCode, [u = 1u](PPCContext& ctx_, uint8_t*) { ctx_.r3 = u; });
  sub_8255F0F0(ctx, base);
  EXPECT_EQ(u16(0), 0u);
  EXPECT_EQ(u8(12 * 20 + 5), 0u);
  EXPECT_NE(u32(sv::kSaveQueue), 0u);
}

TEST_F(SessionListScreenTest, HostingScreenFollowsTheKindFlag) {
  for (uint32_t flag : {0u, 7u}) {
    forget();
    put_u32(on::kSessionKindFlag, flag);
    EXPECT_EQ(run(sub_8255F800, kScreen), 1u);
    EXPECT_EQ(opened(), std::vector<uint64_t>{flag == 0 ? 0x83C24C14u : 0x83C226E4u});
    EXPECT_EQ(sounds.take_cues(), std::vector<uint32_t>{kDecideSound});
  }
}

TEST_F(SessionListScreenTest, BackHandlersSetTheLinkAndPlayTheCancelCue) {
  struct Case {
    void (*routine)(PPCContext&, uint8_t*);
    uint32_t link;
  };
  const Case cases[] = {
      {sub_82560C78, 0x82E289BC}, {sub_82560CD0, 0x82E28A68}, {sub_8255F278, 0x12345678}};
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    forget();
    object(kScreen).back = 0x12345678;
    EXPECT_EQ(run(c.routine, kScreen), 1u);
    EXPECT_EQ(object(kScreen).back.get(), c.link);
    EXPECT_EQ(backs(), 1u);
    EXPECT_EQ(sounds.take_cues(), std::vector<uint32_t>{kCancelSound});
  }
}

TEST_F(SessionListScreenTest, LeaveStepsCloseTheirWindow) {
  // Window 3 bound to slot 33 (the list family), open; the secondary
  // script fiber runs, so the leave work does not start it.
  put_u8(0x833B8DE8, 1);
  struct Case {
    void (*routine)(PPCContext&, uint8_t*);
    uint32_t pending_kind, target;
    bool first_row_forgotten;
  };
  const Case cases[] = {
      {sub_8255F998, 0, 0, false},
      {sub_8255FB70, 0, 0, true},
      {sub_8255FAE8, 2, 0x82E28C6C, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    bind_window(33, 3, game::ui::kWindowOpen);
    put_u32(kScreen + kFirstRow, 4);
    on::online_screen_manager(base).pending_kind = c.pending_kind;
    on::online_screen_manager(base).pending_next = c.target;
    run(c.routine, kScreen);
    EXPECT_EQ(game::ui::window(base, 3).state.get(), game::ui::kWindowClosing);
    EXPECT_EQ(game::ui::window(base, 3).frames.get(), 8u);
    EXPECT_EQ(u32(kScreen + kFirstRow), c.first_row_forgotten ? 0xFFFFFFFFu : 4u);
  }
}

}  // namespace
}  // namespace velra::test
