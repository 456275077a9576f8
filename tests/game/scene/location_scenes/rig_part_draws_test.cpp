// Rig part draws: a part element drawn with a matrix in each draw mode while
// the rig's asset is resident, a limb record's four parts, and the jointed
// rig of the 154-element scene with its sampled part's choice.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "rig_test.h"

namespace velra::test {
namespace {

// Follows rig drawing from the single element up to the whole scene rig. The element routine at
// 0x82619280 is run for real in RigElementDrawTest and faked elsewhere, where the limb and scene
// routines are checked by the objects, matrices and modes they hand to it. The last case covers
// the gate in front of the scene rig, which asks whether the parts are bound, tries to bind them
// and draws only if one of the two succeeds. The draw mode travels in a register to the outer
// routines and on the stack at r1 + 100 to the element.
constexpr uint32_t kPart = 0x83E00000;

TEST_F(RigTest, PartDrawsItsFourSubObjectsWithTheirMatrices) {
  struct Draw {
    uint32_t object, view;
    Mat4 matrix;
  };
  std::vector<Draw> draws;
  fake(0x82619280, [&](PPCContext& c, uint8_t* b) {
    draws.push_back({guest::r32(c.r3), guest::load_u32(b, guest::r32(c.r1) + 100),
                     engine::matrix_argument(c, b, 1)});
  });
  // The two lists pair up by index: the object at +0x44 goes with the matrix at +0xE0, and the
  // first two objects share the matrix at +0x120.
  const uint32_t words[4] = {0x04, 0x0C, 0x44, 0x64}, matrices[4] = {0x120, 0x120, 0xE0, 0xA0};
  for (uint32_t i = 0; i < 4; ++i) put_u32(kPart + words[i], 0x83E01000 + 0x100 * i);
  for (const uint32_t m : {0xA0u, 0xE0u, 0x120u}) {
    Mat4 matrix = sample_parent();
    // Its own offset is written into each matrix, since three equal ones would hide a mix-up.
    matrix.m[3][0] = static_cast<float>(m);
    put_matrix(kPart + m, matrix);
  }

  ctx.r3 = kPart;
  ctx.r4 = 3;
  sub_8261A1A8(ctx, base);

  ASSERT_EQ(draws.size(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(draws[i].object, 0x83E01000 + 0x100 * i);
    EXPECT_EQ(draws[i].view, 3u);
    expect_matrix(draws[i].matrix, matrix(kPart + matrices[i]), "matrix");
  }
}

// A part element with its own class table, the rig asset resident in slot 5
// (or not), and a scratch allocator that gives a node (or not).
class RigElementDrawTest : public RigTest {
 protected:
  static constexpr uint32_t kElement = 0x83E02000, kTable = 0x83E02100;
  static constexpr uint32_t kSetTransform = 0x82500140, kNode = 0x83E02200;

  void SetUp() override {
    RigTest::SetUp();
    put_u32(kElement, kTable);
    // The transform routine is called through the element's class table, at +32.
    put_u32(kTable + 32, kSetTransform);
    put_f32(0x82063DE0, 1.0f);
    // The highest slot is 16 and slot 5 has a buffer. The non-resident cases use 17, which is out
    // of range, and 6, which has none.
    put_u32(0x833B8D98, 16);
    put_u32(0x834262E8 + 4 * 5, 0x83E03000);
    fake(0x8266F6A8, [this](PPCContext& c, uint8_t*) {
      calls.push_back(fmt::format("slot {}/{}", guest::r32(c.r3), guest::r32(c.r4)));
      c.r3 = slot;
    });
    fake(kSetTransform, [this](PPCContext& c, uint8_t* b) {
      EXPECT_EQ(guest::r32(c.r3), kElement);
      EXPECT_EQ(guest::load_u32(b, guest::r32(c.r1) + 100), 0u);
      expect_matrix(engine::matrix_argument(c, b, 1), sample_parent(), "transform");
      // The kind is logged at the moment of the call, because the routine changes it on the way
      // and the final value alone would not show the order.
      calls.push_back(fmt::format("transform kind {}", guest::load_u16(b, kElement + 8)));
    });
    fake(0x8275A6E0, [this](PPCContext& c, uint8_t*) { c.r3 = node; });
    fake(0x825B49E8, [this](PPCContext& c, uint8_t* b) {
      // The argument points to the list's head word, not to a node. An empty list has head 0,
      // which must not be followed.
      const uint32_t list = guest::r32(c.r4), head = guest::load_u32(b, list);
      calls.push_back(fmt::format("list kind {} head {:08X} {:08X} r5 {}",
                                  guest::load_u16(b, kElement + 8), head,
                                  head ? guest::load_u32(b, head) : 0, guest::r32(c.r5)));
    });
    fake(0x825B3F78, [this](PPCContext&, uint8_t*) { calls.push_back("flush"); });
    fake(0x825B4458, [this](PPCContext& c, uint8_t* b) {
      calls.push_back(fmt::format("opaque kind {} r5 {} f1 {}", guest::load_u16(b, kElement + 8),
                                  guest::r32(c.r5), c.f1));
    });
  }
  void draw(uint32_t mode) {
    // The frame comes first, as it sets the stack pointer that the mode's place at r1 + 100 is
    // measured from.
    guest::Frame frame(ctx, base, 0x80);
    engine::pass_matrix(ctx, base, sample_parent(), 1);
    put_u32(frame.local(100), mode);
    ctx.r3 = kElement;
    sub_82619280(ctx, base);
  }
  std::vector<std::string> calls;
  uint32_t slot = 5, node = kNode;
};

TEST_F(RigElementDrawTest, ModeThreeDrawsIntoTheSecondaryViewEveryOtherModeQueuesOpaque) {
  struct Case {
    uint32_t mode, slot, node;
    std::vector<std::string> calls;
    uint16_t kind;
  };
  // In modes 0 to 2 the transform still sees the old kind 9, and the kind becomes 1 only for the
  // opaque call. Mode 3 sets kind 2 before the transform and leaves 0 after the flush.
  const std::vector<std::string> plain = {"slot 774/255", "transform kind 9",
                                          "opaque kind 1 r5 0 f1 1"};
  const Case cases[] = {
      {0, 5, kNode, plain, 1},
      {1, 5, kNode, plain, 1},
      {2, 5, kNode, plain, 1},
      {3,
       5,
       kNode,
       {"slot 774/255", "transform kind 2", "list kind 2 head 83E02200 823BECC8 r5 0", "flush"},
       0},
      // No scratch left: the list stays empty, the element is still drawn.
      {3,
       5,
       0,
       {"slot 774/255", "transform kind 2", "list kind 2 head 00000000 00000000 r5 0", "flush"},
       0},
      // Not resident: no slot, or a slot above the highest, or no buffer.
      {0, 0xFFFFFFFFu, kNode, {"slot 774/255"}, 9},
      {3, 17, kNode, {"slot 774/255"}, 9},
      {3, 6, kNode, {"slot 774/255"}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("mode {} slot {} node {:X}", c.mode, c.slot, c.node));
    calls.clear();
    slot = c.slot;
    node = c.node;
    put_u16(kElement + 8, 9);
    put_u32(kElement + 12, 0x1234);
    draw(c.mode);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(u16(kElement + 8), c.kind);
    // Kind 9 marks the refused draws, where the word at +12 must survive too; a completed draw
    // clears it.
    EXPECT_EQ(u32(kElement + 12), c.kind == 9 ? 0x1234u : 0u);
  }
}

constexpr uint32_t kSceneRig = 0x82E4EE80;

TEST_F(RigTest, SceneRigDrawsItsPiecesAndChoosesTheSampledPartByTheProduct) {
  struct Case {
    float a, b;
    uint32_t word;
  };
  // The product is cut to an integer and its unsigned remainder by 3 picks the word at 0x5A4 + 8 x
  // remainder, so 2 x 1 gives 0x5B4. A signed remainder of -1 would not select 0x5A4.
  const Case cases[] = {
      {2.5f, 3.0f, 0x5AC},   // 7.5 -> 7, 7 mod 3 = 1
      {3.0f, 3.0f, 0x5A4},   // 9
      {-1.0f, 1.0f, 0x5A4},  // -1 -> 0xFFFFFFFF, a multiple of 3
      {2.0f, 1.0f, 0x5B4},
  };
  std::vector<uint32_t> objects;
  fake(0x82619280, [&](PPCContext& c, uint8_t* b) {
    EXPECT_EQ(guest::load_u32(b, guest::r32(c.r1) + 100), 3u);
    objects.push_back(guest::r32(c.r3));
  });
  fake(0x8261A1A8, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r4), 3u);
    objects.push_back(guest::r32(c.r3));
  });
  // Fourteen words hold objects, but only one of 0x5A4, 0x5AC and 0x5B4 is drawn. The twelve left
  // and the one limb record make the 13 calls expected below.
  for (const uint32_t o : {0x004u, 0x1B4u, 0x1E4u, 0x294u, 0x304u, 0x324u, 0x394u, 0x444u, 0x474u,
                           0x4F4u, 0x5A4u, 0x5ACu, 0x5B4u, 0x634u})
    put_u32(kSceneRig + o, 0x83E10000 + o);
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} x {}", c.a, c.b));
    objects.clear();
    put_f32(kSceneRig + 0x5DC, c.a);
    put_f32(kSceneRig + 0x5E0, c.b);
    ctx.r3 = 0;  // not read
    ctx.r4 = 3;
    sub_8261B598(ctx, base);
    ASSERT_EQ(objects.size(), 13u);
    EXPECT_EQ(objects[0], 0x83E10004u);
    // The limb is passed as the address of its record inside the rig, not as a pointer loaded from
    // it. Its fake draws nothing, so its own four sub-objects are not counted.
    EXPECT_EQ(objects[1], kSceneRig + 0x050);
    EXPECT_EQ(objects[11], 0x83E10000 + c.word);
    EXPECT_EQ(objects[12], 0x83E10634u);
  }
}

