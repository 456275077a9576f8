// The layout walk: child order and selection, skipped and unknown kinds,
// the composed and absolute frames, and the child index rule.
#include <initializer_list>

#include "draw_list_fixture.h"

namespace velra::test {
namespace {

using namespace velra::game::drawing_2d;

constexpr uint32_t kGroupArray = 0x83E00000;   // group 1
// Element addresses are 0x40 apart, so a helper may write fields only below +0x40. Child tables
// use the same stride, which holds at most 16 four-byte references per container.
constexpr uint32_t kElements = 0x83E01000;     // 0x40 per element
constexpr uint32_t kChildTables = 0x83E08000;  // 0x40 per container
constexpr uint32_t kProbe = 0x82A79604;
constexpr uint32_t kSave = 0x83E0F000;

// What the frame held at the moment of one callback. It has to be copied there, because the walk
// changes the frame again before it returns.
struct Visit {
  uint32_t argument;
  float x, alpha;
  bool operator==(const Visit&) const = default;
};

// Tests build a tree in guest memory by element index, then walk it. Only callback elements leave
// a trace in `visits`, so the expected lists show which leaves were reached and in what order.
class LayoutWalkTest : public Draw2DListFixture {
 protected:
  std::vector<Visit> visits;

  void SetUp() override {
    Draw2DListFixture::SetUp();
    put_u32(kUiLayoutTable + 4, kGroupArray);
    fake(kProbe, [this](PPCContext& c, uint8_t* b) {
      const auto& frame = layout_frame(b);
      visits.push_back({guest::r32(c.r3), frame.x.get(), frame.alpha_factor.get()});
    });
  }
  // A reference holds the group in its high half and the index in its low half: element 5 of group
  // 1 is 0x00010005.
  static uint32_t ref(uint32_t i) { return 0x00010000 | i; }
  // Registers element i in the group array, which must happen before a walk can resolve its
  // reference. Nothing is cleared, so fields a helper does not write keep their earlier values
  // within a test.
  uint32_t at(uint32_t i) {
    put_u32(kGroupArray + 4 * i, kElements + 0x40 * i);
    return kElements + 0x40 * i;
  }
  // Element i: a callback element reporting `argument`.
  void probe(uint32_t i, uint32_t argument) {
    const uint32_t e = at(i);
    put_u16(e + 2, 0x401);
    put_u32(e + 4, kProbe);
    put_u32(e + 8, argument);
  }
  void plain(uint32_t i, uint16_t kind) { put_u16(at(i) + 2, kind); }
  // Writes a container with unit scales and full alpha. Flag 0x20 lets the walk enter it. Offset
  // 23 is left alone, so a test needing that byte sets it through the returned address.
  uint32_t box(uint32_t i, uint16_t kind, std::initializer_list<uint32_t> children,
               uint8_t flags = 0x20) {
    const uint32_t e = at(i);
    put_u16(e + 2, kind);
    put_f32(e + 28, 1.0f);
    put_f32(e + 32, 1.0f);
    put_u8(e + 21, 128);
    // Alpha is in 128ths: 128 is 1.0, 64 is 0.5.
    put_u8(e + 22, 128);
    put_u8(e + 26, static_cast<uint8_t>(children.size()));
    put_u8(e + 27, flags);
    const uint32_t table = kChildTables + 0x40 * i;
    put_u32(e + 36, table);
    uint32_t k = 0;
    for (uint32_t child : children) put_u32(table + 4 * k++, ref(child));
    return e;
  }
  std::vector<uint32_t> walk(uint32_t root) {
    visits.clear();
    ctx.r3 = ref(root);
    sub_824E40C0(ctx, base);
    std::vector<uint32_t> out;
    for (const Visit& v : visits) out.push_back(v.argument);
    return out;
  }
};

TEST_F(LayoutWalkTest, ChildrenInOrderThenTheParentsNextSibling) {
  for (uint32_t i = 0; i < 4; ++i) probe(10 + i, i);
  box(1, 0x201, {10, 11, 12});
  plain(5, 0x104);               // draws nothing
  plain(6, 0x050);               // no handling at all: passed over
  box(7, 0x201, {14, 2}, 0x00);  // not enterable: its children are skipped
  probe(14, 99);
  box(2, 0x201, {14});
  // Element 7 leads to the probe reporting 99 both directly and through container 2, so entering
  // it would add 99 to the list. Element 13 then proves that the walk goes on after a skipped
  // container.
  box(0, 0x201, {1, 5, 6, 7, 13});
  EXPECT_EQ(walk(0), (std::vector<uint32_t>{0, 1, 2, 3}));
  EXPECT_EQ(u32(0x833EE6E4), 0u);  // element stack empty again
}

TEST_F(LayoutWalkTest, SelectContainersShowTheChildTheirRuleNames) {
  std::initializer_list<uint32_t> nine = {10, 11, 12, 13, 14, 15, 16, 17, 18};
  for (uint32_t i = 0; i < 9; ++i) probe(10 + i, i);
  put_u32(0x82E95C64, kSave);
  put_u8(kSave + 4, 13);
  box(0, 0x202, nine);
  EXPECT_EQ(walk(0), (std::vector<uint32_t>{4}));
  put_u32(0x82E95C64, 0);
  EXPECT_EQ(walk(0), (std::vector<uint32_t>{0}));

  put_u8(box(0, 0x206, nine) + 23, 5);
  EXPECT_EQ(walk(0), (std::vector<uint32_t>{5}));
  put_u8(box(0, 0x206, {10, 11, 12}) + 23, 9);  // names no child: nothing drawn
  EXPECT_EQ(walk(0), (std::vector<uint32_t>{}));

  // As a plain index 3 would be past the two children, yet child 1 is the one shown.
  put_u32(0x834A3250, 3);
  box(0, 0x203, {10, 11});
  EXPECT_EQ(walk(0), (std::vector<uint32_t>{1}));
  // Containers without a next-child rule end after their first child.
  for (uint16_t kind : {0x204, 0x205, 0x200, 0x2FF, 0x600}) {
    box(0, kind, {10, 11, 12});
    EXPECT_EQ(walk(0), (std::vector<uint32_t>{0})) << kind;
  }
}

TEST_F(LayoutWalkTest, ComposedModeMultipliesAlphaAndRestoresTheFrame) {
  put_u8(0x82E71A9C, 1);
  auto& frame = layout_frame(base);
  frame.alpha_factor = 0.5f;
  frame.x = 40.0f;
  frame.width = 200.0f;
  // 240 is x 40 plus width 200. Any other value would fail the byte comparison below, since the
  // recomputed edge would differ from the saved one.
  frame.right = 240.0f;  // the edges are recomputed on the way out
  probe(10, 1);
  probe(11, 2);
  put_u8(box(1, 0x201, {10}) + 22, 64);     // a2 = 0.5
  put_u8(box(0, 0x201, {1, 11}) + 22, 32);  // a1 = 0.25
  put_f32(kElements + 4, 8.0f);             // the outer container at x + 8
  const auto before = bytes(kUiLayoutFrame, 48);
  walk(0);
  // The first probe sees 0.5 x 0.25 x 0.5 = 0.0625. The second, a sibling of the inner container,
  // sees 0.5 x 0.25 = 0.125, so the inner factor is undone before the walk moves on.
  EXPECT_EQ(visits, (std::vector<Visit>{{1, 48.0f, 0.0625f}, {2, 48.0f, 0.125f}}));
  EXPECT_EQ(bytes(kUiLayoutFrame, 48), before);
}

TEST_F(LayoutWalkTest, AbsoluteModePlacesTheFrameAtTheContainer) {
  // With x 320 and width 100, 0x40 moves the frame back by half the width to 270 and 0x80 by the
  // full width to 220.
  struct Case {
    uint8_t anchor;
    float want_x;
  } cases[] = {{0x40, 270.0f}, {0x80, 220.0f}, {0x00, 320.0f}};
  probe(10, 1);
  for (const Case& k : cases) {
    const uint32_t e = box(0, 0x201, {10});
    put_f32(e + 4, 320.0f);
    put_f32(e + 12, 100.0f);
    put_u8(e + 20, 6);
    put_u8(e + 24, k.anchor);
    put_u8(e + 25, 0x33);
    walk(0);
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].x, k.want_x) << int{k.anchor};
    EXPECT_EQ(visits[0].alpha, 1.0f);  // 128 x 1/128, not multiplied
    EXPECT_EQ(layout_frame(base).layer, 6);
    EXPECT_EQ(layout_frame(base).anchor, 0x33);  // the children's anchor stays
  }
}

