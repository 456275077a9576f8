// A model part following its chain: binding by x with the unsigned clamp to
// the last node, the deformation into the toggled write buffer (destination
// unlocked before source, write-back only when the last lock closes), the
// flip-only frame, and an empty slot or missing part left alone.
#include "chain_test.h"
#include "part_buffers_test.h"

namespace velra::test {
namespace {

using platform::d3d::CallLog;

class ChainSimMeshTest : public ChainSimFixture, public PartBufferRoadFixture {
 protected:
  static constexpr uint32_t kBinding = 0x83E40000;
  void SetUp() override {
    ChainSimFixture::SetUp();
    place_model();
    // Four nodes one unit apart along x (rest shape = current shape).
    set_params(1, 0, 1, 0, 1, 0);
    set_nodes({{0, 1, 0.5f, 1}, {1, 1, 0.5f, 1}, {2, 1, 0.5f, 1}, {3, 1, 0.5f, 1}});
  }
  void TearDown() override { PartBufferRoadFixture::TearDown(); }

  uint32_t bind(uint32_t part = 0) {
    ctx.r3 = kSim, ctx.r4 = part, ctx.r5 = 0x55, ctx.r6 = kBinding, ctx.r7 = kSlot;
    sub_825B1990(ctx, base);
    return guest::r32(ctx.r3);
  }
  void deform() {
    ctx.r3 = kSim;
    sub_825B2380(ctx, base);
  }
  void flip() {
    ctx.r3 = kSim;
    sub_825B2F08(ctx, base);
  }
  void identity_matrices() {
    for (uint32_t i = 0; i < 4; ++i) {
      for (uint32_t e = 0; e < 16; ++e) {
        put_f32(u32(kSim + 100) + 64 * i + 4 * e, e % 5 == 0 ? 1.0f : 0.0f);
      }
    }
  }
};

// k = trunc((x + 0.5) / 1): a value at or below -1 is negative and goes to
// the last node, not the first; one past the end goes there as well.
TEST_F(ChainSimMeshTest, BindingClampsTheNodeAsAnUnsignedNumber) {
  const std::vector<std::pair<float, uint32_t>> cases = {{0.0f, 0},  {1.2f, 1},  {2.6f, 3},
                                                         {10.0f, 3}, {-1.4f, 0}, {-1.6f, 3}};
  add_element(static_cast<uint32_t>(cases.size()));
  for (uint32_t j = 0; j < cases.size(); ++j) {
    put_f32(data(0, 0) + j * kStride, cases[j].first);
  }
  const uint32_t laid_out = bind();
  EXPECT_EQ(u32(kSim + 80), 0x55u);
  EXPECT_EQ(u32(kSim + 84), 0u);
  EXPECT_EQ(u32(kSim + 88), kSlot);
  EXPECT_EQ(u32(kSim + 92), kBinding);
  for (uint32_t j = 0; j < cases.size(); ++j) {
    EXPECT_EQ(u32(kBinding + 4 * j), cases[j].second) << cases[j].first;
    // The offset from the node's rest position, w = K4 - rest w.
    const uint32_t offset = kBinding + 32 + 16 * j;
    EXPECT_EQ(vec(offset), (Vec{cases[j].first - static_cast<float>(cases[j].second), 0, 0, -1}))
        << cases[j].first;
  }
  EXPECT_EQ(u32(kSim + 96), kBinding + 32);  // 24 bytes of indices, padded to 32
  EXPECT_EQ(u32(kSim + 100), kBinding + 32 + 16 * 6);
  EXPECT_EQ(laid_out, 32u + 16 * 6 + 64 * 4);
  // Reading the rest buffer changes nothing about it.
  EXPECT_EQ(protection(data(0, 0)), 0x402u);
  EXPECT_EQ(u32(header(0, 0)) & 0xF00, 0u);
}

// Every vertex lands at its node's position plus its offset turned by the
// node's matrix; the buffers alternate and the element is drawn from the one
// just written.
TEST_F(ChainSimMeshTest, DeformWritesTheToggledBufferAndFlipsTheToggle) {
  add_element(3);                                 // vertices on nodes 0, 1 and 2
  set_vertex(data(0, 0) + 16, {1.25f, 1, 0.5f});  // vertex 1 a quarter unit past node 1
  bind();
  identity_matrices();
  // Node 1 moved by (0, 2, 0) and turned a quarter about z.
  put_vec(node(1), {1, 3, 0.5f, 1});
  const uint32_t m1 = u32(kSim + 100) + 64;
  const Vec rows[4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (uint32_t r = 0; r < 4; ++r) put_vec(m1 + 16 * r, rows[r]);

  for (const uint32_t t : {0u, 1u}) {
    EXPECT_EQ(u32(kSim + 108), t);
    deform();
    const uint32_t written = data(0, 1 + t);
    EXPECT_EQ(u32(geometry(0) + 8), header(0, 1 + t));
    EXPECT_EQ(vertex(written), (std::array<float, 3>{0, 1, 0.5f}));           // node 0
    EXPECT_EQ(vertex(written + 16), (std::array<float, 3>{1, 3.25f, 0.5f}));  // turned offset
    EXPECT_EQ(vertex(written + 32), (std::array<float, 3>{2, 1, 0.5f}));      // node 2
    EXPECT_EQ(u32(written + 12), 0xABABABABu);  // the rest of a vertex is not written
    EXPECT_EQ(protection(written), 0x402u);
  }
  EXPECT_EQ(u32(kSim + 108), 0u);
}

// Source locked, destination locked; destination closed (and written back)
// before the source; a buffer that another lock holds open keeps its range.
TEST_F(ChainSimMeshTest, DestinationIsUnlockedBeforeSourceAndOnlyTheLastCloseWritesBack) {
  add_element(2);
  bind();
  identity_matrices();
  struct Case {
    uint32_t destination_locks;  // open before the deformation
    std::vector<std::vector<uint64_t>> write_backs;
  };
  const uint32_t source = data(0, 0), destination = data(0, 1);
  const Case cases[] = {
      {0,
       {{cached(destination) + 128, cached(destination) + 256},
        {cached(source), cached(source) + 128}}},
      {1, {{cached(source), cached(source) + 128}}},
  };
  for (const Case& c : cases) {
    CallLog().clear();
    put_u32(kSim + 108, 0);
    put_u32(header(0, 0), 0x1);
    put_u32(header(0, 0) + 20, 0x00000001);
    put_u32(header(0, 1), 0x1 | (c.destination_locks << 8));
    put_u32(header(0, 1) + 20, 0x00010002);
    deform();
    EXPECT_EQ(write_backs(), c.write_backs) << c.destination_locks;
    EXPECT_EQ(u32(header(0, 1)), 0x1 | (c.destination_locks << 8));
    EXPECT_EQ(u32(header(0, 1) + 20), c.destination_locks == 0 ? 0xFFFF0000u : 0x00010002u);
    EXPECT_EQ(u32(header(0, 0)), 0x1u);
    const auto locks = CallLog().records("Lock");
    ASSERT_EQ(locks.size(), 2u);
    EXPECT_EQ(locks[0].args[0], header(0, 0));
    EXPECT_EQ(locks[0].args[1], 0x10u);
    EXPECT_EQ(locks[1].args[0], header(0, 1));
    EXPECT_EQ(locks[1].args[1], 0x1000u);
  }
}

TEST_F(ChainSimMeshTest, FlipOnlyAlternatesTheDrawnBufferAndStopsTheNextFlip) {
  add_element(0);  // no vertices: still selected, locked and unlocked
  bind();
  flip();
  EXPECT_EQ(u32(kSim + 108), 1u);
  EXPECT_EQ(u32(kSim + 104), 1u);
  EXPECT_EQ(u32(geometry(0) + 8), header(0, 2));
  EXPECT_EQ(CallLog().records("Lock").back().args[0], header(0, 2));
  EXPECT_EQ(u32(header(0, 2)) & 0xF00, 0u);
  flip();
  EXPECT_EQ(u32(kSim + 108), 0u);
  EXPECT_EQ(u32(geometry(0) + 8), header(0, 1));
  // The deformation after a flip clears the mark instead of flipping.
  deform();
  EXPECT_EQ(u32(kSim + 108), 0u);
  EXPECT_EQ(u32(kSim + 104), 0u);
  EXPECT_EQ(u32(geometry(0) + 8), header(0, 1));
  deform();
  EXPECT_EQ(u32(kSim + 108), 1u);
}

TEST_F(ChainSimMeshTest, AnEmptySlotOrAMissingPartIsLeftAlone) {
  add_element(2);
  bind();
  struct Case {
    uint32_t slot, part;
  } cases[] = {{kSlot + 1, 0}, {kSlot, 1}};
  for (const Case& c : cases) {
    CallLog().clear();
    put_u32(kSim + 88, c.slot);
    put_u32(kSim + 84, c.part);
    put_u32(geometry(0) + 8, 0);
    deform();
    EXPECT_EQ(u32(kSim + 108), 0u) << c.slot << " " << c.part;
    EXPECT_EQ(u32(geometry(0) + 8), 0u);
    EXPECT_EQ(CallLog().size(), 0u);
    flip();
    EXPECT_EQ(u32(kSim + 108), 1u);  // the flip still flips, but touches no buffer
    EXPECT_EQ(CallLog().size(), 0u);
    put_u32(kSim + 108, 0);
  }
  // A missing part binds no vertex: only the node matrices are laid out.
  EXPECT_EQ(bind(1), 64u * 4);
  EXPECT_EQ(u32(kSim + 96), kBinding);
}

}  // namespace
}  // namespace velra::test
