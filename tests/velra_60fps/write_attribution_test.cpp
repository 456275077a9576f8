// Write-attribution scopes: what each nested scope is credited with, the
// frame counting, the depth limit and the writer report.
#include <memory>

#include "game_step.h"
#include "native60_common.h"
#include "native60_test.h"
#include "write_attribution.h"

namespace velra::test {
namespace {

using native60::Native60WriterScope;

// Names are told apart by their string's identity.
const char* const kA = "sub_82500000";
const char* const kB = "sub_82500100";

// The slots are 4,144 bytes each and are placed here by the fixture, which stores this address and
// the index 2 in the game's words.
constexpr uint32_t kSlots = 0x40100000;
constexpr uint32_t kSlot = kSlots + 2 * 4144;  // current slot: index 2
constexpr uint32_t kPlayer1Y = 0x833B85C8;     // record 1, +16
constexpr uint32_t kTimer9 = 0x838FCD14;

class WriteAttributionTest : public Native60Test {
 protected:
  // The scan flag must be on before a scope opens, and the slot pointer, index and camera mode
  // must be in place for camera changes to be counted under mode 3.
  void SetUp() override {
    Native60Test::SetUp();
    set_flag("velra_native60_counter_scan", "true");
    put_u32(0x839BC490, kSlots);
    put_u32(0x839BC4B8, 2);
    put_u32(kSlot + 3580, 3);  // camera mode
  }
  // Adding 1 to the raw word is enough, because any difference in its bits counts as a move.
  void move_player() { put_u32(kPlayer1Y, u32(kPlayer1Y) + 1); }
  void change(uint32_t address) { put_u32(address, u32(address) + 1); }
  void next_frame() { sub_8258C910(ctx, base); }
  // A missing entry fails the test but still returns default counts, so the remaining checks can
  // run.
  native60::Native60WriterCounts pos(const char* name) {
    auto c = native60::PosWriterCounts(name);
    EXPECT_TRUE(c.has_value()) << name;
    return c.value_or(native60::Native60WriterCounts{});
  }
};

// Once B has seen the player move, A gets no credit for it, even though A moves the same player
// again after B closes. Both scopes still count one call.
TEST_F(WriteAttributionTest, AChangeSeenByAnInnerScopeIsOnlyTheInnerOnes) {
  {
    Native60WriterScope a(base, kA);
    {
      Native60WriterScope b(base, kB);
      move_player();
    }
    move_player();  // A moves the same player again after B
  }
  EXPECT_EQ(pos(kB).calls, 1u);
  EXPECT_EQ(pos(kB).writes, 1u);
  EXPECT_EQ(pos(kA).calls, 1u);
  EXPECT_EQ(pos(kA).writes, 0u);
  EXPECT_EQ(native60::WriterScopeDepth(), 0);
}

// Each camera group and timer word is judged by itself: B's change to group 0 does not cost A its
// credit for group 2, while the timer word that both change goes to B.
TEST_F(WriteAttributionTest, CameraGroupsAndTimersAreEachCreditedToTheirOwnScope) {
  {
    Native60WriterScope a(base, kA);
    change(kSlot + 192);  // group 2
    change(kTimer9);
    {
      Native60WriterScope b(base, kB);
      change(kSlot + 512 + 60);  // group 0, its last word
      change(kTimer9);
    }
  }
  EXPECT_TRUE(native60::CameraWriterCounts(kB, 0, 3).has_value());
  EXPECT_FALSE(native60::CameraWriterCounts(kB, 2, 3).has_value());
  EXPECT_EQ(
      native60::CameraWriterCounts(kA, 2, 3).value_or(native60::Native60WriterCounts{}).writes, 1u);
  EXPECT_FALSE(native60::CameraWriterCounts(kA, 0, 3).has_value());
  // The timer word changed in both: the inner scope saw it, so it is B's.
  EXPECT_EQ(native60::TimerWriterCounts(kB, 9).value_or(native60::Native60WriterCounts{}).writes,
            1u);
  EXPECT_FALSE(native60::TimerWriterCounts(kA, 9).has_value());
  // Group 1's two halves: +32..+63 and +96..+127, not +64..+95.
  {
    Native60WriterScope a(base, kA);
    // This word lies in the gap between the two halves, so the scope closes with no group 1 entry.
    change(kSlot + 64);
  }
  EXPECT_FALSE(native60::CameraWriterCounts(kA, 1, 3).has_value());
  {
    Native60WriterScope a(base, kA);
    // This is the last word of the second half.
    change(kSlot + 124);
  }
  EXPECT_TRUE(native60::CameraWriterCounts(kA, 1, 3).has_value());
}

// Frame 0 has two calls and frame 1 has one, which makes three writes but only two frames.
TEST_F(WriteAttributionTest, FramesCountDistinctEngineFrames) {
  for (int frame = 0; frame < 2; ++frame) {
    for (int call = 0; call < (frame == 0 ? 2 : 1); ++call) {
      Native60WriterScope a(base, kA);
      move_player();
    }
    next_frame();
  }
  EXPECT_EQ(pos(kA).writes, 3u);
  EXPECT_EQ(pos(kA).frames, 2u);
}

TEST_F(WriteAttributionTest, A65thScopeIsInactiveAndItsChangesGoToThe64th) {
  const char* names[65];
  // The scopes identify a name by its pointer, so these strings must stay in place and unchanged
  // until the last lookup.
  std::string texts[65];
  // Owning pointers keep the scopes open past the loop, and popping from the back closes them
  // innermost first, as nested scopes need.
  std::vector<std::unique_ptr<Native60WriterScope>> open;
  for (int i = 0; i < 65; ++i) {
    texts[i] = fmt::format("sub_8250{:04X}", i);
    names[i] = texts[i].c_str();
    open.push_back(std::make_unique<Native60WriterScope>(base, names[i]));
  }
  EXPECT_TRUE(open[63]->active());
  EXPECT_FALSE(open[64]->active());
  EXPECT_EQ(native60::WriterScopeDepth(), 64);
  // The 65th scope is open but not tracked, so the 64th, at index 63, is the innermost one that
  // can see this move. Its parent at index 62 then gets no credit.
  move_player();
  while (!open.empty()) open.pop_back();
  EXPECT_FALSE(native60::PosWriterCounts(names[64]).has_value());
  EXPECT_EQ(pos(names[63]).writes, 1u);
  EXPECT_EQ(pos(names[62]).writes, 0u);
  EXPECT_EQ(native60::WriterScopeDepth(), 0);
}

// A scope that changes nothing still counts as a call, but it creates no camera entry.
TEST_F(WriteAttributionTest, QuietCallsAndScopesOpenedWithTheScanOff) {
  { Native60WriterScope a(base, kA); }  // changes nothing
  EXPECT_EQ(pos(kA).calls, 1u);
  EXPECT_EQ(pos(kA).writes, 0u);
  EXPECT_FALSE(native60::CameraWriterCounts(kA, 3, 3).has_value());

  // The flag is read when a scope opens. Turning it on afterwards does not activate B, so the move
  // is not recorded and closing B leaves the depth at zero.
  set_flag("velra_native60_counter_scan", "false");
  {
    Native60WriterScope b(base, kB);
    set_flag("velra_native60_counter_scan", "true");
    move_player();
  }
  EXPECT_FALSE(native60::PosWriterCounts(kB).has_value());
  EXPECT_EQ(native60::WriterScopeDepth(), 0);
}

// Index 8 is outside the usable slots, so the change at that address is ignored and no camera mode
// can be read, which leaves mode 0. Group 3 has a fixed address outside the slots and is still
// watched.
TEST_F(WriteAttributionTest, WithoutAValidSlotOnlyGroup3CountsUnderMode0) {
  put_u32(0x839BC4B8, 8);  // no current slot
  {
    Native60WriterScope a(base, kA);
    change(kSlots + 8 * 4144 + 512);  // where slot 8's group 0 would be
    change(0x838FB650 + 60);
  }
  EXPECT_FALSE(native60::CameraWriterCounts(kA, 0, 0).has_value());
  EXPECT_EQ(
      native60::CameraWriterCounts(kA, 3, 0).value_or(native60::Native60WriterCounts{}).writes, 1u);
}

// Each report call counts as one update under the current camera mode. The 599th prints nothing,
// and the 600th prints the lines and starts the counts again.
TEST_F(WriteAttributionTest, GameStepsReportTheWritersEvery600thAndZeroThem) {
  {
    Native60WriterScope a(base, kA);
    move_player();
    change(kTimer9);
  }
  for (int i = 0; i < 599; ++i) native60::ReportNative60GameStep(base);
  EXPECT_TRUE(core_lines("writers (600 updates)").empty());
  native60::ReportNative60GameStep(base);
  EXPECT_EQ(
      core_lines("VELRA native60 camera mode updates (600 updates): [mode=3 updates=600]").size(),
      1u);
  EXPECT_EQ(core_lines("VELRA native60 player position writers (600 updates): [sub_82500000 "
                       "calls=1 writes=1 frames=1]")
                .size(),
            1u);
  EXPECT_EQ(core_lines("VELRA native60 watched timer writers (600 updates): [sub_82500000 "
                       "addr=838FCD14 writes=1 frames=1]")
                .size(),
            1u);
  // The entry itself survives the report, since the lookup still succeeds. Its counts are zero and
  // its last frame is back at the all-ones value.
  EXPECT_EQ(pos(kA).calls, 0u);
  EXPECT_EQ(pos(kA).last_frame, ~uint64_t{0});
  // Nothing written since: the writer lines are left out, the mode line stays.
  for (int i = 0; i < 600; ++i) native60::ReportNative60GameStep(base);
  // The log keeps earlier lines, so one position line means the second report added none, while
  // two mode lines mean it did add that one.
  EXPECT_EQ(core_lines("player position writers").size(), 1u);
  EXPECT_EQ(core_lines("camera mode updates").size(), 2u);
}

}  // namespace
}  // namespace velra::test
