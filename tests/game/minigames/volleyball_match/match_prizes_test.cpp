// Money of the match: the match prize by score, the bonus awards with their
// pop-up, and the online result record with its history ring.
#include "match_fixture.h"
#include "ui/menu_screens/result_screens.h"

namespace velra::test {
namespace {

constexpr uint32_t kModeWord = 0x833B84C8;
constexpr uint32_t kOnlineWord = 0x83985094;
constexpr uint32_t kSessionFlags = 0x8342D690;
constexpr uint32_t kCastSlots = 0x83426228;
constexpr uint32_t kPositions = 0x833B5380;
constexpr uint32_t kSessionRecordWord = 0x82E27BD8;
constexpr uint32_t kSessionRecord = 0x40020000;
constexpr uint32_t kIdentityWord = 0x821F7574;
constexpr uint32_t kIdentityRoutine = 0x82500000;
constexpr uint32_t kOwnTotal = 0x83C13CA8, kSlotTotals = 0x83C13CB8;
constexpr uint32_t kHistoryIndex = 0x83C14160, kHistory = 0x83C14168;

class MatchPrizesTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    team(0).pad_member = 1;
    team(1).pad_member = 1;
    for (uint32_t i = 0; i < 4; ++i) put_u32(kCastSlots + 4 * i, 255);
  }
  void go_online() {
    put_u32(kOnlineWord, 1);
    // In the session, as its host.
    session_place(1);
  }
  // Slot `s` becomes the first participating one.
  void first_slot(uint32_t s) { put_u32(kCastSlots + 4 * s, 0); }
  uint32_t prize(uint32_t t) { return u32(match_prize_address(t)); }
  uint32_t bonus(uint32_t t) { return u32(bonus_total_address(t)); }
  struct Entry {
    uint32_t kind;
    uint64_t id, value;
    bool operator==(const Entry&) const = default;
  };
  Entry entry(uint32_t k) {
    const uint32_t at = kHistory + 24 * k;
    return {u32(at), u64(at + 8), u64(at + 16)};
  }
};

TEST_F(MatchPrizesTest, MatchPrizeFollowsTheScore) {
  struct Case {
    bool online;
    uint32_t mode, flags;
    uint8_t own, opp;
    uint32_t amount;
  };
  for (const Case c : {
           Case{false, 4, 0, 7, 0, 240000}, Case{false, 4, 0, 7, 5, 90000},
           Case{false, 4, 0, 8, 6, 70000}, Case{false, 4, 0, 5, 7, 50000},
           Case{false, 4, 1, 7, 5, 90000},  // the abort bit counts only online
           Case{true, 0, 0, 7, 0, 4800}, Case{true, 0, 0, 7, 5, 1800}, Case{true, 0, 0, 8, 6, 1400},
           Case{true, 0, 3, 7, 0, 1000}, Case{false, 3, 0, 7, 5, 0},  // not the paying mode
       }) {
    put_u32(kOnlineWord, c.online ? 1 : 0);
    put_u32(kModeWord, c.mode);
    put_u32(kSessionFlags, c.flags);
    // Side byte 1: its own score is team 1's.
    kPhaseFourTeam(base) = 1;
    set_score(c.opp, c.own);
    put_u32(match_prize_address(1), 5);
    sub_8268A130(ctx, base);
    EXPECT_EQ(prize(1), 5 + c.amount) << int{c.own} << "-" << int{c.opp} << " " << c.online;
    EXPECT_EQ(prize(0), 0u);
    EXPECT_EQ(bonus(1), 0u);
  }
  put_u32(kModeWord, 4);
  team(1).pad_member = 2;
  sub_8268A130(ctx, base);
  EXPECT_EQ(prize(1), 5u);
}

