// Talk and status icons: the talk timers, the status kind of each player and
// the icons' animation frames, read back from the 2D draw list.
#include <bit>
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "online/lobby_scene/lobby_actor.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

constexpr uint32_t kTimers = 0x8349E190;
constexpr uint32_t kTalkers = 0x82E27BE0;
constexpr uint32_t kSession = 0x83200000, kSessionPeers = 0x83201000;
constexpr uint32_t kAnimClock = 0x82E54FC0;
constexpr uint32_t kTalkSprite = 300;    // talk frames 300, 301, 302
constexpr uint32_t kStatusSprite = 310;  // kind k: 310 + 10k
constexpr uint32_t kWhite = 0x83100000;

uint32_t actor(uint32_t i) { return game::online::lobby_actor_address(i); }

class LobbyOverlayIconTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_drawn_2d_world(base);
    game::set_unbuilt_observer({});
    for (uint32_t f = 0; f < 3; ++f) put_u32(0x821E304C + 4 * f, kTalkSprite + f);
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(0x821E305C + 12 * k, kStatusSprite + 10 * k);
      put_u32(0x821E305C + 12 * k + 4, 1);
      put_u32(0x821E305C + 12 * k + 8, 1);
    }
    put_f32(0x82200B40, 1.0f);
    put_u32(0x82E27BD8, kSession);
    put_u32(kSession + 7440, kSessionPeers);
    put_u32(kSession + 7456, 4 * 164);  // the result buffer holds four records
    put_u32(kWhite, 0xFFFFFFFF);
  }
  void show(uint32_t i, uint64_t id) {
    put_u8(actor(i), 1);
    put_u64(actor(i) + 1588, id);
    put_u8(0x83472098 + 20 * i + 16, 1);
    put_u8(0x83472098 + 20 * i + 17, 1);
  }
  // Remote talker k of the voice chat with the player id and its talking word.
  void talker(uint32_t k, uint64_t id, uint32_t talking) {
    put_u32(kTalkers + 144 + 72, k + 1);
    put_u32(kTalkers + 144 + 24 * k + 4, talking);
    put_u64(kTalkers + 144 + 24 * k + 16, id);
  }
  void session_peer(uint32_t k, uint64_t id, uint32_t flags) {
    put_u32(kSession + 7452, k + 1);
    put_u64(kSessionPeers + 164 * k, id);
    put_u32(kSessionPeers + 164 * k + 8, flags);
  }
  int32_t timer(uint32_t i) const {
    return static_cast<int32_t>(guest::load_u32(base, kTimers + 4 * i));
  }
  // The sprite references drawn since the list was set up.
  std::vector<uint32_t> sprites() const {
    std::vector<uint32_t> out;
    for (const Drawn2D& d : drawn_2d(base))
      if (d.frame >= kTalkSprite && d.frame < kStatusSprite + 40) out.push_back(d.frame);
    return out;
  }
  std::vector<uint32_t> pass() {
    set_up_item_quad_probe_list(base);
    sub_8257EE30(ctx, base);
    return sprites();
  }
};

TEST_F(LobbyOverlayIconTest, TalkerHeardOnceShowsFor120Frames) {
  show(1, 0x101);
  talker(0, 0x101, 1);
  size_t shown = 0;
  for (int frame = 0; frame < 125; ++frame) {
    const std::vector<uint32_t> s = pass();
    if (frame == 0) {
      EXPECT_EQ(timer(1), 120);
      talker(0, 0x101, 0);
    }
    for (uint32_t ref : s) shown += ref >= kTalkSprite && ref < kTalkSprite + 3;
  }
  EXPECT_EQ(shown, 120u);
  EXPECT_EQ(timer(1), 0);
}

TEST_F(LobbyOverlayIconTest, HiddenOrBehindIsNotReArmedButCountsDown) {
  show(2, 0x102);
  show(3, 0x103);
  talker(0, 0x102, 1);
  talker(1, 0x103, 1);
  put_u8(actor(2) + 479, 1);            // hidden
  put_u8(0x83472098 + 20 * 3 + 17, 0);  // upper point behind the camera
  put_u32(kTimers + 8, 5);
  put_u32(kTimers + 12, 0);
  EXPECT_TRUE(pass().empty());
  EXPECT_EQ(timer(2), 4);
  EXPECT_EQ(timer(3), 0);
}

