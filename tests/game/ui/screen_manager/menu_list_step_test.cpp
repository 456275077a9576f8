// Menu list step: one result code per frame, in the order move, confirm,
// back, extra buttons, and the sound of a result only with its mask bit.
#include "sound_probe.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kList = 0x83E20000;
constexpr uint32_t kDescriptor = 0x83E20100;
constexpr uint32_t kEntries = 0x83E20200;  // 32-byte entries
constexpr uint32_t kSounds = 0x83E20800;
constexpr uint32_t kPads = 0x834A3508;
constexpr uint32_t kNthEntry = 0x82597878;

class MenuListStepTest : public AnsweredCallsFixture {
 protected:
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    put_u32(0x839866A0, kSounds);
    std::vector<uint32_t> events;
    for (uint32_t k = 0; k <= 20; k += 4) {
      put_u32(kSounds + k, 0x700 + k);
      events.push_back(0x700 + k);
    }
    // The menu sounds play through a ready sound manager.
    probe.ready(events);
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(0x83426238 + 4 * k, 1);
      put_u32(0x83426248 + 4 * k, k);
      put_u8(0x82E2D948 + 8 * k, static_cast<uint8_t>(k));
    }
    put_u32(kList + 40, 1);
    put_u32(kList + 48, 3);
    put_u16(kList + 52, 4);  // selected entry (1 + 3) % 4 = 0
    put_u32(kList + 80, 0xFF);
    put_u8(kList + 20, 4);  // four visible rows, wrapping
    put_u8(kList + 25, 1);
    put_u32(kDescriptor, kEntries);
    put_u32(kDescriptor + 4, 4);
    answers[kNthEntry] = [](PPCContext& c, uint8_t* b) {
      c.r3 = guest::load_u32(b, guest::r32(c.r3)) + 32 * guest::r32(c.r4);
    };
  }
  void pad(uint32_t slot, uint32_t down) { put_u32(kPads + 44 * slot + 8, down); }
  int32_t step(uint32_t descriptor, uint32_t slot) {
    ctx.r3 = kList;
    ctx.r4 = descriptor;
    ctx.r5 = slot;
    sub_825979B0(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  // The sounds played since the last restart, in order.
  std::vector<uint64_t> played() const {
    const std::vector<uint32_t> cues = probe.cues();
    return {cues.begin(), cues.end()};
  }
  void restart() {
    clear_calls();
    probe.forget();
  }

  SoundProbe probe{ctx, base};
};

TEST_F(MenuListStepTest, OneResultPerFrameInPriorityOrderWithItsSound) {
  struct Case {
    const char* name;
    bool moved;
    uint32_t down;
    uint32_t kind;  // kind word of the selected entry
    int32_t result;
    std::vector<uint64_t> sounds;  // plays, the confirm sound (+16) among them
  };
  const Case cases[] = {
      {"move beats confirm", true, 0x0010, 3, 1, {0x70C}},
      {"plain entry", false, 0x0010, 3, 2, {0x710}},
      {"entry of kind 1", false, 0x0100, 1, 4, {0x708}},
      {"entry of kind 2", false, 0x0010, 2, 0, {}},
      {"entry of kind 0", false, 0x0010, 0, 0, {}},
      {"back", false, 0x0020, 3, 8, {0x708}},
      {"0x40 with 0x8000", false, 0x8040, 3, 16, {0x710}},
      {"0x80", false, 0x0080, 3, 32, {0x710}},
      {"0x4000 before 0x8000", false, 0xC000, 3, 128, {0x710}},
      {"0x8000", false, 0x8000, 3, 64, {0x710}},
      {"nothing", false, 0x0000, 3, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    pad(2, c.down | (c.moved ? 0x0002 : 0));  // down moves the list
    put_u32(kList + 4, 0);                    // the list at rest
    put_u32(kList + 40, 1);
    put_u32(kList + 48, 3);
    put_u32(kEntries + 28, c.kind);
    EXPECT_EQ(step(kDescriptor, 2), c.result);
    EXPECT_EQ(played(), c.sounds);
  }
}

TEST_F(MenuListStepTest, ConfirmWithoutTableAndSilentResultsAndInactiveSlots) {
  pad(1, 0x0010);
  put_u16(kList + 52, 0);  // an empty list still confirms without a table
  EXPECT_EQ(step(0, 1), 2);
  EXPECT_EQ(count(kNthEntry), 0u);
  EXPECT_EQ(played(), std::vector<uint64_t>{0x710});

  restart();
  put_u32(kList + 80, 0);  // no mask bits: results stay, sounds go
  pad(1, 0x0020);
  EXPECT_EQ(step(0, 1), 8);
  EXPECT_TRUE(played().empty());

  for (uint32_t active : {0u, 2u}) {
    restart();
    put_u32(0x83426238 + 4, active);
    pad(1, 0x0012);
    EXPECT_EQ(step(0, 1), 0) << active;
    EXPECT_TRUE(calls.empty()) << "no input is read for an inactive slot";
    EXPECT_TRUE(played().empty()) << active;
  }
}

TEST_F(MenuListStepTest, ClosingMenuStepReadsTheKindOfItsTwentyFourByteEntry) {
  constexpr uint32_t kClosing = 0x834A7C18;
  put_u32(kClosing + 40, 2);
  put_u32(kClosing + 48, 3);
  put_u16(kClosing + 52, 4);  // selected (2 + 3) % 4 = 1
  put_u32(kClosing + 80, 0xFF);
  // The closing menu's own descriptor: entry 1 of kind 1 among plain entries
  // (kind 3), so only the selected entry at a 24-byte stride confirms as 4.
  put_u32(0x834A9DB8, kEntries);
  put_u32(0x834A9DB8 + 4, 4);
  for (uint32_t k = 0; k < 4; ++k) put_u32(kEntries + 24 * k + 20, k == 1 ? 1 : 3);
  pad(0, 0x0010);
  ctx.r5 = 0;
  sub_82597C18(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 4u);
  EXPECT_EQ(played(), std::vector<uint64_t>{0x708});
}

}  // namespace
}  // namespace velra::test
