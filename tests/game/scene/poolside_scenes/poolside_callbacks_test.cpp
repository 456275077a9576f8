// The poolside scene's data-reached callbacks: the scene-state tests, the
// effect render-state hook, the queued draw of prop 141, the drift step and
// the root gather.
#include <bit>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// Each test lays out the guest memory one callback reads, replaces the routines it calls with
// fakes, runs it directly and checks registers, memory and the recorded calls. Where the order of
// different callees matters, their fakes append to one shared log, so an index into it is also a
// position in the call sequence. The addresses here are scratch areas for the objects the tests
// build.
constexpr uint32_t kCbObject = 0x83E60000;
constexpr uint32_t kCbProps = 0x83E61000;
constexpr uint32_t kCbHook = 0x83E68000;
constexpr uint32_t kCbNext = 0x83E68100;
constexpr uint32_t kCbVtable = 0x83E68200;
constexpr uint32_t kCbMethod = 0x82A74000;
constexpr uint32_t kCbNode = 0x83E69000;
constexpr uint32_t kCbOut = 0x83E6A000;

class PoolsideCallbacksTest : public GameTest {
 protected:
  // The fake records its own address with r3 and r4 and leaves the registers alone, so whatever
  // the routine keeps in them passes through unchanged.
  void log_call(uint32_t a) {
    fake(a, [this, a](PPCContext& c, uint8_t*) { calls.push_back({a, r32(c.r3), r32(c.r4)}); });
  }
  struct Call {
    uint32_t address, r3, r4;
  };
  // Grows across runs of a routine; a test that runs it more than once clears it first.
  std::vector<Call> calls;
};