TEST_F(LobbyOverlayIconTest, StatusKindComesFromSessionFlagsThenThePublishedByte) {
  struct Case {
    uint32_t flags;
    uint8_t published;
    int32_t kind;  // -1: no status icon
  } cases[] = {
      {1u << 16 | 1u << 17, 0x60, 3},
      {1u << 16, 0x60, 2},
      {0, 0x60, 1},
      {0, 0x20, 0},
      {0, 0x1F, -1},
      {1u << 15, 0x80, -1},
  };
  show(1, 0x101);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    session_peer(0, 0x999, 1u << 17);  // another peer: its flags are not taken
    session_peer(1, 0x101, c.flags);
    put_u8(0x8349DEF8 + 30 * 1 + 4, c.published);
    const std::vector<uint32_t> s = pass();
    if (c.kind < 0) {
      EXPECT_TRUE(s.empty());
    } else {
      EXPECT_EQ(s, std::vector<uint32_t>{kStatusSprite + 10 * static_cast<uint32_t>(c.kind)});
    }
  }
}

TEST_F(LobbyOverlayIconTest, PeerRecordsAreReadNoFurtherThanTheResultBuffer) {
  // A buffer of two records (plus a part of a third) and a count word of
  // 1000: the record just past the buffer names the player as in a game,
  // but only the two records held count.
  show(1, 0x101);
  put_u32(kSession + 7456, 2 * 164 + 100);
  session_peer(0, 0x999, 0);
  session_peer(2, 0x101, 1u << 17);
  put_u32(kSession + 7452, 1000);
  put_u8(0x8349DEF8 + 30 * 1 + 4, 0x20);
  EXPECT_EQ(pass(), std::vector<uint32_t>{kStatusSprite});
  // Inside the buffer the same record is found.
  put_u32(kSession + 7456, 3 * 164);
  EXPECT_EQ(pass(), std::vector<uint32_t>{kStatusSprite + 30});
}

TEST_F(LobbyOverlayIconTest, TheLocalCharacterGetsATalkIconButNoStatusIcon) {
  show(0, 0x100);
  session_peer(0, 0x100, 1u << 17);
  put_u8(0x8349DEF8 + 4, 0x60);
  talker(0, 0x100, 1);
  const std::vector<uint32_t> s = pass();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_LT(s[0], kTalkSprite + 3);
}

TEST_F(LobbyOverlayIconTest, AnimationFramesFollowTheTick) {
  for (auto [tick, frame] : {std::pair{59u, 2u}, {60u, 0u}, {20u, 1u}}) {
    set_up_item_quad_probe_list(base);
    ctx.r3 = tick;
    ctx.f1 = 10.0;
    ctx.f2 = 20.0;
    ctx.r6 = kWhite;
    sub_8257ED38(ctx, base);
    EXPECT_EQ(sprites(), std::vector<uint32_t>{kTalkSprite + frame}) << tick;
  }
  // Status kind 2: 4 frames over 40 ticks; the clock runs from the frame
  // counter when its byte +0 is set.
  put_u32(0x821E305C + 24 + 4, 4);
  put_u32(0x821E305C + 24 + 8, 40);
  put_u8(kAnimClock, 1);
  put_u32(kAnimClock + 12, 1000);
  for (auto [counter, frame] : {std::pair{1010u, 1u}, {1040u, 0u}, {1039u, 3u}}) {
    set_up_item_quad_probe_list(base);
    put_u32(0x83989A10, counter);
    ctx.r3 = 2;
    ctx.r6 = kWhite;
    sub_8257F110(ctx, base);
    EXPECT_EQ(sprites(), std::vector<uint32_t>{kStatusSprite + 20 + frame}) << counter;
  }
}

}  // namespace
}  // namespace velra::test
