// The online mode task's frame and end, the pad tests, the message box by
// text id, the lobby profile and the local player's lobby marker.
#include "core/main_loop/main_loop.h"
#include "online/session/net_records.h"
#include "online_screen_fixture.h"
#include "platform/misc/console.h"
#include "ppc/records/game_state_block.h"
#include "task_frames.h"
#include "ui/text_messages/message_box.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint64_t kLocalId = 0x0102030405060708ull;
constexpr uint32_t kUserIdRoutine = 0x82A79590;
constexpr uint32_t kSessionIdRoutine = 0x82A79594;
constexpr uint32_t kSave = 0x83E70000;
// The count word ends where the entries begin, 1358 + 4 = 1362. An entry's id takes its first
// eight bytes; the last four stay unwritten here.
constexpr uint32_t kMemberCount = on::kSessionBlock + 1358;
constexpr uint32_t kMemberIds = on::kSessionBlock + 1362;  // 12-byte entries

// Gives the tests a local player whose id can be reached in three ways: the root's user record and
// two guest pointers to faked routines. Only the marker's routine is counted, so user_id_calls
// shows how far the walk over the actors went.
class OnlineTaskTest : public OnlineScreenFixture {
 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    root().user.player_id = kLocalId;
    put_u32(on::kMarkerUserId, kUserIdRoutine);
    fake(kUserIdRoutine, [this](PPCContext& c, uint8_t*) {
      ++user_id_calls;
      c.r3 = kLocalId;
    });
    put_u32(on::kLocalIdProvider, kSessionIdRoutine);
    fake(kSessionIdRoutine, Answer([](PPCContext& c, uint8_t*) { c.r3 = kLocalId; }));
  }
  // Records are 30 bytes apart and start after a leading word, which the marker tests read as the
  // sign of a publication. Actor 5's byte is at 30 * 5 + 4 = 154.
  uint32_t marker(uint32_t actor) const { return on::kLobbyMarkers + 30 * actor + 4; }
  void put_actor(uint32_t actor, uint64_t id) {
    put_u64(on::kLobbyActors + on::kLobbyActorSize * actor + on::kLobbyActorId, id);
  }
  // Stores the count last from the same index, so an empty list writes a count of 0. Entries of an
  // earlier, longer list stay in memory behind the count.
  void list_members(std::initializer_list<uint64_t> ids) {
    uint32_t i = 0;
    for (uint64_t id : ids) put_u64(kMemberIds + 12 * i++, id);
    put_u32(kMemberCount, i);
  }
  int user_id_calls = 0;
};

TEST_F(OnlineTaskTest, PadTestsReadTheActiveUsersNewlyPressedBits) {
  struct Case {
    void (*routine)(PPCContext&, uint8_t*);
    uint32_t yes[2];  // bits that answer 1
    uint32_t no;      // a neighbouring bit that answers 0
  };
  const Case cases[] = {
      {sub_8255B260, {0x40, 0x40}, 0x80},
      {sub_8255B2A8, {0x80, 0x80}, 0x40},
      {sub_8255B2F0, {0x100, 0x10}, 0x220},
      {sub_8255B348, {0x200, 0x20}, 0x110},
  };
  // Pad records are 44 bytes long with the tested word at +8, so pad 2's word is at 88 + 8 = 96.
  constexpr uint32_t kPad2 = on::kPadStates + 44 * 2 + 8;
  put_u32(on::kActivePadIndex, 2);
  for (const Case& c : cases) {
    for (uint32_t bit : c.yes) {
      put_u32(kPad2, bit);
      EXPECT_EQ(run(c.routine), 1u) << std::hex << bit;
    }
    put_u32(kPad2, c.no);
    EXPECT_EQ(run(c.routine), 0u) << std::hex << c.no;
    put_u32(kPad2 + 8, c.yes[0]);  // the further input bits do not count
    EXPECT_EQ(run(c.routine), 0u);
    put_u32(kPad2 + 8, 0);
  }
  // Index 7 reads pad 254; pad 7 is not looked at.
  put_u32(on::kActivePadIndex, 7);
  // The accepted bit goes into pad 7 first and must be ignored; the same bit at 44 * 254 + 8 =
  // 11184 then gives the 1.
  put_u32(on::kPadStates + 44 * 7 + 8, 0x40);
  EXPECT_EQ(run(sub_8255B260), 0u);
  put_u32(on::kPadStates + 44 * 254 + 8, 0x40);
  EXPECT_EQ(run(sub_8255B260), 1u);
}