TEST_F(LayoutWalkTest, ComposedPlacementFollowsTheReferenceAndPivotBits) {
  struct Case {
    uint8_t anchor;
    float want_x;
  } cases[] = {
      {0x00, 110.0f},  // origin + x
      {0x04, 210.0f},  // origin + width x 0.5 + x
      {0x08, 290.0f},  // right edge - x
      {0x0C, 100.0f},  // origin, the element's x ignored
      {0x44, 190.0f},  // centred, then minus half its width
      {0x88, 250.0f},  // right edge - x - width
  };
  const uint32_t e = box(0, 0x201, {});
  put_f32(e + 4, 10.0f);
  put_f32(e + 12, 40.0f);
  for (const Case& k : cases) {
    // Placement overwrites the frame, so its origin and width are set again for each case. The
    // right edge is not: 0x08 needs 300 - 10 = 290, which comes from x + width and not from the
    // edge the previous case left.
    auto& frame = layout_frame(base);
    frame.x = 100.0f;
    frame.width = 200.0f;
    put_u8(e + 24, k.anchor);
    ctx.r3 = e;
    sub_824DD600(ctx, base);
    EXPECT_EQ(frame.x.get(), k.want_x) << int{k.anchor};
    EXPECT_EQ(frame.right.get(), k.want_x + 40.0f);
  }
}

TEST_F(LayoutWalkTest, ChildIndexRuleAndEffectiveLayerOffset) {
  // A current index of -1 asks for the first child. An answer equal to the child count, 7 here,
  // means that no child is left. Kind 0x206 starts at the index in byte 23 and ends after it.
  struct Case {
    uint16_t kind;
    int32_t current;
    uint32_t want;
  } cases[] = {{0x201, -1, 0}, {0x201, 4, 5}, {0x206, -1, 2}, {0x206, 2, 7},
               {0x204, -1, 0}, {0x204, 0, 7}, {0x203, 0, 7}};
  for (const Case& k : cases) {
    const uint32_t e = at(0);
    put_u16(e + 2, k.kind);
    put_u8(e + 23, 2);
    put_u8(e + 26, 7);
    ctx.r3 = e;
    ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(k.current));
    // Sign-extended to the full register, so -1 arrives as a negative number in 64 bits too.
    sub_824E44C0(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), k.want) << k.kind << " " << k.current;
  }
  auto& frame = layout_frame(base);
  frame.layer = 200;
  sub_824DCD70(ctx, base);
  EXPECT_EQ(ctx.r3, 200u);
  // A block that keeps the items' own layers reports offset 0, although its layer field still
  // holds 200.
  frame.own_layers = 1;
  sub_824DCD70(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

}  // namespace
}  // namespace velra::test
