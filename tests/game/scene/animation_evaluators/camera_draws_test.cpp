// Camera-publishing instance draws: the count of the draw slot, the identity
// transform and published slot 2, the prepared draw object, the chain with
// its stream command, and which routines move to the next draw slot when
// nothing is drawn.
#include "core/engine/shader_state.h"
#include "instance_lists_test.h"

namespace velra::test {
namespace {

namespace ae = game::animation_evaluators;
namespace engine = game::engine;

using Routine = void (*)(PPCContext&, uint8_t*);

// Describes one routine. A triple list has three draw slots instead of two and keeps its words at
// other offsets. With caller_chain the stream command joins the chain passed in r5, otherwise the
// routine builds a chain of its own. The last two members are whether the slot moves on when
// nothing is drawn, and the method table its stream command must carry.
struct Kind {
  const char* name;
  Routine routine;
  bool triple, caller_chain, advances;
  uint32_t methods;
};
// Both list layouts have the same three variants: own chain, caller's chain, and one that keeps
// its slot. The two advancing routines of a layout share a stream method table.
const Kind kKinds[] = {
    {"ABC88", sub_825ABC88, false, false, true, 0x823BFAFC},
    {"ABED8", sub_825ABED8, false, true, true, 0x823BFAFC},
    {"AC118", sub_825AC118, false, false, false, 0x823BFB20},
    {"AC708", sub_825AC708, true, false, true, 0x823BFB44},
    {"AC978", sub_825AC978, true, true, true, 0x823BFB44},
    {"ACBD8", sub_825ACBD8, true, false, false, 0x823BFB68},
};

constexpr uint32_t kCallerChain = 0x83E05000, kCallerCommand = 0x83E05100;
constexpr uint32_t kMatrixSlot2 = 0x83DC7260 + 128;

class CameraDrawsTest : public InstanceListFixture {
 protected:
  void SetUp() override {
    InstanceListFixture::SetUp();
    put_u32(kTriple + 40, 3);
    // Keeps the matrix handed to the model's transform call, and the word at r1 + 100, which the
    // caller passes on its stack.
    model_fake(8, [this](PPCContext& c, uint8_t* b) {
      transforms.push_back(engine::matrix_argument(c, b, 1));
      transform_records.push_back(guest::load_u32(b, guest::r32(c.r1) + 100));
    });
  }
  uint32_t list(const Kind& k) const { return k.triple ? kTriple : kList; }
  uint32_t slot_word(const Kind& k) const { return list(k) + (k.triple ? 24 : 44); }
  void draw(const Kind& k) {
    // The caller's chain is rebuilt for each draw, because a routine that uses it links its stream
    // command behind this one. Its two words both point at the single command, whose next link is
    // 0. Routines with their own chain get it too and must ignore it.
    put_u32(kCallerCommand, ae::kPartDrawMethods);
    put_u32(kCallerCommand + 4, 0);
    put_u32(kCallerChain, kCallerCommand);
    put_u32(kCallerChain + 4, kCallerCommand);
    ctx.r3 = list(k);
    ctx.r4 = kObject;
    ctx.r5 = kCallerChain;
    k.routine(ctx, base);
  }

