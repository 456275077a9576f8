// The member list and card: the peer look-up, the card's pages, the list's
// rows and session follow-up, the input steps, and the list panel's draw.
#include <algorithm>
#include <cmath>

#include "item_quad_probe.h"
#include "lobby_menu_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

class LobbyMemberListTest : public LobbyMenuFixture {
 protected:
  static constexpr uint32_t kCard = on::kMemberCard;
  static constexpr uint32_t kList = on::kMemberList;

  int32_t slot_of(uint64_t id) {
    ctx.r3 = id;
    sub_8257B198(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  void step_row(int32_t step) {
    ctx.r3 = kList;
    ctx.r4 = guest::sign_extend(step);
    sub_825810B0(ctx, base);
  }
  int32_t row() const { return static_cast<int32_t>(u32(kList + 24)); }
};

TEST_F(LobbyMemberListTest, PeerLookUpNeedsARecordInUseAmongTheMembers) {
  peers({0x11, 0x22, 0x33});
  EXPECT_EQ(slot_of(0x22), 1);
  EXPECT_EQ(slot_of(0x44), -1);
  put_u8(kPeers + 244 * 2, 0);  // record 2 unused
  EXPECT_EQ(slot_of(0x33), -1);
  put_u32(0x83C11C70, 1);  // only member 0 counts
  EXPECT_EQ(slot_of(0x22), -1);
  put_u32(0x83C11C70, 0);
  EXPECT_EQ(slot_of(0x11), -1);
}

TEST_F(LobbyMemberListTest, CardPagesWrapOnOwnAndOtherCards) {
  peers({kLocalId, 0x22});
  struct Case {
    uint64_t player;
    int32_t page, step, want;
  };
  const Case cases[] = {
      {kLocalId, 4, 1, 1}, {kLocalId, 4, -1, 2}, {kLocalId, 2, 1, 0},
      {0x22, 0, -1, 3},    {0x22, 3, 1, 0},      {0x22, 4, 1, 1},
  };
  for (const Case& c : cases) {
    put_u64(kCard + 24, c.player);
    put_u32(kCard + 36, static_cast<uint32_t>(c.page));
    put_u32(kCard + 40, 0);
    ctx.r3 = kCard;
    ctx.r4 = guest::sign_extend(c.step);
    sub_82580E48(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(u32(kCard + 36)), c.want) << c.page << " " << c.step;
    EXPECT_EQ(u32(kCard + 40), 10u);
    EXPECT_EQ(take_sounds(), std::vector<uint32_t>{kSoundMove});
  }
  // The own card shows page 3 as page 4.
  put_u32(kCard + 36, 3);
  ctx.r3 = kCard;
  ctx.r4 = kLocalId;
  sub_82580C90(ctx, base);
  EXPECT_EQ(u32(kCard + 36), 4u);
  EXPECT_EQ(u32(kCard + 32), 0u);
}

TEST_F(LobbyMemberListTest, RowsWrapAndAnEmptySessionSelectsNothing) {
  peers({0x11, 0x22, 0x33});
  ctx.r3 = kList;
  sub_82580F38(ctx, base);
  EXPECT_EQ(row(), 0);
  EXPECT_EQ(u32(kList + 28), 0u) << "a reset row has no pop";
  struct Case {
    int32_t from, step, want;
  };
  for (const Case& c : {Case{2, 1, 0}, Case{0, -1, 2}, Case{1, 1, 2}}) {
    put_u32(kList + 24, static_cast<uint32_t>(c.from));
    step_row(c.step);
    EXPECT_EQ(row(), c.want) << c.from << " " << c.step;
    EXPECT_EQ(u64(kList + 32), 0x11u * static_cast<uint64_t>(c.want + 1));
    EXPECT_EQ(u32(kList + 28), 10u);
    EXPECT_EQ(take_sounds(), std::vector<uint32_t>{kSoundMove});
  }
  put_u32(0x83C11C70, 0);
  step_row(1);
  EXPECT_EQ(static_cast<uint32_t>(row()), 0x7FFFFFFFu);
  EXPECT_EQ(u64(kList + 32), 0u);
  EXPECT_TRUE(take_sounds().size() == 1u);
}

TEST_F(LobbyMemberListTest, MemberCountAboveFourFillsOnlyFourSnapshotIds) {
  peers({0x11, 0x22, 0x33, 0x44}, 9);
  put_u64(0x8349E100 + 8 + 8 * 4, 0x5A5A5A5A5A5A5A5Aull);  // just past the four ids
  ctx.r3 = kList;
  sub_82580F38(ctx, base);
  EXPECT_EQ(u32(0x8349E100), 4u);
  EXPECT_EQ(u64(0x8349E100 + 8 + 8 * 3), 0x44u);
  EXPECT_EQ(u64(0x8349E100 + 8 + 8 * 4), 0x5A5A5A5A5A5A5A5Aull);
  // Rows wrap over the four records.
  put_u32(kList + 24, 3);
  step_row(1);
  EXPECT_EQ(row(), 0);
}

TEST_F(LobbyMemberListTest, SessionChangeKeepsTheSelectedPlayerAndReplaysTheFadeIn) {
  peers({0x11, 0x22, 0x33});
  ctx.r3 = kList;
  sub_82580F38(ctx, base);
  put_u32(kList + 24, 2);
  put_u64(kList + 32, 0x33);
  window(kList, 0.5f, 0.25f, 0.0f, 0.0f);  // opening
  // Member 1 leaves: 0x33 moves to row 1.
  peers({0x11, 0x33});
  ctx.r3 = kList;
  sub_82581118(ctx, base);
  EXPECT_EQ(row(), 1);
  EXPECT_EQ(u64(kList + 32), 0x33u);
  EXPECT_EQ(f32(kList + 0), 0.0f);
  EXPECT_EQ(f32(kList + 4), 0.25f);
  EXPECT_EQ(u32(kList + 28), 0u);
  // Nothing changed: nothing moves.
  put_u32(kList + 28, 6);
  ctx.r3 = kList;
  sub_82581118(ctx, base);
  EXPECT_EQ(u32(kList + 28), 6u);
}

TEST_F(LobbyMemberListTest, ListStepMovesTheRowAndTheCardFollows) {
  put_f32(0x82064494, 0.1f);
  peers({0x11, 0x22, 0x33});
  ctx.r3 = kList;
  sub_82580F38(ctx, base);
  put_u32(kList + 24, 2);
  open_window(kCard);
  put_u64(kCard + 24, 0x33);
  hold(0x2);  // down
  sub_8257B338(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(row(), 0);
  EXPECT_EQ(u64(kCard + 24), 0x11u);
  EXPECT_EQ(u32(kCard + 40), 10u);
  // The countdown holds the next step back.
  sub_8257B338(ctx, base);
  EXPECT_EQ(row(), 0);
  // Down with right held does not move the row; cancel answers -1.
  put_u32(kCard + 40, 0);
  hold(0x2 | 0x8);
  sub_8257B338(ctx, base);
  EXPECT_EQ(row(), 0);
  press(0x20);
  sub_8257B338(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(guest::r32(ctx.r3)), -1);
}

// ---- the list panel ----

class LobbyMemberListPanelTest : public LobbyMemberListTest {
 protected:
  void SetUp() override {
    LobbyMemberListTest::SetUp();
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x823EB99C, 0.0f);  // no stagger: every row fades with the list
    put_f32(0x823EBEA0, 1.0f);
    put_f32(0x821CD6DC, 1.0f);
    put_f32(0x82064494, 0.1f);
    // The nine-piece panels are read back from the draw list: rows 100 apart,
    // panel height 2, the panel's corner and edge constants 0, so that a
    // panel's parts span half its width (its scale is 0.5).
    set_up_item_quad_probe_list(base);
    put_u32(0x83DC8680, 1280);
    put_u32(0x83DC8684, 720);
    put_f32(0x82E2ADF8, 100.0f);
    put_f32(0x821E2AA8, 2.0f);
  }
  void draw(float open) {
    window(kList, open, 0.0f, 0.0f, 0.0f);
    ctx.r3 = kList;
    sub_82581350(ctx, base);
    // A panel is its nine parts 0x00160089..0x00160091, the first one first.
    probe.drain(base, [&](uint32_t, const PPCContext& view) {
      const uint32_t item = guest::r32(view.r3);
      const uint32_t frame = u32(item + 4);
      if (frame < 0x00160089 || frame > 0x00160091) return;
      const float x = f32(item + 12);
      if (frame == 0x00160089) {
        panels.push_back(
            {u32(item + 36), 0.0f, static_cast<int>(std::lround(f32(item + 16) / 100)), x});
      }
      Panel& p = panels.back();
      p.width = std::max(p.width, 2 * (x - p.left));
    });
  }
  struct Panel {
    uint32_t colour;
    float width;
    int row;
    float left;
  };
  std::vector<Panel> panels;
  ItemSubmitProbe probe;
};

TEST_F(LobbyMemberListPanelTest, PanelsForMembersAndOpenSlotsCappedAtFourRows) {
  put_f32(0x823EC154, 1.0f);  // panel width factor
  struct Case {
    std::vector<uint64_t> ids;
    int32_t count_word;
    uint32_t slots;  // the session's slot total (four words)
    std::vector<uint32_t> colours;
  };
  const Case cases[] = {
      {{}, 0, 4, {0x40888888, 0x40888888, 0x40888888, 0x40888888}},
      {{kLocalId, 0x22}, 2, 3, {0x80444400, 0x80444444, 0x40888888}},
      {{0x11, 0x22, 0x33, 0x44}, 9, 12, {0x80444444, 0x80444444, 0x80444444, 0x80444444}},
  };
  for (const Case& c : cases) {
    panels.clear();
    peers(c.ids, c.count_word);
    for (uint32_t i = 0; i < 4; ++i) put_u32(kSessionState + 288 + 4 * i, i == 0 ? c.slots : 0);
    put_u32(kList + 24, 0x7FFFFFFF);  // nothing selected
    draw(1.0f);
    std::vector<uint32_t> colours;
    for (const Panel& p : panels) colours.push_back(p.colour);
    EXPECT_EQ(colours, c.colours) << c.count_word;
  }
  // Closed list: nothing at all.
  panels.clear();
  draw(0.0f);
  EXPECT_TRUE(panels.empty());
}

TEST_F(LobbyMemberListPanelTest, SelectedRowIsDrawnLastWithItsPop) {
  put_f32(0x823EC154, 1.0f);
  peers({0x11, 0x22, 0x33});
  put_u32(kList + 24, 1);
  for (const auto& [countdown, width] : {std::pair{5, 0.5f}, std::pair{0, 1.0f}}) {
    panels.clear();
    put_u32(kList + 28, static_cast<uint32_t>(countdown));
    draw(1.0f);
    ASSERT_EQ(panels.size(), 3u);
    EXPECT_EQ(panels[0].width, 1.0f);
    EXPECT_EQ(panels[2].width, width) << countdown;
    EXPECT_EQ(panels[2].row, 1) << countdown;
    EXPECT_EQ(panels[1].row, 2) << countdown;
  }
  // A fresh pop has no size yet: the selected row's panel is not drawn.
  panels.clear();
  put_u32(kList + 28, 10);
  draw(1.0f);
  ASSERT_EQ(panels.size(), 2u);
  EXPECT_EQ(panels[0].row, 0);
  EXPECT_EQ(panels[1].row, 2);
}

TEST_F(LobbyMemberListPanelTest, NameIsWidenedFromItsSixteenBytes) {
  peers({0x22});
  const uint8_t name[16] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H',
                            'I', 'J', 'K', 'L', 'M', 'N', 'O', 0x80};
  put_bytes(kPeers, name, 16);
  put_u32(kList + 24, 0x7FFFFFFF);
  const uint32_t sp = guest::r32(ctx.r1);
  draw(1.0f);
  const uint32_t buffer = sp - 0xE0 + 0xA0;  // the draw's name buffer
  EXPECT_EQ(u16(buffer), 'A');
  EXPECT_EQ(u16(buffer + 2 * 15), 0xFF80u);
  EXPECT_EQ(u16(buffer + 2 * 16), 0u);
}

TEST_F(LobbyMemberListPanelTest, ConnectionIconOnlyForListedOtherPlayers) {
  // The draw's one element record holds the last element drawn.
  const uint32_t element = guest::r32(ctx.r1) - 0xE0 + 0x60;
  peers({kLocalId, 0x22});
  put_u16(kPeers + 244 + 16, 0x50);  // status icon 5
  put_u32(0x821E3110 + 4 * 5, 0x00130005);
  put_u32(kList + 24, 0x7FFFFFFF);
  for (const bool listed : {true, false}) {
    put_u32(0x83C13C12 + 4, listed ? 2 : 1);
    put_u64(0x83C13C12 + 8, kLocalId);
    put_u64(0x83C13C12 + 20, 0x22);
    draw(1.0f);
    if (listed) {
      // No quality record: the last icon is 0x00120080.
      EXPECT_EQ(u16(element), 40u);
      EXPECT_EQ(u32(element + 4), 0x00120080u);
    } else {
      // Not yet in the member list: a green name and no icon after it.
      EXPECT_EQ(u16(element), 36u);
      EXPECT_EQ(u32(element + 16), 0xFF00FF00u);
    }
  }
}

}  // namespace
}  // namespace velra::test
