// Session member sync of the lobby characters and the publication of the
// local character's state: slots follow the peers that show themselves, the
// applied state snaps a character only on news, and the local record is sent
// only when something the others react to changed.
#include <algorithm>
#include <functional>

#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_loading.h"
#include "online/network/network_session_fixture.h"

namespace velra::test {
namespace {

using game::online::ActorStateRecord;
using game::online::LobbyActor;

constexpr uint32_t kScene = 0x83C29A58;
constexpr uint32_t kIdCode = 0x82A79000, kCountCode = 0x82A79010;
constexpr uint32_t kCatalogue = 0x83E70000, kProfile = 0x83E71000;
constexpr uint32_t kListedBodies = 8;

class LobbyMemberSyncTest : public NetworkSessionFixture {
 protected:
  void SetUp() override {
    NetworkSessionFixture::SetUp();
    put_u32(0x821E3260, kIdCode);
    fake(kIdCode, std::function<void(PPCContext&, uint8_t*)>(
                      [](PPCContext& c, uint8_t*) { c.r3 = kLocalId; }));
    put_u32(0x821E3268, kCountCode);
    fake(kCountCode, std::function<void(PPCContext&, uint8_t*)>(
                         [this](PPCContext& c, uint8_t*) { c.r3 = peer_count; }));
    put_f32(0x823EB994, 0.5f);  // XS
    put_f32(0x821E3314, 4.0f);  // published units per world unit
    // A catalogue listing bodies 0 to 7 (no kind tables: any item byte), and
    // the local profile wearing outfit 3.
    put_u32(game::online::kCharacterCatalogueWord, kCatalogue);
    put_u32(kCatalogue + 4, 0x10);
    put_u32(kCatalogue + 0x10, kListedBodies);
    for (uint32_t b = 0; b < kListedBodies; ++b) put_u32(kCatalogue + 0x14 + 4 * b, 0x100);
    put_u32(0x8349E0F8, kProfile);
    put_u16(kProfile, 3);
    put_bytes(kProfile + 4 + 36, {3, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30});
  }
  static uint32_t state_of(uint32_t i) { return peer_address(i) + 62; }
  ActorStateRecord& peer_state(uint32_t i) {
    return guest::at<ActorStateRecord>(base, state_of(i));
  }
  // Peer i publishes a state with the status byte.
  void publish(uint32_t i, uint8_t status, uint32_t word = 1) {
    ActorStateRecord& p = peer_state(i);
    p.built = word;
    p.status = status;
    for (uint32_t b = 0; b < 11; ++b) p.appearance[b] = static_cast<uint8_t>(b == 0 ? 2 : 40 + b);
    p.look = 0x5C;
    p.animation_request = 1;
  }
  LobbyActor& slot(uint32_t k) { return game::online::lobby_actor(base, k); }
  void assign(uint32_t k, uint64_t id) {
    slot(k).slot_in_use = 1;
    slot(k).player_id = id;
  }
  int32_t slot_of(uint64_t id) {
    for (uint32_t k = 1; k < 17; ++k)
      if (slot(k).slot_in_use != 0 && slot(k).player_id == id) return static_cast<int32_t>(k);
    return -1;
  }
  void sync() {
    clear_calls();
    arm_appearance();
    ctx.r3 = kScene;
    sub_82577C10(ctx, base);
  }
  void update(uint32_t p, uint32_t k) {
    ctx.r3 = kScene;
    ctx.r4 = p;
    ctx.r5 = k;
    sub_82577E50(ctx, base);
  }
  // The slots handed to the appearance table's occupancy routine since the
  // table was armed: enabled, every slot marked with an occupancy no caller
  // hands over (and not shown, so that a freed slot starts no effect).
  static constexpr uint32_t kAppearance = 0x8349E1D4;
  static constexpr uint8_t kUntouched = 0x5A;
  void arm_appearance() {
    put_u8(kAppearance, 1);
    for (uint32_t k = 0; k < 17; ++k) {
      put_u8(kAppearance + 1 + 2 * k, kUntouched);
      put_u8(kAppearance + 2 + 2 * k, 1);
    }
  }
  std::vector<uint64_t> flag_slots() const {
    std::vector<uint64_t> out;
    for (uint32_t k = 0; k < 17; ++k)
      if (u8(kAppearance + 1 + 2 * k) != kUntouched) out.push_back(k);
    return out;
  }