TEST_F(OnlineTaskTest, MessageBoxTakesTableTextsBelow2778AndTheFixedTextAbove) {
  // Message 2777's text and the fixed text; the box shows kind 1 with the
  // style as its priority, the text as its main text and the static text
  // object's text (slot 0, told the kind is 1) below it.
  namespace mb = game::message_box;
  const uint32_t table_text = 0x83E6F000, source_table = 0x83E6F100, source_code = 0x82A79680;
  put_u16(table_text, u'T');
  put_u16(table_text + 2, 0);
  // Table entries are 36 bytes apart, and the word written here holds the text's address. 2777 is
  // the last id looked up, at offset 99972; 2778 and 40000 both fall back to the fixed text.
  put_u32(0x82E55B08 + 36 * 2777, table_text);
  put_u16(0x822A761C, u'F');
  put_u16(0x822A761C + 2, 0);
  put_u32(0x82E28310, source_table);
  put_u32(source_table, source_code);
  std::vector<uint64_t> told;
  fake(source_code, [&](PPCContext& c, uint8_t* b) {
    told.push_back(c.r5);
    guest::store_u16(b, guest::r32(c.r4), u'S');
    guest::store_u16(b, guest::r32(c.r4) + 2, 0);
  });
  for (uint32_t id : {2777u, 2778u, 40000u}) {
    SCOPED_TRACE(id);
    put_u32(mb::kKind, 0x55);
    ctx.r3 = 99;
    ctx.r4 = 20;
    ctx.r5 = id;
    ctx.r7 = 0x55;
    sub_8255B5E8(ctx, base);
    EXPECT_EQ(u32(mb::kKind), 1u);
    EXPECT_EQ(u16(mb::kPriority), 20u);
    EXPECT_EQ(guest::read_wstring(base, mb::kMainText), id < 2778 ? u"T" : u"F");
    EXPECT_EQ(guest::read_wstring(base, mb::kLowerText2), u"S");
  }
  EXPECT_EQ(told, (std::vector<uint64_t>{1, 1, 1}));
}

class LobbyProfileTest : public OnlineTaskTest {
 protected:
  void SetUp() override {
    OnlineTaskTest::SetUp();
    put_u32(on::kSaveData, kSave);
    // Eight different words let each be told apart: the first four come out at profile offsets 0
    // to 24, the last four at 40 to 64, each widened to 64 bits.
    for (uint32_t i = 0; i < 8; ++i) put_u32(kSave + 8046 + 4 * i, 0xA0000001u + i);
    put_u64(on::kSessionBlock + 1504, 0x1111222233334444ull);
    put_u64(on::kSessionBlock + 1520, 0x5555666677778888ull);
    auto& state = game::records::game_state(base);
    state.play_time = 3600u * 61 - 1;  // 60 minutes and 59.98 seconds
    state.word13772 = 0xFFFFFFFFu;
    state.repeat_count = 41;
    state.girl_code = 3;
    // Code 3 is the current character and leads to profile 8 here, which adds 1 to the counter: 41
    // becomes 42.
    put_u8(on::kCodeProfiles + 3, 8);
    platform::console::SetLocale(6);  // language value 5
    // The local peer, record 1 of the peer table.
    auto& table = on::peer_table(base);
    table.peers[1].id = kLocalId;
    table.count = 2;
    root().phase = 10;
  }
  void TearDown() override {
    // The locale is set through a free function and would outlast this fixture, so it is put back
    // before the base class tears down.
    platform::console::ResetLocale();
    OnlineTaskTest::TearDown();
  }
  uint32_t profile() const {
    return on::kPeerTable + sizeof(on::NetPeer) + offsetof(on::NetPeer, data);
  }
};

TEST_F(LobbyProfileTest, ProfileReachesTheLocalPeerInPhase10) {
  run(sub_8255B668);
  const uint32_t p = profile();
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u64(p + 8 * i), 0xA0000001ull + i) << i;
  EXPECT_EQ(u64(p + 32), 0x1111222233334444ull);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u64(p + 40 + 8 * i), 0xA0000005ull + i) << i;
  EXPECT_EQ(u64(p + 72), 0x5555666677778888ull);
  // 219599 ticks / 3600 gives 60 whole minutes, and 60 << 12 is 0x3C000.
  EXPECT_EQ(u32(p + 80), 60u << 12) << "minutes rounded down, low bits clear";
  EXPECT_EQ(u32(p + 84), 0xFFFF8000u);
  EXPECT_EQ(u16(p + 88), 0);
  EXPECT_EQ(u16(p + 90), 42u << 6) << "the counter plus the current character's 1";
  EXPECT_EQ(u8(p + 92), 0);
  EXPECT_EQ(u8(p + 93), (5u << 2) | 2);
}