TEST_F(MatchPrizesTest, BonusPaysAPadPlayerOfABonusTeamAndPopsUp) {
  put_u32(kModeWord, 4);
  const float where[4] = {1.5f, 2.5f, -3.5f, 9.0f};
  for (uint32_t k = 0; k < 4; ++k) put_f32(kPositions + 2048 * 2 + 4 * k, where[k]);
  put_u32(bonus_total_address(0), 100);
  ctx.r3 = 0x102;  // player 2: only the low byte counts
  ctx.r4 = 1234;
  ctx.r5 = 1;
  sub_8268A028(ctx, base);
  EXPECT_EQ(bonus(0), 1334u);
  const auto& popup = guest::at<game::result_screens::PointPopupRecord>(
      base, game::result_screens::point_popup_address(1));
  EXPECT_EQ(popup.started, 1);
  EXPECT_EQ(popup.number.get(), 1234);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(popup.position[k].get(), where[k]) << k;

  // A computer player or a team without the bonus byte earns nothing.
  character(base, 3).control = 1;
  team(0).pad_member = 0;
  for (const uint32_t p : {3u, 0u}) {
    ctx.r3 = p;
    ctx.r4 = 500;
    ctx.r5 = 0;
    sub_8268A028(ctx, base);
  }
  EXPECT_EQ(bonus(0), 1334u);
  EXPECT_EQ(bonus(1), 0u);
  EXPECT_EQ(guest::at<game::result_screens::PointPopupRecord>(
                base, game::result_screens::point_popup_address(0))
                .started,
            0);
}

TEST_F(MatchPrizesTest, OnlineBonusIsAFiftiethAndPopsUpOnlyOnTheSlotsMachine) {
  go_online();
  first_slot(1);
  struct Case {
    int32_t amount, paid;
  };
  for (const Case c : {Case{-75, -1}, Case{-49, 0}, Case{2550, 51}, Case{-2550, -51}}) {
    put_u32(bonus_total_address(1), 0);
    ctx.r3 = 3;
    ctx.r4 = static_cast<uint32_t>(c.amount);
    ctx.r5 = 0;
    sub_8268A028(ctx, base);
    EXPECT_EQ(static_cast<int32_t>(bonus(1)), c.paid) << c.amount;
  }
  const auto& popup = guest::at<game::result_screens::PointPopupRecord>(
      base, game::result_screens::point_popup_address(0));
  EXPECT_EQ(popup.started, 0);  // slot 1 is not player 3's
  ctx.r3 = 1;
  ctx.r4 = 2550;
  ctx.r5 = 0;
  put_u32(bonus_total_address(1), 0);
  sub_8268A028(ctx, base);
  EXPECT_EQ(bonus(1), 51u);
  EXPECT_EQ(popup.started, 1);
  EXPECT_EQ(popup.number.get(), 51);
}

TEST_F(MatchPrizesTest, IndicesPastTheirRecordsPayNothing) {
  put_u32(kModeWord, 4);
  // Side byte 2 has no team record, score or prize word.
  kPhaseFourTeam(base) = 2;
  put_u8(kTeamRecords + 2 * sizeof(VolleyTeamRecord), 1);  // the byte the team test would read
  set_score(7, 0);
  sub_8268A130(ctx, base);
  for (uint32_t a = kPrizeWords; a < kPrizeWords + 16; a += 4) EXPECT_EQ(u32(a), 0u) << a;
  EXPECT_EQ(u32(match_prize_address(2)), 0u);  // bytes +4 to +7 of team record 0
  // Player 4 (low byte of 0x104) has no character record.
  ctx.r3 = 0x104;
  ctx.r4 = 300;
  ctx.r5 = 0;
  sub_8268A028(ctx, base);
  EXPECT_EQ(bonus(0), 0u);
  EXPECT_EQ(guest::at<game::result_screens::PointPopupRecord>(
                base, game::result_screens::point_popup_address(0))
                .started,
            0);
}

TEST_F(MatchPrizesTest, ResultRecordWithoutAParticipatingSlotRecordsNothing) {
  go_online();
  put_u32(kSessionRecordWord, kSessionRecord);
  put_u32(kSessionRecord + 280, 1);
  put_u32(kIdentityWord, kIdentityRoutine);
  int calls = 0;
  fake(kIdentityRoutine, [&](PPCContext& c, uint8_t*) {
    ++calls;
    c.r3 = 0x1234;
  });
  put_u32(kHistoryIndex, 4);
  sub_8268A238(ctx, base);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(u32(kHistoryIndex), 4u);
  EXPECT_EQ(entry(4), (Entry{0, 0, 0}));
  EXPECT_EQ(u64(kOwnTotal), 0u);

  // Nor does a first slot past the two teams, which has no prize words.
  first_slot(2);
  put_u32(kTeamRecords, 0x01010000);
  sub_8268A238(ctx, base);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(u32(kHistoryIndex), 4u);
  EXPECT_EQ(u64(kOwnTotal), 0u);
}