  uint64_t peer_count = 0;
};

TEST_F(LobbyMemberSyncTest, OnlyPeersShowingThemselvesKeepOrTakeSlots) {
  put_peers({kLocalId, kA, kB, kC});
  peer_count = 4;
  publish(0, 0x80);
  publish(1, 0x80);
  publish(2, 0x12);     // no 0x80: absent
  publish(3, 0x80, 0);  // no state: absent
  assign(2, kA);
  assign(3, kB);
  assign(5, kC);
  sync();
  EXPECT_EQ(slot_of(kA), 2);
  EXPECT_EQ(slot_of(kB), -1) << "released in the same frame";
  EXPECT_EQ(slot_of(kC), -1);
  EXPECT_EQ(slot_of(kLocalId), -1) << "the local player never takes a remote slot";
  EXPECT_EQ(flag_slots(), (std::vector<uint64_t>{3, 5}));
  EXPECT_EQ(slot(2).body_id, 2);
  EXPECT_EQ(slot(2).colour_index, 5);
  EXPECT_EQ(slot(2).option_b, 12);

  // Back again, it takes the first free slot, not its old one.
  publish(2, 0x80);
  sync();
  EXPECT_EQ(slot_of(kB), 1);
  EXPECT_TRUE(flag_slots().empty());
  EXPECT_EQ(game::online::actor_state(base, 1).status, 0x80) << "the state applied";
}

TEST_F(LobbyMemberSyncTest, APeerFindsNoSlotWhenAllSixteenAreTakenAndCountsStayInTheTable) {
  put_peers({kA});
  publish(0, 0x80);
  for (uint32_t k = 1; k < 17; ++k) assign(k, 100 + k);
  // The counts claim nine peers: the records past the fourth are never read
  // (the words behind them hold a present state of kC).
  peer_count = 9;
  table().count = 9;
  put_u64(peer_address(4) + 18, kC);
  put_u32(state_of(4), 1);
  put_u8(state_of(4) + 4, 0x80);
  sync();
  EXPECT_EQ(slot_of(kA), -1);
  EXPECT_EQ(slot_of(kC), -1);
  for (uint32_t k = 1; k < 17; ++k) {
    EXPECT_EQ(slot(k).slot_in_use, 0) << k;
    EXPECT_EQ(game::online::actor_state(base, k).built.get(), 0u) << "no update of " << k;
  }
}

TEST_F(LobbyMemberSyncTest, AnAppliedStateSnapsTheCharacterOnlyOnNews) {
  struct Case {
    const char* what;
    uint8_t status, request;
    uint32_t yaw;
    int16_t clock;
    bool snap;
    uint8_t action;  // +480 after the update
    uint16_t counter;
  } cases[] = {
      {"nothing new", 0x80, 1, 0x1234, 6, false, 0, 8},
      {"loading rises", 0x81, 1, 0x1234, 6, true, 0, 0},
      {"new request", 0x80, 4, 0x1234, 6, true, 4, 0},
      {"the last gesture, 10", 0x80, 10, 0x1234, 6, true, 10, 0},
      {"request outside 0 to 10", 0x80, 11, 0x1234, 6, false, 9, 8},
      {"new target yaw", 0x80, 1, 0x2ABCD, 6, true, 0, 0},
      {"the clock moved", 0x80, 1, 0x1234, 7, false, 0, 7},
  };
  put_peers({kA});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ActorStateRecord& last = game::online::actor_state(base, 4);
    last = {};
    last.built = 1;
    last.status = 0x80;
    last.animation_request = 1;
    last.animation = 5;
    last.clock = 6;
    last.target_yaw = 0x1234;
    publish(0, c.status);
    ActorStateRecord& p = peer_state(0);
    p.animation_request = c.request;
    p.animation = 5;
    p.clock = c.clock;
    p.target_yaw = c.yaw;
    p.x = -6;
    p.z = 10;
    LobbyActor& a = slot(4);
    a.slot_in_use = a.model_loaded = a.present = 1;
    a.requested_action = c.request == 11 ? 9 : 0;
    a.x = a.walk_end_x = 7.0f;
    a.z = 7.0f;
    a.skip_move = 0;
    a.action_counter = 7;
    a.target_yaw = 0x1111;
    put_u32(kScene + 60, 0);
    update(state_of(0), 4);
    EXPECT_EQ(a.x, c.snap ? -3.0f : 7.0f);
    EXPECT_EQ(a.walk_end_x, c.snap ? -3.0f : 7.0f);
    EXPECT_EQ(a.z, c.snap ? 5.0f : 7.0f);
    EXPECT_EQ(a.skip_move, c.snap ? 1 : 0);
    EXPECT_EQ(a.requested_action, c.action);
    EXPECT_EQ(a.action_counter, c.counter);
    EXPECT_EQ(a.target_yaw, c.yaw == 0x2ABCD ? 0xABCDu : 0x1111u) << "the low 16 bits";
    EXPECT_EQ(u32(kScene + 60), c.status == 0x81 ? 1u : 0u) << "publish again";
    EXPECT_TRUE(std::equal(guest::host_ptr(base, state_of(0)),
                           guest::host_ptr(base, state_of(0)) + 30,
                           guest::host_ptr(base, game::online::actor_state_address(4))));
  }
}

TEST_F(LobbyMemberSyncTest, UnchangedFramesCounterStopsAt541) {
  put_peers({kA});
  publish(0, 0x80);
  guest::copy_guest(base, game::online::actor_state_address(6), state_of(0), 30);
  slot(6).slot_in_use = 1;
  slot(6).action_counter = 539;
  for (const uint16_t expected : {540, 541, 541}) {
    update(state_of(0), 6);
    EXPECT_EQ(slot(6).action_counter, expected);
  }
}

TEST_F(LobbyMemberSyncTest, AssignmentTakesTheWantedOrFirstFreeSlotAndAListedAppearance) {
  publish(0, 0x80);
  ctx.r4 = kA;
  ctx.r5 = state_of(0);
  ctx.r6 = 20;  // outside 0 to 16: the first slot neither assigned nor loaded
  slot(1).model_loaded = 1;
  sub_82578050(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(ctx.r3), 2);
  EXPECT_EQ(slot(2).player_id, kA);
  EXPECT_EQ(slot(2).requested_action, 1);
  EXPECT_EQ(slot(2).part_ids[9], 50);

  // A body the catalogue does not list gives the local outfit, look 0.
  peer_state(0).appearance[0] = kListedBodies;
  ctx.r4 = kB;
  ctx.r5 = state_of(0);
  ctx.r6 = 7;
  sub_82578050(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(ctx.r3), 7);
  EXPECT_EQ(slot(7).body_id, 3);
  EXPECT_EQ(slot(7).part_ids[0], 21);
  EXPECT_EQ(slot(7).colour_index, 0);
  EXPECT_EQ(slot(7).option_b, 0);

  ctx.r6 = 7;  // taken
  sub_82578050(ctx, base);
  EXPECT_EQ(static_cast<int32_t>(ctx.r3), -1);
}

TEST_F(LobbyMemberSyncTest, PlacedCharactersAreShownOnlyWithTheShownBitAndNotHidden) {
  struct Case {
    uint8_t status, hidden;
  } cases[] = {{0x80, 1}, {0x82, 0}, {0x92, 1}};
  for (const Case& c : cases) {
    slot(3).slot_in_use = slot(3).present = 1;
    slot(3).hidden = 7;
    game::online::actor_state(base, 3).status = c.status;
    sub_825782A8(ctx, base);
    EXPECT_EQ(slot(3).hidden, c.hidden) << int{c.status};
  }
  // A loaded character not yet in the scene is put in, named with its
  // member's name from the peer table, and flagged.
  clear_calls();
  put_peers({0x51, 0x52});
  slot(3).player_id = 0x52;
  arm_appearance();
  slot(3).present = 0;
  slot(3).model_loaded = 1;
  game::online::actor_state(base, 3).clock = -1;
  sub_825782A8(ctx, base);
  EXPECT_EQ(guest::read_wstring(base, game::online::lobby_actor_address(3) + 1596), u"peer1");
  EXPECT_EQ(flag_slots(), std::vector<uint64_t>{3});
}

TEST_F(LobbyMemberSyncTest, ReleaseTakesTheSignedLowByteAndClearsPendingLoads) {
  slot(5).slot_in_use = slot(5).present = slot(5).body_requested = 1;
  slot(5).group_b_pending[2] = 1;
  ctx.r3 = 0x105;
  sub_825781E8(ctx, base);
  EXPECT_EQ(slot(5).slot_in_use, 0);
  EXPECT_EQ(slot(5).present, 0);
  EXPECT_EQ(slot(5).body_requested, 0);
  EXPECT_EQ(slot(5).group_b_pending[2], 0);
  slot(5).slot_in_use = 1;
  ctx.r3 = 0xFF;  // -1: no slot
  sub_825781E8(ctx, base);
  ctx.r3 = 17;
  sub_825781E8(ctx, base);
  EXPECT_EQ(slot(5).slot_in_use, 1);
}

TEST_F(LobbyMemberSyncTest, LocalCharacterIsTheSlotOfTheFirstMember) {
  put_u32(kScene + 104, 9);
  put_members({});
  ctx.r3 = kScene;
  sub_82579E60(ctx, base);
  EXPECT_EQ(u32(kScene + 108), 0xFFFFFFFFu);
  put_members({kA, kB});
  assign(6, kA);
  slot(6).present = 1;
  slot(6).hidden = 0;
  ctx.r3 = kScene;
  sub_82579E60(ctx, base);
  EXPECT_EQ(u32(kScene + 108), 6u);
  EXPECT_EQ(u32(kScene + 104), 1u);
}

// ---- Publication of the local character ----

class LobbyStatePublicationTest : public LobbyMemberSyncTest {
 protected:
  void SetUp() override {
    LobbyMemberSyncTest::SetUp();
    put_peers({kLocalId, kA});
    slot(0).slot_in_use = slot(0).present = 1;
    slot(0).requested_action = 1;
    slot(0).target_yaw = 0x00012345;
  }
  // Publishes once; whether the record went out to the other peer.
  bool publish_local() {
    sent.clear();
    ctx.r3 = kScene;
    sub_82577938(ctx, base);
    return !sent.empty();
  }
  const ActorStateRecord& record() { return game::online::actor_state(base, 0); }
};

TEST_F(LobbyStatePublicationTest, SentOnTheFirstBuildAndOnNewsOnly) {
  EXPECT_TRUE(publish_local()) << "first build";
  EXPECT_EQ(record().built.get(), 1u);
  EXPECT_EQ(record().status, 0x80);
  EXPECT_EQ(record().target_yaw.get(), 0x00012345u);
  // A straight walk with a constant target: the position follows, unsent.
  for (const float x : {2.9f, -2.9f}) {
    slot(0).x = x;
    EXPECT_FALSE(publish_local());
    EXPECT_EQ(record().x, x > 0 ? 11 : -11) << "truncated toward zero";
  }
  slot(0).requested_action = 4;  // a gesture
  EXPECT_TRUE(publish_local());
  EXPECT_FALSE(publish_local());
  put_u32(kScene + 4, 1);  // a menu opens
  EXPECT_TRUE(publish_local());
  EXPECT_EQ(record().status, 0xC0);
  put_u32(kScene + 60, 1);  // asked for
  EXPECT_TRUE(publish_local());
  EXPECT_EQ(u32(kScene + 60), 0u);
  slot(3).slot_in_use = slot(3).model_loaded = 1;  // another character loading
  EXPECT_TRUE(publish_local());
  EXPECT_EQ(record().status, 0xC1);
  slot(0).colour_index = 0x13;
  slot(0).option_b = 0x2A;
  EXPECT_TRUE(publish_local());
  EXPECT_EQ(record().look, 0x3A);
  EXPECT_EQ(u8(peer_address(0) + 62 + 17), 0x3A) << "the session's copy";
  // Before a member is assigned to slot 0 nothing happens.
  slot(0).slot_in_use = 0;
  slot(0).requested_action = 7;
  EXPECT_FALSE(publish_local());
  EXPECT_EQ(record().animation_request, 4);
}

}  // namespace
}  // namespace velra::test
