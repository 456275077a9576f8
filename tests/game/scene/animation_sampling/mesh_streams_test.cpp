// The deformers' double-buffered vertex streams: swaps that flip the current
// copy, fills that write only the positions of the current copy, meshes that
// cannot be followed, and the wobble deformer's event gate.
#include "mesh_streams_test.h"

namespace velra::test {
namespace {

using namespace game::animation_sampling;
using platform::d3d::CallLog;

// Binds two deformer records, cloth and wobble, to the model in slot kSlot and runs their swaps.
// The records lie 0x100 apart, so both fit in fixture memory at once.
class MeshStreamsTest : public MeshStreamsFixture {
 protected:
  static constexpr uint32_t kCloth = 0x83E20000, kWobble = 0x83E20100;
  // a and b are mesh indices, and toggle (0 or 1) names the copy that is current. The word at +100
  // is cleared so that a swap setting it can be seen.
  void bind_cloth(uint32_t a, uint32_t b, uint32_t toggle) {
    put_u32(kCloth + 84, a), put_u32(kCloth + 88, b), put_u32(kCloth + 92, kSlot);
    put_u32(kCloth + 100, 0), put_u32(kCloth + 104, toggle);
  }
  // Same fields as for the cloth, but from +20 on, with the flag at +32 and the toggle at +36.
  void bind_wobble(uint32_t a, uint32_t b, uint32_t toggle) {
    put_u32(kWobble + 20, a), put_u32(kWobble + 24, b), put_u32(kWobble + 28, kSlot);
    put_u32(kWobble + 32, 0), put_u32(kWobble + 36, toggle);
  }
  void swap_cloth() {
    ctx.r3 = kCloth;
    sub_825A9DE0(ctx, base);
  }
  void swap_wobble() {
    ctx.r3 = kWobble;
    sub_825AAEB0(ctx, base);
  }
};

TEST_F(MeshStreamsTest, TwoSwapsReturnToTheFirstCopyAndEachSetsTheFlag) {
  add_mesh({3, 0});  // a part without vertices is still selected and locked
  add_mesh({2});
  bind_cloth(0, 1, 0);
  swap_cloth();
  EXPECT_EQ(u32(kCloth + 104), 1u);
  EXPECT_EQ(u32(kCloth + 100), 1u);
  // Each stream owns three directory entries: base, copy 0, copy 1. With kFirst = 2, stream 1 has
  // entries 5, 6 and 7, so after this swap its record must name the header of entry 7.
  for (uint32_t n = 0; n < 3; ++n) EXPECT_EQ(u32(stream(n) + 8), header(n, 1)) << n;
  EXPECT_EQ(CallLog().records("Lock").size(), 3u);
  EXPECT_EQ(CallLog().records("Unlock").size(), 3u);
  EXPECT_EQ(protection(data(0, 1)), 0x402u);
  // Cleared by hand, since otherwise the 1 left by the first swap would hide a second swap that
  // sets nothing.
  put_u32(kCloth + 100, 0);
  swap_cloth();
  EXPECT_EQ(u32(kCloth + 104), 0u);
  EXPECT_EQ(u32(kCloth + 100), 1u);
  for (uint32_t n = 0; n < 3; ++n) EXPECT_EQ(u32(stream(n) + 8), header(n, 0)) << n;
}

TEST_F(MeshStreamsTest, AFillWritesOnlyThePositionsOfTheCurrentCopy) {
  add_mesh({1});
  add_mesh({3});  // stream 1: number n = 3
  const auto base_bytes = bytes(data(1, -1), 3 * 16);
  for (const uint32_t toggle : {0u, 1u}) {
    bind_wobble(0xFFFFFFFFu, 1, toggle);  // mesh A skipped
    // Both copies are refilled on each pass, before the snapshot of the other copy, so the bytes
    // 0xAB mark whatever the fill leaves alone.
    guest::fill_guest(base, data(1, 0), 0xAB, 3 * 16);
    guest::fill_guest(base, data(1, 1), 0xAB, 3 * 16);
    const auto untouched = bytes(data(1, 1 - toggle), 3 * 16);
    ctx.r3 = kWobble;
    // The offsets (1, 2, 3) differ per axis, so swapped lanes would show. Base vertex 2 of stream
    // 1 is (102, 4, -2) and must come out as (103, 6, 1), which also shows that the input is the
    // base buffer and not the 0xAB copy.
    fill_streams(ctx, base, kWobble, kWobblePolicy, [](const float in[3], float out[3]) {
      for (int k = 0; k < 3; ++k) out[k] = in[k] + static_cast<float>(k + 1);
    });
    // Entry first + n + toggle + 1 is written; its header names the copy.
    EXPECT_EQ(u32(stream(1) + 8), kBlock + u32(kBlock + 20 + 16 * (kFirst + 3 + toggle + 1)) + 12);
    for (uint32_t i = 0; i < 3; ++i) {
      const uint32_t v = data(1, static_cast<int>(toggle)) + 16 * i;
      const float f = static_cast<float>(i);
      EXPECT_EQ(position(v), (std::array<float, 3>{101 + f, 2 * f + 2, 3 - f})) << i;
      EXPECT_EQ(u32(v + 12), 0xABABABABu) << "bytes 12 to 15 of vertex " << i;
    }
    EXPECT_EQ(bytes(data(1, 1 - toggle), 3 * 16), untouched);
    EXPECT_EQ(bytes(data(1, -1), 3 * 16), base_bytes);
    EXPECT_EQ(u32(kWobble + 36), toggle);
    EXPECT_EQ(protection(data(1, static_cast<int>(toggle))), 0x402u);
    EXPECT_EQ(u32(stream(0) + 8), 0u);  // mesh A was not visited
  }
}

TEST_F(MeshStreamsTest, AMeshThatCannotBeFollowedHasNoParts) {
  add_mesh({2});
  struct Case {
    // Only mesh 0 exists, so index 1 is the first one past the object table and 7 is far beyond
    // it. The last case has a valid index, but its slot holds no handle.
    uint32_t mesh_a, mesh_b;
    bool model;
  } cases[] = {{1, 0xFFFFFFFFu, true}, {7, 1, true}, {0, 0, false}};
  for (const Case& c : cases) {
    CallLog().clear();
    put_u32(kLoadedModelTable + 4 * kSlot, c.model ? kHandle : 0);
    bind_cloth(c.mesh_a, c.mesh_b, 0);
    swap_cloth();
    // The toggle flips even when no part is reached.
    EXPECT_EQ(u32(kCloth + 104), 1u);
    EXPECT_TRUE(CallLog().records("Lock").empty());
    fill_streams(ctx, base, kCloth, kClothPolicy, [](const float*, float*) {});
    EXPECT_TRUE(CallLog().records("Lock").empty());
    EXPECT_EQ(u32(stream(0) + 8), 0u);
  }
}

TEST_F(MeshStreamsTest, TheWobbleSwapRunsOnlyWhileEventZeroIsActive) {
  add_mesh({2});
  struct Case {
    uint32_t active, event;
    // Event number 0 alone is not enough: the active word must be set as well.
    bool runs;
  } cases[] = {{0, 0, false}, {1, 3, false}, {1, 0, true}};
  for (const Case& c : cases) {
    set_event(c.active, c.event);
    bind_wobble(0, 0xFFFFFFFFu, 0);
    // Reset on each pass, so a header found here afterwards comes from this swap.
    put_u32(stream(0) + 8, 0);
    swap_wobble();
    EXPECT_EQ(u32(kWobble + 36), c.runs ? 1u : 0u);
    EXPECT_EQ(u32(kWobble + 32), c.runs ? 1u : 0u);
    EXPECT_EQ(u32(stream(0) + 8), c.runs ? header(0, 1) : 0u);
  }
}

}  // namespace
}  // namespace velra::test