TEST_F(LobbyProfileTest, PlayTimeAndCounterAreCapped) {
  struct Case {
    uint32_t ticks;
    uint16_t counter;
    uint8_t code;
    uint8_t profile_of_code;  // table entry of the code used
    uint32_t minutes;
    uint32_t shown;
  };
  // 2160000000 / 3600 is 600000 minutes, cut to 599999, while 998 + 1 = 999 just fits. In the
  // second row 999 + 1 is held at 999. In the third, 2159999999 ticks give 599999 without the cap.
  const Case cases[] = {
      {2160000000u, 998, 3, 8, 599999, 999},  // 10,000 hours
      {216000000u, 999, 3, 8, 60000, 999},
      {3600u * 599999 + 3599, 10, 254, 0, 599999, 10},  // no current character
      {3600, 10, 3, 9, 1, 10},                          // profile 9 adds nothing
      {3600, 10, 30, 2, 1, 11},                         // an unknown code counts as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    auto& state = game::records::game_state(base);
    state.play_time = c.ticks;
    state.repeat_count = c.counter;
    state.girl_code = c.code;
    // Codes above 24 have entry 0 written for them. Code 254 still adds nothing, whereas code 30
    // takes entry 0's profile 2 and goes from 10 to 11.
    put_u8(on::kCodeProfiles + (c.code <= 24 ? c.code : 0), c.profile_of_code);
    run(sub_8255B668);
    EXPECT_EQ(u32(profile() + 80) >> 12, c.minutes);
    EXPECT_EQ(u16(profile() + 90) >> 6, c.shown);
  }
}

TEST_F(LobbyProfileTest, OtherPhasesBuildNothingForThePeers) {
  root().phase = 9;
  run(sub_8255B668);
  EXPECT_EQ(u64(profile()), 0u);
  EXPECT_EQ(u8(profile() + 93), 0);
}

TEST_F(OnlineTaskTest, MarkerFollowsTheMemberList) {
  struct Case {
    bool listed;
    uint32_t stage;
    uint8_t bits;
    uint8_t after;
    bool refresh;
  };
  // Bit 0x02 records absence and bit 0x01 is set when that changes; the high bit is kept. Listed
  // with 0x82 gives 0x81, missing with 0x80 gives 0x83, and a byte that already agrees stays and
  // publishes nothing.
  const Case cases[] = {
      {true, 2, 0x02 | 0x80, 0x01 | 0x80, true},  // back in the list
      {true, 2, 0x00, 0x00, false},
      {false, 2, 0x80, 0x83, true},  // gone
      {false, 2, 0x02, 0x02, false},
      {true, 1, 0x00, 0x03, true},  // stages 0 and 1 count as absent
      {true, 0, 0x00, 0x03, true},
  };
  put_actor(2, kLocalId + 1);
  put_actor(5, kLocalId);
  put_u8(on::kLobbyActors + 464, 1);
  root().matchmaker.joined = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.listed << " " << c.stage << " " << int{c.bits});
    clear_calls();
    if (c.listed) {
      list_members({kLocalId + 9, kLocalId});
    } else {
      list_members({kLocalId + 9});
    }
    put_u32(on::kSessionBlock + on::kSessionStage, c.stage);
    put_u8(marker(5), c.bits);
    put_u8(marker(2), 0x40);
    on::online_task_frame(ctx, base);
    EXPECT_EQ(u8(marker(5)), c.after);
    EXPECT_EQ(u8(marker(2)), 0x40);
    // The publication builds the local state record (slot 0 is assigned).
    EXPECT_EQ(u32(on::kLobbyMarkers), c.refresh ? 1u : 0u);
    put_u32(on::kLobbyMarkers, 0);
  }
  // The total runs over the whole loop: actors 0 to 5 make 6 calls a frame, and six cases make 36.
  EXPECT_EQ(user_id_calls, 6 * 6) << "asked once per actor up to the match";
}

TEST_F(OnlineTaskTest, MarkerNeedsAMatchingActorAndAJoinedUser) {
  list_members({});
  put_u8(marker(5), 0);
  put_u8(on::kLobbyActors + 464, 1);
  root().matchmaker.joined = 1;
  on::online_task_frame(ctx, base);
  // With no match the walk runs to its end, 17 actors, and publishes nothing.
  EXPECT_EQ(user_id_calls, 17);
  EXPECT_EQ(u32(on::kLobbyMarkers), 0u) << "nothing published";

  put_actor(5, kLocalId);
  // The actor now matches, so the missing join alone has to stop the frame, before the first id is
  // asked.
  root().matchmaker.joined = 0;
  user_id_calls = 0;
  on::online_task_frame(ctx, base);
  EXPECT_EQ(user_id_calls, 0);
  EXPECT_EQ(u8(marker(5)), 0);
}

