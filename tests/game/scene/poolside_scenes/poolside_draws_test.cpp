// The poolside scene's prop list with its callback table, the special draws
// of props 3 to 5 and the animated element groups.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// The guest blocks are laid out so that they do not overlap: 189 props of 40 bytes take 0x1D88
// bytes and end at 0x83E72D88, well below the nodes at 0x83E78000. A larger prop count or record
// has to keep that gap.
constexpr uint32_t kDrawObject = 0x83E70000;
constexpr uint32_t kDrawProps = 0x83E71000;  // 189 props of 40 bytes
constexpr uint32_t kDrawFakes = 0x82A76000;  // fake routines, 4 bytes apart
constexpr uint32_t kDrawNodes = 0x83E78000;
constexpr uint32_t kCallbackTable = 0x82E3A890;
constexpr uint32_t kExclusions = 0x82B7F2A0;

// The tests swap guest routines for fakes that append to one log, so call order and the prop's
// state at the moment of each call are checked together by comparing the whole vector.
class PoolsideDrawsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kDrawObject + 4, kDrawProps);
    for (uint32_t i = 0; i < 189; ++i) {
      // The 7 and 9 are marker values. A draw that touches the prop overwrites them, so a 7 still
      // present afterwards proves the default draw skipped that prop.
      put_u16(kDrawProps + 40 * i + 8, 7);
      put_u32(kDrawProps + 40 * i + 12, 9);
      put_u32(kDrawProps + 40 * i + 36, 0);  // in no view mode: the model draw ends at once
    }
  }
  uint32_t prop(uint32_t i) const { return kDrawProps + 40 * i; }
  // Fake routine n logs its name with the prop index in r3 and its mode.
  uint32_t logger(uint32_t n, std::string name, uint32_t result = 0) {
    const uint32_t a = kDrawFakes + 4 * n;
    fake(a, [this, name, result](PPCContext& c, uint8_t*) {
      const uint32_t p = r32(c.r3);
      // A condition routine may be called with something other than a prop in r3. The range check
      // keeps such a call from being turned into a meaningless index, and it then logs the bare
      // name.
      log.push_back(p >= kDrawProps && p < kDrawProps + 40 * 189
                        ? fmt::format("{} {} mode {}", name, (p - kDrawProps) / 40, u16(p + 8))
                        : name);
      // For a condition routine this is the answer that picks between the two draw callbacks: 1
      // leads to A and 0 to B.
      c.r3 = result;
    });
    return a;
  }
  std::vector<std::string> log;
};

TEST_F(PoolsideDrawsTest, CallbacksRunInTableOrderBeforeTheDefaultDrawUnlessExcluded) {
  // Index 500 lies beyond the 189 props, so the filler words exclude nothing. The list is filled
  // to its full 109 words so that image data cannot exclude a prop by chance.
  for (uint32_t k = 0; k < 109; ++k) put_u32(kExclusions + 4 * k, 500);
  put_u32(kExclusions + 4 * 108, 20);  // the last exclusion word counts too
  const uint32_t yes = logger(0, "yes", 1), no = logger(1, "no", 0);
  const uint32_t draw_a = logger(2, "A"), draw_b = logger(3, "B");
  // Entries: prop 20 (excluded) twice, prop 10 once with a failing condition;
  // the rest name no prop.
  const uint32_t entries[][4] = {
      {20, yes, draw_a, draw_b}, {10, no, draw_a, draw_b}, {20, no, draw_a, draw_b}};
  // Each entry is four words: prop index, condition, draw when it holds, draw when it fails. The
  // ten spare entries get prop 999, which matches none, and null routines.
  for (uint32_t k = 0; k < 13; ++k) {
    for (uint32_t w = 0; w < 4; ++w)
      put_u32(kCallbackTable + 16 * k + 4 * w, k < 3 ? entries[k][w] : (w == 0 ? 999 : 0));
  }
  ctx.r3 = kDrawObject;
  sub_825E7868(ctx, base);
  // Prop 10 comes first although its entry is second, because the walk goes by prop index and
  // table order counts only within one prop. Mode 7 in the log shows the callbacks ran before the
  // default draw wrote its 1.
  EXPECT_EQ(log, (std::vector<std::string>{"no", "B 10 mode 7", "yes", "A 20 mode 7", "no",
                                           "B 20 mode 7"}));
  // Prop 10 got its default draw after its callback; excluded prop 20 none.
  EXPECT_EQ(u16(prop(10) + 8), 1u);
  EXPECT_EQ(u32(prop(10) + 12), 0u);
  EXPECT_EQ(u16(prop(20) + 8), 7u);
  EXPECT_EQ(u16(prop(188) + 8), 1u);
}