TEST_F(PoolsideCallbacksTest, SceneStateTestsGiveZeroOrOne) {
  uint32_t slot_open = 0;
  fake(0x826B7B10, [&slot_open](PPCContext& c, uint8_t*) { c.r3 = slot_open; });
  struct Case {
    const char* name;
    uint8_t mode, game_mode;
    uint16_t state;
    uint32_t active, event, slot;
    uint32_t any, match, wave, open;  // E7728, E7758, E77E8, E7828
  };
  // The expected columns follow four rules. The first is 1 in event mode 1 or game mode 2. The
  // second is also 1 when events are active and the event id is 2. The third needs the first and
  // state 145. The fourth is 1 in event mode 1 or when the slot routine returns non-zero, but not
  // for game mode 2 alone.
  const Case cases[] = {
      {"nothing", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"event mode", 1, 0, 0, 0, 0, 0, 1, 1, 0, 1},
      {"event mode, state 145", 1, 0, 145, 0, 0, 0, 1, 1, 1, 1},
      {"game mode 2, state 145", 0, 2, 145, 0, 0, 0, 1, 1, 1, 0},
      {"state 145 alone", 0, 0, 145, 0, 0, 0, 0, 0, 0, 0},
      {"match event on", 0, 0, 0, 1, 2, 0, 0, 1, 0, 0},
      {"match event id, events off", 0, 0, 0, 0, 2, 0, 0, 0, 0, 0},
      {"another event on", 0, 0, 0, 1, 3, 0, 0, 0, 0, 0},
      {"slot open (any non-zero)", 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 1},
      {"event mode 2 is no event", 2, 0, 145, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u8(0x833B4C68, c.mode);
    put_u8(0x833B851B, c.game_mode);
    put_u16(0x833B4C6E, c.state);
    put_u32(0x834204BC, c.active);
    put_u32(0x833B7454, c.event);
    slot_open = c.slot;
    const std::pair<PPCFunc*, uint32_t> tests[] = {{sub_825E7728, c.any},
                                                   {sub_825E7758, c.match},
                                                   {sub_825E77E8, c.wave},
                                                   {sub_825E7828, c.open}};
    for (const auto& [fn, expect] : tests) {
      // A leftover value that is neither 0 nor 1, so a test routine that fails to write r3 is
      // caught.
      ctx.r3 = 0xDEAD;
      fn(ctx, base);
      EXPECT_EQ(ctx.r3, expect);
    }
  }
}

TEST_F(PoolsideCallbacksTest, EffectHookSetsTheStatesThenForwardsWhenThereIsANextObject) {
  log_call(0x8262AB40);
  // Byte 20 is entry 5 of a table of 4-byte method pointers; the next object's first word points
  // to that table.
  put_u32(kCbVtable + 20, kCbMethod);
  put_u32(kCbNext, kCbVtable);
  log_call(kCbMethod);
  // The second pass has a null next object: the state call still happens, and nothing is
  // forwarded.
  for (const uint32_t next : {kCbNext, 0u}) {
    SCOPED_TRACE(next);
    calls.clear();
    put_u32(kCbHook + 4, next);
    ctx.r3 = kCbHook;
    ctx.r4 = 7;
    sub_825E8958(ctx, base);
    ASSERT_EQ(calls.size(), next ? 2u : 1u);
    EXPECT_EQ(calls[0].address, 0x8262AB40u);
    EXPECT_EQ(calls[0].r3, 0x83C653D0u);
    if (next) {
      EXPECT_EQ(calls[1].address, kCbMethod);
      EXPECT_EQ(calls[1].r3, kCbNext);
      EXPECT_EQ(calls[1].r4, 7u);
    }
  }
}

TEST_F(PoolsideCallbacksTest, QueuedDrawPublishesTheIdentityAndDrawsProp141WithAnOwnerNode) {
  put_u32(kCbObject + 4, kCbProps);
  // Props are 40 bytes each, so prop 141 starts at 141 * 40 = 5640.
  const uint32_t prop = kCbProps + 5640;
  std::vector<float> published;
  fake(0x82740E08, [&published, this](PPCContext& c, uint8_t* b) {
    calls.push_back({0x82740E08, r32(c.r3), r32(c.r4)});
    // r5..r10 hold the first 48 bytes, the rest lies in the argument area.
    const uint64_t regs[] = {c.r5, c.r6, c.r7, c.r8, c.r9, c.r10};
    // The guest is big-endian, so the upper half of each 64-bit register is the float at the lower
    // address.
    for (const uint64_t d : regs) {
      published.push_back(std::bit_cast<float>(static_cast<uint32_t>(d >> 32)));
      published.push_back(std::bit_cast<float>(static_cast<uint32_t>(d)));
    }
    // r3 and r4 fill argument positions 0 and 1, so doubleword k of the matrix has position k + 2.
    // Doublewords 6 and 7 therefore sit at positions 8 and 9, past the last register argument.
    for (uint32_t k = 6; k < 8; ++k) {
      const uint64_t d = guest::load_u64(b, guest::stack_arg_address(r32(c.r1), k + 2));
      published.push_back(std::bit_cast<float>(static_cast<uint32_t>(d >> 32)));
      published.push_back(std::bit_cast<float>(static_cast<uint32_t>(d)));
    }
  });
  // Starts at 1, which neither pass expects, so the null pass shows that a zero head and tail were
  // really handed over.
  uint32_t list_head = 1, list_tail = 1;
  fake(0x825B49E8, [this](PPCContext& c, uint8_t*) {
    calls.push_back({0x825B49E8, r32(c.r3), r32(c.r4)});
  });
  // Head and tail are read during the call, because r4 points at them only as an argument of it.
  fake(0x825B3F78, [&, this](PPCContext& c, uint8_t* b) {
    calls.push_back({0x825B3F78, r32(c.r3), r32(c.r4)});
    list_head = guest::load_u32(b, r32(c.r4));
    list_tail = guest::load_u32(b, r32(c.r4) + 4);
  });
  // The second pass makes the node routine return null. The same three calls are still expected,
  // but with an empty list.
  for (const uint32_t node : {kCbNode, 0u}) {
    SCOPED_TRACE(node);
    calls.clear();
    published.clear();
    fake(0x8275A6E0, [node](PPCContext& c, uint8_t*) { c.r3 = node; });
    ctx.r3 = 1;
    ctx.r4 = kCbObject;
    sub_825E89C0(ctx, base);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].r3, 0x83DC7260u);
    EXPECT_EQ(calls[0].r4, 2u);
    ASSERT_EQ(published.size(), 16u);
    // Elements 0, 5, 10 and 15 are the diagonal of a 4x4 matrix stored as 16 floats in a row.
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(published[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    EXPECT_EQ(calls[1].address, 0x825B49E8u);
    EXPECT_EQ(calls[1].r3, prop);
    EXPECT_EQ(calls[2].address, 0x825B3F78u);
    EXPECT_EQ(calls[2].r3, prop);
    EXPECT_EQ(u16(prop + 8), 2u);
    EXPECT_EQ(u32(prop + 12), 0u);
    // A list of one node has it as both head and tail; without a node both are 0.
    EXPECT_EQ(list_head, node);
    EXPECT_EQ(list_tail, node);
    if (node) {
      EXPECT_EQ(u32(node), 0x823C0ADCu);
      EXPECT_EQ(u32(node + 4), 0u);
      EXPECT_EQ(u32(node + 8), kCbObject);
    }
  }
}

TEST_F(PoolsideCallbacksTest, DriftStepVisitsTheFourRecordsWithTheirIndex) {
  put_f32(0x823E9434, 0.0f);
  put_f32(0x8228A57C, 0.5f);
  std::vector<uint32_t> order;
  fake(0x825C9D08, [&order](PPCContext& c, uint8_t* b) {
    order.push_back(r32(c.r4));
    EXPECT_EQ(static_cast<int32_t>(r32(c.r6)), -1);
    // The sample is the record's x doubled, in every lane.
    const float x = guest::load_f32(b, r32(c.r5));
    // Filling all four lanes lets the push be checked through lane 3 alone.
    for (uint32_t l = 0; l < 4; ++l) guest::store_f32(b, r32(c.r3) + 4 * l, 2 * x);
  });
  std::vector<std::pair<uint32_t, float>> pushes;
  fake(0x825B76B8, [&pushes](PPCContext& c, uint8_t*) {
    pushes.push_back({r32(c.r3), guest::v128_element(c.v[1], 3)});
  });
  std::vector<uint32_t> steps;
  fake(0x825B74B0, [&steps](PPCContext& c, uint8_t*) { steps.push_back(r32(c.r3)); });
  for (uint32_t i = 0; i < 4; ++i) put_f32(0x83C6D010 + 80 * i, 10.0f * (i + 1));
  sub_825F1920(ctx, base);
  EXPECT_EQ(order, (std::vector<uint32_t>{0, 1, 2, 3}));
  ASSERT_EQ(pushes.size(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(pushes[i].first, 0x83C6D010 + 80 * i);
    // Record 0 has x = 10, its sample is 20, and the factor 0.5 stored above brings the pushed
    // value back to 10.
    EXPECT_FLOAT_EQ(pushes[i].second, 10.0f * (i + 1));  // 2x scaled by 0.5
    EXPECT_EQ(steps[i], 0x83C6D010 + 80 * i);
  }
}

TEST_F(PoolsideCallbacksTest, RootGatherPacksThePresentCharacters) {
  // Lane l of character k holds 10 * k + l, so a gathered value tells both its character and its
  // lane.
  for (uint32_t k = 0; k < 4; ++k)
    for (uint32_t l = 0; l < 4; ++l) put_f32(0x833B5340 + 2048 * k + 4 * l, 10.0f * k + l);
  struct Case {
    uint8_t present[4];
    std::vector<uint32_t> order;
  };
  // With characters 0, 2 and 3 present, the second output vector starts with 20 and the third with
  // 30, and the fourth keeps the filler: absent characters leave no gap.
  const Case cases[] = {
      {{0, 0, 0, 0}, {}}, {{1, 0, 1, 1}, {0, 2, 3}}, {{1, 1, 1, 1}, {0, 1, 2, 3}}};
  for (const Case& c : cases) {
    // The filler covers the whole 176-byte block, including the count at +160, and shows which
    // words the routine left unwritten.
    for (uint32_t a = 0; a < 176; a += 4) put_u32(kCbOut + a, 0xEEEEEEEE);
    for (uint32_t k = 0; k < 4; ++k) put_u8(0x833B8520 + 152 * k + 10, c.present[k]);
    ctx.r3 = kCbOut;
    sub_825E7468(ctx, base);
    EXPECT_EQ(r32(ctx.r3), kCbOut);
    EXPECT_EQ(u32(kCbOut + 160), c.order.size());
    for (uint32_t n = 0; n < 4; ++n) {
      if (n < c.order.size()) {
        EXPECT_FLOAT_EQ(f32(kCbOut + 16 + 16 * n), 10.0f * c.order[n]);
        // Offset 28 is lane 3 of the first vector, so the fourth component must be copied too.
        EXPECT_FLOAT_EQ(f32(kCbOut + 28 + 16 * n), 10.0f * c.order[n] + 3);
      } else {
        EXPECT_EQ(u32(kCbOut + 16 + 16 * n), 0xEEEEEEEEu);  // past the count: untouched
      }
    }
    EXPECT_EQ(u32(kCbOut), 0xEEEEEEEEu);
  }
}

}  // namespace
}  // namespace velra::test
