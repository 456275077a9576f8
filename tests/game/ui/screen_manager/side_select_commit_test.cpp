// Commit of the side selection: positions into the character states and
// participant words, the watercraft of mode 2, the closing menu's entry, and
// the online synchronisation before it.
#include "online/network/session_roles.h"
#include "online/network/network_root.h"
#include "online/session/net_records.h"
#include "platform/net/net.h"
#include "ui/screen_manager/answered_calls_fixture.h"
#include "ui/screen_manager/screen_manager.h"

namespace velra::test {
namespace {

constexpr uint32_t kState = 0x83C444A0;
constexpr uint32_t kClosingEntries = 0x83E30000;  // 24-byte entries
constexpr uint32_t kItemEntries = 0x83E30400;     // 32-byte entries, widget n at + 0x100 n
constexpr uint32_t kOwnerMap = 0x82BE4B74;
constexpr uint32_t kCourses = 0x82B498D8;
constexpr uint32_t kModeItems = 0x83E30800;          // 28-byte title menu entries
constexpr uint32_t kClosingDescriptor = 0x834A9DB8;  // {entries, count}
constexpr uint32_t kItemDescriptors = 0x834A9DC0;    // {entries, count} of item widget n at + 8 n
constexpr uint32_t kCourse = 0x834D86B0;
constexpr uint32_t kSceneMode = 0x82E2DDD8;
constexpr uint32_t kMatchSetting = 0x833B74B4;
constexpr uint32_t kMatchType = 0x834D9950;

class SideSelectCommitTest : public AnsweredCallsFixture {
 protected:
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    for (uint32_t c = 0; c < 9; ++c) put_u8(kOwnerMap + c, static_cast<uint8_t>(0x10 + c));
    for (uint32_t i = 0; i < 19; ++i) put_u32(kCourses + 4 * i, 100 + i);
    position(0, true, 3, 0x0201);
    position(1, false, 4, 0x0202);
    position(2, true, 8, 0x0203);
    // Entry lists with every entry enabled: the n-th enabled entry is entry n.
    put_u32(kClosingDescriptor, kClosingEntries);
    put_u32(kClosingDescriptor + 4, 5);
    for (uint32_t e = 0; e < 5; ++e) put_u32(kClosingEntries + 24 * e + 20, 1);
    for (uint32_t n = 0; n < 4; ++n) {
      put_u32(kItemDescriptors + 8 * n, kItemEntries + 0x100 * n);
      put_u32(kItemDescriptors + 8 * n + 4, 3);
      for (uint32_t e = 0; e < 3; ++e) put_u32(kItemEntries + 0x100 * n + 32 * e + 28, 1);
    }
    // Closing menu: selected entry (1 + 2) % 5 = 3.
    put_u32(0x834A7C18 + 40, 1);
    put_u32(0x834A7C18 + 48, 2);
    put_u16(0x834A7C18 + 52, 5);
    for (uint32_t n = 0; n < 4; ++n) {
      put_u32(0x834A7AC8 + 84 * n + 40, 1);  // item widget n: entry 1 selected
      put_u16(0x834A7AC8 + 84 * n + 52, 3);
      const uint32_t entry = kItemEntries + 0x100 * n + 32;
      put_u32(entry + 4, n + 1);
      put_u32(entry + 8, n + 2);
      put_u32(entry + 12, 0x900 + n);
      put_u32(0x834CD960 + 836 * n + 12, 0x40 + n);
    }
  }
  void position(uint32_t n, bool active, uint8_t character, uint16_t item) {
    const uint32_t p = kState + 64 + 200 * n;
    put_u8(p, active ? 1 : 0);
    put_u8(p + 2, character);
    put_u16(p + 4, item);
  }
  void commit(int32_t mode) {
    // The selection mode is the kind of the title menu's selected entry.
    put_u32(0x834BCF24, kModeItems);
    put_u32(0x834BCF28, 1);
    put_u32(kModeItems, static_cast<uint32_t>(mode));
    put_u32(kModeItems + 24, 3);
    ctx.r3 = game::screens::kScreenManager;
    ctx.r4 = kState;
    sub_82597038(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
  }
};

TEST_F(SideSelectCommitTest, ModeOneCommitsActivePositionsAndTheMatchSetting) {
  put_u32(0x833B8520 + 152 + 4, 0xAAAAAAAA);  // inactive position 1 keeps its records
  put_u32(0x833B8DD0 + 4, 0xBBBBBBBB);
  put_u32(kMatchType, 77);
  put_u32(0x834CD948, 55);
  put_u32(kClosingEntries + 72 + 4, 6);
  put_u32(kClosingEntries + 72 + 12, 42);
  commit(1);
  EXPECT_EQ(u8(0x833B8520 + 1), 0x13);
  EXPECT_EQ(u16(0x833B8520 + 6), 0x0201);
  EXPECT_EQ(u32(0x833B8DD0), 0x13000201u);
  EXPECT_EQ(u32(0x833B8DD0 + 8), 0x18000203u);
  EXPECT_EQ(u32(0x833B8520 + 152 + 4), 0xAAAAAAAAu);
  EXPECT_EQ(u32(0x833B8DD0 + 4), 0xBBBBBBBBu);
  EXPECT_EQ(u32(kMatchSetting), 6u);
  EXPECT_EQ(u32(kSceneMode), 42u);
  EXPECT_EQ(u32(kMatchType), 77u) << "mode 1 leaves the match type";
  EXPECT_EQ(u32(0x834CD948), 55u) << "and the participation words";
  EXPECT_EQ(u32(0x834CD960 + 4), 0u) << "nor the racer set-up";
  EXPECT_EQ(count(0x8251DEF0) + count(0x82522070), 0u) << "offline: no session call";
}

TEST_F(SideSelectCommitTest, ModeTwoCourseChoiceParticipationAndWatercraft) {
  struct Case {
    int32_t course;
    int32_t stored;
    uint32_t scene;
    int32_t course_after;
  };
  const Case cases[] = {{-1, 5, 105, -1}, {0, 7, 100, 0}, {18, 7, 118, 18}, {19, 7, 1, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.course);
    clear_calls();
    put_u32(kClosingEntries + 72, static_cast<uint32_t>(c.course));
    put_u32(kCourse, static_cast<uint32_t>(c.stored));
    commit(2);
    EXPECT_EQ(u32(kSceneMode), c.scene);
    EXPECT_EQ(static_cast<int32_t>(u32(kCourse)), c.course_after);
    EXPECT_EQ(u32(kMatchSetting), 10u);
    EXPECT_EQ(u32(kMatchType), 4u);
  }
  EXPECT_EQ(u32(0x834CD948), 1u);
  EXPECT_EQ(u32(0x834CD948 + 4), 0u);
  EXPECT_EQ(u32(0x834CD948 + 8), 1u);
  // The racer set-up ran for the two active positions with the chosen entry
  // (a = n + 1, b = n + 2, clamped to 2) and the racer's own craft value.
  const uint32_t racers = 0x834CD960;
  EXPECT_EQ(u32(racers + 4), 1u);
  EXPECT_EQ(u32(racers + 8), 2u);
  EXPECT_EQ(u32(racers + 12), 0x40u);
  EXPECT_EQ(u32(racers + 16), 5u);
  EXPECT_EQ(u32(racers + 836 * 2 + 4), 2u);
  EXPECT_EQ(u32(racers + 836 * 2 + 8), 2u);
  EXPECT_EQ(u32(racers + 836 * 2 + 12), 0x42u);
  EXPECT_EQ(u32(racers + 836 * 2 + 16), 8u);
  EXPECT_EQ(u32(racers + 836 + 16), 0u);
  EXPECT_EQ(u32(0x834CD960 + 20), 0x900u);
  EXPECT_EQ(u32(0x834CD960 + 836 * 2 + 20), 0x902u);
  EXPECT_EQ(u32(0x834CD960 + 836 + 20), 0u);
}

TEST_F(SideSelectCommitTest, OtherModesOnlyClearTheSceneMode) {
  put_u32(kSceneMode, 9);
  commit(3);
  EXPECT_EQ(u32(kSceneMode), 0u);
  EXPECT_EQ(u8(0x833B8520 + 1), 0x13) << "positions are committed in every mode";
}

// The online synchronisation's waits, each a frame of the running task and
// each ended by an interrupted session.
class OnlineStartSyncTest : public AnsweredCallsFixture {
 protected:
  static constexpr uint32_t kRecord = 0x83C136C8;
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    game::screens::kOnlineFlag(base) = 1;
    // The game socket, whose datagrams the console records.
    platform::net::Reset();
    put_u32(game::online::kNetworkRootPointer, game::online::kNetworkRoot);
    put_u32(game::online::kNetworkRoot, 0xFFFFFFFF);
    ctx.r3 = game::online::kNetworkRoot;
    sub_82525AF0(ctx, base);
  }
  void TearDown() override {
    platform::net::Reset();
    AnsweredCallsFixture::TearDown();
  }
  uint32_t waits() const { return u32(0x834A3258 + 4); }  // task 0's wait word
  void run() {
    ctx.r3 = game::screens::kScreenManager;
    sub_825A3AE8(ctx, base);
  }
};

TEST_F(OnlineStartSyncTest, DrainingBlockFeedsEmptyPadsUntilTheSessionIsInterrupted) {
  for (uint32_t flag : {0x00000001u, 0x80000000u}) {
    SCOPED_TRACE(flag);
    put_u32(0x8342D690, 0);
    // A running sync of the local player alone (id 0, no id provider) with
    // no input delay: each update delivers the pad it was just given. The
    // block never drains by itself.
    auto& sync = game::online::input_sync(base);
    sync.state = 3;
    sync.member_count = 1;
    sync.member_ids[0] = 0;
    sync.samples = 1;
    sync.delay = 0;
    sync.delivered = 0;
    sync.recorded = 0;
    put_u32(0x834A3508, 0xFFFF);
    put_f32(0x834A3508 + 20, 1.5f);
    put_u32(kRecord + 1272, 9);
    fake(0x82A70000, [this](PPCContext& c, uint8_t*) { c.r3 = 0; });
    put_u32(0x821E23B0, 0x82A70000);
    answer(0x82522070, guest::sign_extend(-1));
    std::vector<uint32_t> pads_seen;
    fake(0x82A70010, [&](PPCContext& c, uint8_t* b) {
      const uint32_t pad = guest::r32(c.r4);
      pads_seen.push_back(guest::load_u32(b, pad) |
                          guest::load_u32(b, guest::load_u32(b, pad + 20)));
      if (pads_seen.size() == 3) guest::store_u32(b, 0x8342D690, flag);
    });
    sync.delivery_callback = 0x82A70010;
    clear_calls();
    run();
    EXPECT_EQ(pads_seen, (std::vector<uint32_t>{0, 0, 0})) << "each update gets a cleared pad";
    EXPECT_TRUE(platform::net::TakeSent().empty())
        << "each update's data frame goes to nobody: role -1 announces no phase";
    EXPECT_EQ(u32(kRecord + 1280), 0u) << "no event tracker";
    EXPECT_EQ(u32(kRecord + 1272), 9u) << "and applies none";
  }
}

// The peer applies the host's announced phase at once: no frame is waited and
// the event's acknowledgement goes to member 0.
TEST_F(OnlineStartSyncTest, PeerAppliesTheAnnouncedTargetPhase) {
  put_u8(game::screens::kScreenManager, 4);  // current screen 4: target phase 2
  put_u32(kRecord + 1272, 2);
  put_u32(kRecord + 1276, 6);
  // Member 0 with a peer record, the local player member 1.
  fake(kRoleProvider, role_provider);
  put_u32(kRoleIdProviderWord, kRoleProvider);
  put_u32(kRecord + 1358, 2);
  put_u64(kRecord + 1362, 0x51);
  put_u64(kRecord + 1374, kRoleLocalId);
  put_u32(0x83C118A0 + 976, 1);
  put_u64(0x83C118A0 + 18, 0x51);
  put_u32(0x83C118A0 + 228, 0x0A000051);
  run();
  std::vector<uint32_t> acknowledged;
  for (const auto& d : platform::net::TakeSent()) {
    if (d.bytes.size() < 30 || d.bytes[21] != 5) continue;
    acknowledged.push_back(uint32_t{d.bytes[26]} << 24 | d.bytes[27] << 16 | d.bytes[28] << 8 |
                           d.bytes[29]);
    EXPECT_EQ(d.ip, 0x0A000051u) << "to member 0";
  }
  EXPECT_EQ(u32(kRecord + 1272), 6u);
  EXPECT_EQ(waits(), 0u);
  EXPECT_EQ(acknowledged, std::vector<uint32_t>{6});
}

// The host announces the step its hand-over asks for (event kind and phase);
// the member, which answers every message at once, takes the host's
// repeats off.
TEST_F(OnlineStartSyncTest, HostChoosesItsSessionStepFromTheHandOver) {
  struct Case {
    int32_t argument;
    uint8_t next;
    uint64_t kind;
    uint32_t phase;
  };
  // (The hand-over argument 32 first publishes the member list and waits for
  // its broadcast to be acknowledged, which only the network update between
  // frames does: not run here.)
  const Case cases[] = {{16, 5, 3, 1}, {0, 5, 6, 6}, {0, 2, 3, 1}};
  // The member acknowledges the announcement at once: its tracker has
  // nobody left to repeat to (the host asks its local id on every pass).
  fake(kRoleProvider, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
         if (const uint32_t tracker = u32(kRecord + 1280))
           for (uint32_t i = 0; i < 4; ++i) put_u32(tracker + 16 + 4 * i, 0);
         c.r3 = kRoleLocalId;
       }));
  put_session_role(base, 0, 2);  // the host, first of two members
  put_u32(kMatchSetting, 0x1234);
  for (uint32_t k = 0; k < 9; ++k) put_u32(0x821FC64C + 4 * k, 0xE0 + k);  // event codes
  // The other member has a peer record and receives the announcements.
  put_u32(0x83C118A0 + 976, 1);
  put_u64(0x83C118A0 + 18, kRoleOtherIds[0]);
  put_u32(0x83C118A0 + 228, 0x0A000051);
  std::vector<uint64_t> announced;  // the event code of each announcement (code 4)
  platform::net::ObserveSends([&](const platform::net::Datagram& d) {
    if (d.bytes.size() < 26 || d.bytes[21] != 4) return;
    announced.push_back(uint32_t{d.bytes[22]} << 24 | d.bytes[23] << 16 | d.bytes[24] << 8 |
                        d.bytes[25]);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    clear_calls();
    announced.clear();
    auto& mgr = game::screens::manager(base);
    mgr.redirect_argument = c.argument;
    mgr.next = c.next;
    put_u8(kRecord + 1418, 0);
    run();
    // The announcement, and its repeats while the member does not answer.
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced, std::vector<uint64_t>(announced.size(), 0xE0 + c.kind));
    EXPECT_EQ(u32(kRecord + 1272), c.phase);
    EXPECT_EQ(u32(kRecord + 1276), c.phase);
    EXPECT_EQ(u8(kRecord + 1418), 0);
  }
}

}  // namespace
}  // namespace velra::test