struct SpecialCase {
  const char* name;
  uint8_t mode, game_mode;
  uint16_t state;
  uint32_t armed, shown;
  bool node_fails;
  std::vector<std::string> log;
};

// Each case names the full expected log, so an empty list means that nothing was drawn. The two
// state 23 cases and state 26 take the state path even when both photo flags are set; the flags
// matter when neither mode value opens that path, and then both are needed.
TEST_F(PoolsideDrawsTest, SpecialPropsFollowTheStateAndThePhotoFlags) {
  const SpecialCase cases[] = {
      {"state 26",
       1,
       0,
       26,
       0,
       0,
       false,
       {"command 4 mode 2", "command 5 mode 2", "alloc", "alloc", "queue 4 mode 2",
        "queue 5 mode 2"}},
      {"state 23, game mode 2",
       0,
       2,
       23,
       1,
       1,
       false,
       {"command 3 mode 2", "alloc", "queue 3 mode 2"}},
      {"another state", 1, 0, 24, 1, 1, false, {}},
      {"photo flags",
       0,
       0,
       26,
       1,
       1,
       false,
       {"command 3 mode 2", "mark 3 mode 2 on 1 flag 1", "queue 3 mode 2",
        "mark 3 mode 2 on 0 flag 0"}},
      {"one photo flag", 0, 0, 26, 1, 0, false, {}},
      {"failed node", 1, 0, 23, 0, 0, true, {"command 3 mode 2", "alloc", "queue 3 mode 2"}},
  };
  // These outlive the loop body because the queue fake captures them by reference and the checks
  // read them after the draw. They hold the list's first and last node as seen when the prop is
  // queued.
  uint32_t head = 0, tail = 0;
  for (const SpecialCase& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    put_u8(0x833B4C68, c.mode);
    put_u8(0x833B851B, c.game_mode);
    put_u16(0x833B4C6E, c.state);
    put_u32(0x83CAF200, c.armed);
    put_u32(0x83CAF230, c.shown);
    // The mode goes back to 7 before each case, so the mode 2 in a log line was written during
    // this draw and is not left from the last one.
    for (const uint32_t i : {3u, 4u, 5u}) put_u16(prop(i) + 8, 7);
    // The command routine puts a 20-byte command node of its own in the list.
    fake(0x825B49E8, [this](PPCContext& cx, uint8_t* b) {
      const uint32_t p = r32(cx.r3), l = r32(cx.r4);
      log.push_back(fmt::format("command {} mode {}", (p - kDrawProps) / 40, u16(p + 8)));
      // Every prop gets its own 0x40-byte place, for example 0x83E781C0 for prop 3, above the four
      // allocator buffers that end at kDrawNodes + 0x80. The word at +4 is the link to the next
      // node, and the list record holds head and tail.
      const uint32_t cmd = kDrawNodes + 0x100 + 0x40 * ((p - kDrawProps) / 40);
      guest::store_u32(b, cmd + 4, 0);
      guest::store_u32(b, l, cmd);
      guest::store_u32(b, l + 4, cmd);
    });
    fake(0x8275A6E0, [this, &c](PPCContext& cx, uint8_t*) {
      log.push_back("alloc");
      static uint32_t next = 0;
      // The counter is static, so it runs on across cases and cycles through four 32-byte buffers.
      // A returned 0 stands for a failed allocation, which the draw must survive and still queue
      // the prop.
      cx.r3 = c.node_fails ? 0 : kDrawNodes + 0x20 * (next++ % 4);
    });
    fake(0x825B3F78, [this, &head, &tail](PPCContext& cx, uint8_t* b) {
      const uint32_t p = r32(cx.r3);
      log.push_back(fmt::format("queue {} mode {}", (p - kDrawProps) / 40, u16(p + 8)));
      head = guest::load_u32(b, r32(cx.r4));
      tail = guest::load_u32(b, r32(cx.r4) + 4);
    });
    fake(0x825B4D90, [this](PPCContext& cx, uint8_t*) {
      const uint32_t p = r32(cx.r3);
      EXPECT_EQ(static_cast<int32_t>(r32(cx.r5)), -1);
      // The flag is bit 0 of the prop's word at +28. The expected log has it already set at the
      // marking call with 1 and already cleared at the one with 0, which pins the order of the
      // flag write and the call.
      log.push_back(fmt::format("mark {} mode {} on {} flag {}", (p - kDrawProps) / 40, u16(p + 8),
                                r32(cx.r4), u32(p + 28) & 1));
    });
    ctx.r3 = kDrawObject;
    ctx.r4 = 0;
    sub_825EB6C8(ctx, base);
    EXPECT_EQ(log, c.log);
    // Three entries occur just for the cases with one prop and one allocation, so the list is a
    // command followed by at most one state node. On a failed allocation both the command's link
    // and the tail are 0.
    if (c.log.size() == 3) {
      // The state node follows the command, or 0 in its place.
      const uint32_t cmd = kDrawNodes + 0x100 + 0x40 * 3;
      EXPECT_EQ(head, cmd);
      EXPECT_EQ(u32(cmd + 4), tail);
      if (!c.node_fails) {
        const uint32_t words[6] = {0x822A790C, 0, 17, 0, 1, 0};
        for (uint32_t w = 0; w < 6; ++w) EXPECT_EQ(u32(tail + 4 * w), words[w]) << w;
      } else {
        EXPECT_EQ(tail, 0u);
      }
    }
  }
}