TEST_F(MatchPrizesTest, ResultRecordOfTheLocalPlayerWrapsTheHistory) {
  go_online();
  first_slot(1);
  put_u32(kSessionRecordWord, kSessionRecord);
  put_u32(kSessionRecord + 280, 1);
  put_u32(kIdentityWord, kIdentityRoutine);
  uint64_t id = 0x0009000100020003ull;
  fake(kIdentityRoutine, [&](PPCContext& c, uint8_t*) { c.r3 = id; });
  put_u32(match_prize_address(1), 40);
  put_u32(bonus_total_address(1), static_cast<uint32_t>(-100));
  put_u32(match_prize_address(0), 7000);
  put_u64(kOwnTotal, 1000);
  put_u32(kHistoryIndex, 31);
  put_u32(kHistory + 24 * 31, 9);
  sub_8268A238(ctx, base);
  EXPECT_EQ(entry(31), (Entry{0, id, guest::sign_extend(-60)}));
  EXPECT_EQ(u32(kHistoryIndex), 0u);
  EXPECT_EQ(u64(kOwnTotal), 940u);

  // An id that changes between the first two asks records nothing.
  int calls = 0;
  fake(kIdentityRoutine, [&](PPCContext& c, uint8_t*) { c.r3 = ++calls; });
  sub_8268A238(ctx, base);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(u32(kHistoryIndex), 0u);
  EXPECT_EQ(u64(kOwnTotal), 940u);
}

TEST_F(MatchPrizesTest, ResultRecordIndexPastTheRingWritesTheFirstEntry) {
  go_online();
  first_slot(0);
  put_u32(kIdentityWord, kIdentityRoutine);
  fake(kIdentityRoutine,
       std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t*) { c.r3 = 0x77; }));
  // No session state record: word +280 reads as 0, so both slots are recorded.
  // An empty participant list gives no slot id: both stand for the local one.
  put_u64(0x8342D698, 0);
  put_u32(kHistoryIndex, 40);
  put_u32(kHistory + 24 * 32, 0xABCD);  // the word past the ring stays
  sub_8268A238(ctx, base);
  EXPECT_EQ(entry(0), (Entry{2, 0x77, 1}));
  EXPECT_EQ(entry(3), (Entry{1, 0x77, 0}));
  EXPECT_EQ(u32(kHistoryIndex), 4u);
  EXPECT_EQ(u32(kHistory + 24 * 32), 0xABCDu);
}

TEST_F(MatchPrizesTest, ResultRecordOfBothSessionSlots) {
  go_online();
  first_slot(0);
  put_u32(kSessionRecordWord, kSessionRecord);
  put_u32(kIdentityWord, kIdentityRoutine);
  constexpr uint64_t kRemote = 0x1111000000000001ull, kLocal = 0x2222000000000002ull;
  fake(kIdentityRoutine,
       std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t*) { c.r3 = kLocal; }));
  // Slot 0 is the remote player; slot 1 has no id and stands for the local one.
  put_u64(0x8342D698, kRemote);  // the participant list holds the remote player only
  put_u64(0x8342D698 + 8, 0);
  kPhaseFourTeam(base) = 1;
  put_u32(match_prize_address(0), 300);
  put_u32(bonus_total_address(0), 20);
  put_u32(match_prize_address(1), 4000);
  put_u32(bonus_total_address(1), 500);
  put_u64(kSlotTotals, 10);
  put_u32(kHistoryIndex, 30);
  sub_8268A238(ctx, base);
  EXPECT_EQ(entry(30), (Entry{2, kRemote, 0}));
  EXPECT_EQ(entry(31), (Entry{1, kRemote, 320}));
  EXPECT_EQ(entry(0), (Entry{2, kLocal, 1}));
  EXPECT_EQ(entry(1), (Entry{1, kLocal, 4500}));
  EXPECT_EQ(u32(kHistoryIndex), 2u);
  EXPECT_EQ(u64(kSlotTotals), 4510u);
  EXPECT_EQ(u64(kOwnTotal), 0u);
}

}  // namespace
}  // namespace velra::test