TEST_F(OnlineTaskTest, FrameWaitsThenEndsTheOnlineModeWhenNoScreenIsLeft) {
  auto& running = game::task(base, 0);
  running.flags = game::kTaskInUse | game::kTaskFresh;
  // One byte more than the 84 that get cleared is filled, so the 85th shows a clear that runs too
  // far.
  for (uint32_t i = 0; i < 85; ++i) put_u8(kRoot + 7320 + i, 0x5A);
  put_u32(on::kOnlineModeStatus, 0);
  // The 7s show which bytes the start writes: 0 to 3 and 7 change, 4 to 6 keep their 7.
  put_bytes(on::kSecondaryRunning, {0, 7, 7, 7, 7, 7, 7, 7});

  // A current screen that may not be left yet (slot 27 answers 0).
  constexpr uint32_t kScreen = 0x83E62000;
  make_object(kScreen);
  put_u32(kTable + 4 * 27, kSlotCode + 4 * 27);
  int may_leave_asked = 0;
  fake(kSlotCode + 4 * 27, [&](PPCContext& c, uint8_t*) {
    ++may_leave_asked;
    c.r3 = 0;
  });
  on::screen_stack(base).current = kScreen;
  on::online_task_frame(ctx, base);  // a screen is still current
  EXPECT_EQ(running.wait.get(), 1);
  EXPECT_EQ(running.flags.get() & game::kTaskFresh, 0u);
  EXPECT_EQ(may_leave_asked, 1);
  EXPECT_EQ(u32(on::kOnlineModeStatus), 0u);

  on::screen_stack(base).current = 0;  // no screen and no request left
  on::online_task_frame(ctx, base);
  EXPECT_EQ(u32(on::kOnlineModeStatus), 2u);
  for (uint32_t i = 0; i < 84; ++i) ASSERT_EQ(u8(kRoot + 7320 + i), 0) << i;
  EXPECT_EQ(u8(kRoot + 7320 + 84), 0x5A) << "only the invitation's 84 bytes";
  EXPECT_EQ(bytes(on::kSecondaryRunning, 8), (std::vector<uint8_t>{1, 0, 0, 255, 7, 7, 7, 0}));
  EXPECT_EQ(game::task(base, 4).entry.get(), on::kSecondaryEntry);

  // The secondary fiber is started once: its running byte is set now.
  game::task(base, 4).entry = 0;
  // A second start would turn the 9 into 255 and fill the cleared entry again.
  put_u8(on::kSecondaryRunning + 3, 9);
  on::online_task_frame(ctx, base);
  EXPECT_EQ(u8(on::kSecondaryRunning + 3), 9);
  EXPECT_EQ(game::task(base, 4).entry.get(), 0u);
}

TEST_F(OnlineTaskTest, SharedLeaveEndsTheOnlineModeOnlyWithoutANextScreen) {
  constexpr uint32_t kScreen = 0x83E62000, kChild = 0x83E62200, kChildren = 0x83E62400;
  make_object(kScreen);
  put_u32(kChildren, kChild);
  object(kScreen).children = kChildren;
  object(kScreen).child_count = 1;
  // The child is focused again on each pass, since its leave clears the mark. A waiting next
  // screen leaves the status at 0; with none it becomes 2.
  for (uint32_t next : {0x82E2923Cu, 0u}) {
    SCOPED_TRACE(next);
    object(kChild).focused = 1;
    put_u32(on::kOnlineModeStatus, 0);
    on::screen_stack(base).pending_next = next;
    run(sub_8255C1A8, kScreen);
    EXPECT_EQ(object(kChild).focused, 0) << "the children's leave";
    EXPECT_EQ(u32(on::kOnlineModeStatus), next == 0 ? 2u : 0u);
  }
}

TEST_F(OnlineTaskTest, SecondaryFiberWaitLastsWhileItIsBusy) {
  put_u8(on::kSecondaryRunning, 1);
  put_u8(on::kSecondaryRunning + 2, 0);  // a state the busy test counts as busy
  int waits = 0;
  TaskFrames frames(
      ctx, base, [this](uint32_t a, std::function<void(PPCContext&, uint8_t*)> f) { fake(a, f); },
      [&] {
        // The running byte holds the routine in its wait: two waits leave it set, the third clears
        // it, and the loop ends after exactly 3.
        if (++waits == 3) put_u8(on::kSecondaryRunning, 0);
      });
  run(sub_8255B4B0);
  EXPECT_EQ(waits, 3);
}

}  // namespace
}  // namespace velra::test