TEST_F(PoolsideDrawsTest, ElementGroupsDrawEachElementWithItsArgumentByMode) {
  constexpr uint32_t kGroups = 0x83C67F60;
  constexpr uint32_t kArrays = 0x83E7A000;
  constexpr uint32_t kElementClass = 0x83E7C000;
  // Group 0 draws two elements, group 1 none, group 2 one. Count -3 still gives one draw, with
  // argument 300, so zero is tested apart from the loop's end condition.
  const int32_t counts[] = {2, 0, 1, -3};  // a negative count still draws element 0
  for (uint32_t g = 0; g < 4; ++g) {
    const uint32_t elements = kArrays + 0x800 * g, args = elements + 0x400;
    put_u32(kGroups + 24 * g + 8, elements);
    put_u32(kGroups + 24 * g + 12, args);
    put_u32(kGroups + 24 * g + 16, static_cast<uint32_t>(counts[g]));
    for (uint32_t k = 0; k < 2; ++k) {
      // Elements are 140 bytes apart and their argument records 12 bytes apart with the value at
      // +8. The value 100 * g + k tells group and element apart in the expected pairs.
      put_u32(elements + 140 * k, kElementClass);
      put_u32(args + 12 * k + 8, 100 * g + k);
    }
  }
  std::vector<std::pair<uint32_t, uint32_t>> drawn;
  put_u32(kElementClass + 20, kDrawFakes + 0x40);
  fake(kDrawFakes + 0x40, [&](PPCContext& c, uint8_t*) {
    drawn.push_back({r32(c.r3), r32(c.r4)});
  });
  std::vector<uint32_t> flags_seen;
  // Mode 1 goes through this fixed routine and not the element's own method at class +20. The flag
  // word is sampled inside the call because it is changed back before the pass returns.
  fake(0x825AC118, [&](PPCContext& c, uint8_t* b) {
    drawn.push_back({r32(c.r3), r32(c.r4)});
    flags_seen.push_back(guest::load_u32(b, 0x8398509C));
  });
  const std::vector<std::pair<uint32_t, uint32_t>> expect = {
      {kArrays, 0}, {kArrays + 140, 1}, {kArrays + 0x1000, 200}, {kArrays + 0x1800, 300}};
  put_u32(0x8398509C, 0x101);
  ctx.r4 = 0;
  sub_825F2200(ctx, base);
  EXPECT_EQ(drawn, expect);
  EXPECT_TRUE(flags_seen.empty());
  drawn.clear();
  // Bit 3 is set beforehand on purpose. The draws see 0x109 | 0xA = 0x10B, and afterwards both
  // bits are cleared and not restored, which leaves 0x101.
  put_u32(0x8398509C, 0x109);
  ctx.r4 = 1;
  sub_825F2200(ctx, base);
  EXPECT_EQ(drawn, expect);
  EXPECT_EQ(flags_seen, (std::vector<uint32_t>(4, 0x10B)));
  EXPECT_EQ(u32(0x8398509C), 0x101u);  // the bits are clear after, whatever they were
}

}  // namespace
}  // namespace velra::test