  std::vector<engine::Mat4> transforms;
  std::vector<uint32_t> transform_records;
};

// With a count of 0 a two-slot list goes 1, 0, 1, 0 and a triple one 1, 2, 0, 1. The ring position
// is never reset between the rows, so a command built by any routine would show.
TEST_F(CameraDrawsTest, EmptySlotsAlternateOnlyInTheAdvancingRoutines) {
  counts_answer = 0;
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    put_u32(slot_word(k), 0);
    std::vector<uint32_t> seen;
    for (int i = 0; i < 4; ++i) {
      draw(k);
      seen.push_back(u32(slot_word(k)));
    }
    const std::vector<uint32_t> expected = !k.advances ? std::vector<uint32_t>{0, 0, 0, 0}
                                           : k.triple  ? std::vector<uint32_t>{1, 2, 0, 1}
                                                       : std::vector<uint32_t>{1, 0, 1, 0};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(transforms.empty());
    EXPECT_EQ(game::kScratchRing(base).next, kRingStorage);
  }
}

TEST_F(CameraDrawsTest, DrawPublishesIdentityAndEndsTheChainWithTheStreams) {
  counts_answer = 5;
  set_elements(2, 2);
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    transforms.clear();
    transform_records.clear();
    command_calls.clear();
    // Rewinding the ring makes the command addresses below predictable for each routine.
    game::kScratchRing(base).next = kRingStorage;
    put_u32(slot_word(k), 1);
    put_u32(list(k) + (k.triple ? 36 : 56), 0xEE);  // pending word
    put_u32(kObject + 28, 1);                       // option bit 0
    put_u16(kObject + 8, 0x20);
    put_u32(kObject + 12, 9);
    for (uint32_t i = 0; i < 16; ++i) put_f32(kMatrixSlot2 + 4 * i, 7.0f);
    draw(k);

    EXPECT_EQ(u32(slot_word(k)), 1u);  // drawn: the slot stays
    EXPECT_EQ(count_slots.back(), 1u);
    // The count is stored in the word belonging to slot 1, whose place depends on the list layout.
    EXPECT_EQ(u32(list(k) + (k.triple ? 44 + 4 : 20)), 5u);
    EXPECT_EQ(u32(list(k) + (k.triple ? 36 : 56)), 0u);
    ASSERT_EQ(transforms.size(), 1u);
    EXPECT_EQ(transform_records[0], 0u);
    for (int i = 0; i < 16; ++i) {
      // Elements 0, 5, 10 and 15 form the diagonal of the identity.
      const float one = i % 5 == 0 ? 1.0f : 0.0f;
      EXPECT_EQ(transforms[0].m[i / 4][i % 4], one) << i;
      EXPECT_EQ(f32(kMatrixSlot2 + 4 * i), one) << i;
    }
    // The object stays prepared for an immediate draw.
    EXPECT_EQ(u16(kObject + 8), 2u);
    EXPECT_EQ(u32(kObject + 12), 0u);
    // Bit 1 is added and the caller's bit 0 survives: 1 | 2 = 3.
    EXPECT_EQ(u32(kObject + 28), 3u);
    for (uint32_t i = 0; i < 2; ++i) EXPECT_EQ(u32(kElements + 0x40 * i + 56), 1u);

    // The chain was run at once: its first command asked, then run.
    ASSERT_EQ(command_calls.size(), 2u);
    const uint32_t first = command_calls[0].r3;
    const uint32_t part = kRingStorage + 16;
    // A routine using the caller's chain builds no part command, so its stream command takes that
    // place at ring + 16. Otherwise it follows the 96 bytes of the part command.
    const uint32_t stream = k.caller_chain ? kRingStorage + 16 : part + 96;
    EXPECT_EQ(first, k.caller_chain ? kCallerCommand : part);
    EXPECT_EQ(u32(first + 4), stream);
    EXPECT_EQ(u32(stream), k.methods);
    EXPECT_EQ(u32(stream + 4), 0u);
    EXPECT_EQ(u32(stream + 8), list(k) + 16);
    if (!k.caller_chain) {
      EXPECT_EQ(u32(part), ae::kPartDrawMethods);
    }
  }
}

// Here the count is 2, so the routine gets as far as the model draw and is turned away there.
// Starting at the last slot also checks the wrap to 0.
TEST_F(CameraDrawsTest, RejectedDrawAdvancesLikeAnEmptySlot) {
  counts_answer = 2;
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    put_u32(kObject + 36, 0);                // in no view mode: the model draw refuses
    const uint32_t last = k.triple ? 2 : 1;  // the last slot: index 2 of 3 goes to 0
    put_u32(slot_word(k), last);
    game::kScratchRing(base).next = kRingStorage;
    draw(k);
    EXPECT_EQ(u32(slot_word(k)), k.advances ? 0u : last);
  }
}

}  // namespace
}  // namespace velra::test