TEST_F(RigTest, SceneRigDrawsOnlyWhenItsPartsAreBoundOrBindable) {
  constexpr uint32_t kParts = 0x82E4F5C0, kTable = 0x83E00000, kBound = 0x82500100;
  put_u32(kParts, kTable);
  // The question whether the parts are bound goes through their class table, at +4.
  put_u32(kTable + 4, kBound);
  uint32_t bound = 0, bind = 0;
  std::vector<std::string> calls;
  fake(kBound, [&](PPCContext& c, uint8_t*) {
    calls.push_back(fmt::format("bound {:08X}", guest::r32(c.r3)));
    c.r3 = bound;
  });
  fake(0x82619400, [&](PPCContext& c, uint8_t*) {
    calls.push_back(fmt::format("bind {:08X}", guest::r32(c.r3)));
    c.r3 = bind;
  });
  fake(0x8261B598, [&](PPCContext& c, uint8_t*) {
    calls.push_back(fmt::format("draw {:08X} mode {}", guest::r32(c.r3), guest::r32(c.r4)));
  });
  // Parts already bound skip the bind call, and a failed bind ends without a draw.
  for (const auto& [b, n, expected] :
       std::vector<std::tuple<uint32_t, uint32_t, std::vector<std::string>>>{
           {1, 0, {"bound 82E4F5C0", "draw 82E4EE80 mode 3"}},
           {0, 1, {"bound 82E4F5C0", "bind 82E4F5C0", "draw 82E4EE80 mode 3"}},
           {0, 0, {"bound 82E4F5C0", "bind 82E4F5C0"}},
       }) {
    calls.clear();
    bound = b;
    bind = n;
    // The mode comes in as the first argument and must reach the draw as its second.
    ctx.r3 = 3;
    sub_8261BAB0(ctx, base);
    EXPECT_EQ(calls, expected) << b << " " << n;
  }
}

}  // namespace
}  // namespace velra::test
