// Small draw-object and model methods: matrix record count, append and local
// matrix, the copied element word, the stream-kind marks, the bounding data
// and the predicate chain.
#include "core/engine/shader_state.h"
#include "draw_objects_test.h"

namespace velra::test {
namespace {

namespace engine = game::engine;

// Calls the draw-object and model methods through the guest register context: arguments go into
// ctx.r3 and up, each method runs on guest memory laid out by the fixture, and results are read
// from ctx.r3 or from that memory. ctx.r3 carries both the object and the result, so it is loaded
// again before every call. Matrix tests first rebuild the part's record list with records(), while
// the predicate and two-slot tests build their own method tables from fake functions that log
// their calls.
class DrawObjectMethodsTest : public DrawObjectFixture {
 protected:
  // The first model part with `n` matrix records and room for `room`.
  void records(uint32_t n, uint32_t room) {
    put_u32(kPartLists + 4, kMatrixRecords);
    put_u32(kPartLists + 8, kMatrixRecords + 144 * n);
    put_u32(kPartLists + 12, kMatrixRecords + 144 * room);
    // The fill covers the spare room too, so an appended record starts as 0x11 bytes and its zeros
    // must have been written by the append.
    for (uint32_t i = 0; i < 144 * room; ++i) put_u8(kMatrixRecords + i, 0x11);
  }
};

TEST_F(DrawObjectMethodsTest, AppendedRecordIsIdentityAndGetsTheOldCount) {
  records(3, 4);
  ctx.r3 = kObject;
  sub_825B3CE8(ctx, base);
  EXPECT_EQ(ctx.r3, 3u);
  ctx.r3 = kObject;
  sub_825B3D30(ctx, base);
  EXPECT_EQ(ctx.r3, 3u);
  ctx.r3 = kObject;
  sub_825B3CE8(ctx, base);
  EXPECT_EQ(ctx.r3, 4u);
  const uint32_t added = kMatrixRecords + 3 * 144;
  // Floats 0 to 31 are two 4x4 matrices; i % 16 % 5 is 0 at 0, 5, 10 and 15 of each, their
  // diagonals.
  for (uint32_t i = 0; i < 32; ++i)
    EXPECT_EQ(f32(added + 4 * i), i % 16 % 5 == 0 ? 1.0f : 0.0f) << i;
  EXPECT_EQ(u8(added + 128), 0u);
  EXPECT_EQ(u8(kMatrixRecords + 2 * 144), 0x11u);  // the records before stay
}

TEST_F(DrawObjectMethodsTest, LocalMatrixGoesToTheNumberedRecord) {
  records(3, 3);
  // Every record starts flagged as up to date, so the cleared flag of record 2 and the kept flag
  // of record 1 show that only the addressed one is invalidated.
  for (uint32_t i = 0; i < 3; ++i) put_u8(kMatrixRecords + 144 * i + 128, 1);
  engine::Mat4 m;
  for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = 2.0f + i;
  guest::Frame frame(ctx, base, 0x80);  // the caller's frame with its parameter area
  engine::pass_matrix(ctx, base, m, 1);
  guest::set_stack_arg(base, frame.sp(), 10, uint64_t{2});
  ctx.r3 = kObject;
  sub_825B3D90(ctx, base);
  const uint32_t record = kMatrixRecords + 2 * 144;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(f32(record + 4 * i), 2.0f + i) << i;
  EXPECT_EQ(u8(record + 128), 0u);
  EXPECT_EQ(u8(kMatrixRecords + 144 + 128), 1u);
}

TEST_F(DrawObjectMethodsTest, ElementWordsAndBounds) {
  put_u32(kElements + 52, 0xC0FFEE);
  ctx.r3 = kObject;
  sub_825B3E98(ctx, base);
  EXPECT_EQ(u32(kObject + 32), 0xC0FFEEu);

  set_elements(3, 3);
  ctx.r3 = kObject;
  sub_825B4CA0(ctx, base);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(u32(kElements + 0x40 * i + 48), 1u) << i;
  // Marked elements give stream kind 2 to an instance list of the part.
  const uint32_t list = 0x83E06000, kind = 0x83E06100, size = 0x83E06104;
  put_u32(list + 4, 2);
  ctx.r3 = list;
  ctx.r4 = kObject;
  ctx.r6 = kind;
  ctx.r7 = size;
  sub_825AB6D8(ctx, base);
  EXPECT_EQ(u32(kind), 2u);
  EXPECT_EQ(u32(size), 128u);

  ctx.r3 = kObject;
  sub_825B4E80(ctx, base);
  // The result is an address inside the shape record, where the fixture keeps the bounding radius
  // at +12.
  EXPECT_EQ(ctx.r3, kShapeRecord + 96);
}

TEST_F(DrawObjectMethodsTest, PredicateChainNeedsEveryNodeToAccept) {
  constexpr uint32_t kNodes = 0x83E07000, kNodeMethods = 0x83E07100;
  const uint32_t predicate = next_fake();
  std::vector<std::pair<uint32_t, uint32_t>> asked;
  uint32_t answers[2] = {};
  fake(predicate, [&](PPCContext& c, uint8_t*) {
    asked.push_back({guest::r32(c.r3), guest::r32(c.r4)});
    c.r3 = answers[asked.size() - 1];
  });
  // Slot 4 holds the tested function itself, so a node reaches its successor through the
  // successor's own method table.
  put_u32(kNodeMethods + 16, 0x825B3E10);
  for (uint32_t i = 0; i < 2; ++i) {
    put_u32(kNodes + 0x20 * i, kNodeMethods);
    put_u32(kNodes + 0x20 * i + 8, predicate);
    put_u32(kNodes + 0x20 * i + 12, 0x100 + i);
  }
  const struct {
    uint32_t next;
    uint32_t first, second;
    uint32_t result;
    size_t calls;
  } cases[] = {
      {0, 1, 0, 1, 1},                  // a single node answers exactly 1
      {0, 0x700, 0, 0, 1},              // only the low byte counts
      {kNodes + 0x20, 1, 0, 0, 2},      // the second rejects
      {kNodes + 0x20, 0, 1, 0, 1},      // the first rejects
      {kNodes + 0x20, 0x5, 0x3, 1, 2},  // both accept: the second node's 1
  };
  for (const auto& c : cases) {
    asked.clear();
    answers[0] = c.first;
    answers[1] = c.second;
    // Only the first node's link is set per case; the second's must read as zero for the chain to
    // end there.
    put_u32(kNodes + 4, c.next);
    ctx.r3 = kNodes;
    ctx.r4 = 0xABCD;
    sub_825B3E10(ctx, base);
    EXPECT_EQ(ctx.r3, c.result);
    ASSERT_EQ(asked.size(), c.calls);
    for (size_t i = 0; i < asked.size(); ++i) {
      // Each predicate call gets the caller's 0xABCD first and then the node's own word, 0x100
      // before 0x101.
      EXPECT_EQ(asked[i], std::make_pair(0xABCDu, 0x100u + uint32_t(i)));
    }
  }
}

TEST_F(DrawObjectMethodsTest, PrepareThenTest) {
  constexpr uint32_t kThing = 0x83E07400, kThingMethods = 0x83E07500;
  std::vector<uint32_t> order;
  for (const uint32_t slot : {2u, 4u}) {
    const uint32_t code = next_fake();
    put_u32(kThingMethods + 4 * slot, code);
    fake(code, [&order, slot](PPCContext& c, uint8_t*) {
      order.push_back(slot);
      // Different answers tell the calls apart: 9 must come back, so slot 2's 5 is dropped.
      c.r3 = slot == 4 ? 9 : 5;
    });
  }
  put_u32(kThing, kThingMethods);
  ctx.r3 = kThing;
  sub_825B3F28(ctx, base);
  EXPECT_EQ(ctx.r3, 9u);
  EXPECT_EQ(order, (std::vector<uint32_t>{2, 4}));
}

}  // namespace
}  // namespace velra::test
