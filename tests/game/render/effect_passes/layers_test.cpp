// Layered drawing: the bounded draw list and its adders, the layered asset
// set, and the two passes (layer fractions, lag vectors, the list emptied).
#include <vector>

#include "effect_pass_test.h"
#include "render/effect_passes/layers.h"

namespace velra::test {
namespace {

namespace ly = game::effect_passes::layers;

// Fills the layered draw list through its adder and runs the two passes that consume it, with the
// draw routines replaced by fakes that count calls or copy shader constants. An add resolves the
// slot to an asset id and works out a sort key; a pass then looks up the layer count for that id,
// draws the layers and empties the list. The list, the parameter table, the point pairs and the
// lag vectors are shared guest memory, so a test must write its table entries before it adds or
// runs a pass.
constexpr uint32_t kPart = 0x83700000;
constexpr uint32_t kMatrix = 0x83700100;
constexpr uint32_t kMeshMethods = 0x822A7930;  // the mesh draw class's table in the image
constexpr uint32_t kDrawMethod = 0x82600000;

class LayersTest : public EffectPassTest {
 protected:
  void SetUp() override {
    EffectPassTest::SetUp();
    put_f32(0x82064494, 0.5f);  // lag gain
    put_f32(0x821CE3C0, 0.1f);  // lag decay
    put_f32(0x821CB190, 2.0f);  // default extent
    for (uint32_t i = 0; i < 4; ++i) {
      put_f32(kMatrix + 20 * i, 1.0f);
      put_f32(0x839BC210 + 20 * i, 1.0f);
    }
    put_u32(kMeshMethods + 8, kDrawMethod);
  }
  // Eight arguments travel in r3 to r10, as the PowerPC calling convention has it, and the ninth
  // in the stack slot at r1 + 80, which is written anew for each call. All entries share kPart:
  // the key is worked out during the add, so the next call may overwrite the depth.
  void add(uint32_t group, uint32_t point, uint32_t slot, float depth = 0.0f) {
    put_f32(kPart + 96 + 8, depth);
    ctx.r3 = group;
    ctx.r4 = 9;
    ctx.r5 = slot;
    ctx.r6 = point;
    ctx.r7 = kPart;
    ctx.r8 = 0xA;
    ctx.r9 = kMatrix;
    ctx.r10 = 0xB;
    put_u64(guest::r32(ctx.r1) + 80, 0);  // slot-select word 0
    sub_8253D120(ctx, base);
  }
  uint32_t count() const { return u32(ly::kEntryCount); }
  // A layer count for an asset id, in the first record of the normal table.
  void layers_for(uint32_t id, uint32_t n, float extent) {
    put_u32(ly::kParamTable, id);
    put_u32(ly::kParamTable + 4, n);
    put_f32(ly::kParamTable + 8, extent);
  }
};

TEST_F(LayersTest, TheHundredSixtyFirstEntryIsDropped) {
  put_u16(0x839473E4 + 20 * 3, 107);
  for (uint32_t i = 0; i < 160; ++i) add(1, 2, 3, float(i));
  EXPECT_EQ(count(), 160u);
  const auto& entry = guest::at<ly::LayerDrawEntry>(base, ly::entry_address(159));
  EXPECT_EQ(entry.group.get(), 1u);
  EXPECT_EQ(entry.point.get(), 2u);
  EXPECT_EQ(entry.record_index.get(), 9u);
  EXPECT_EQ(entry.part.get(), kPart);
  EXPECT_EQ(entry.word_a.get(), 0xAu);
  EXPECT_EQ(entry.word_b.get(), 0xBu);
  EXPECT_EQ(entry.asset_id.get(), 107u);
  // The second matrix has no depth term in this test, so w stays 1 and the 160 different depths
  // all give the same key.
  EXPECT_EQ(entry.sort_key.get(), 1.0f) << "the w of the point through both matrices";
  const auto storage = bytes(ly::kEntries, ly::kCapacity * ly::kEntrySize);
  // The bytes behind the array are kept as well, so that an add writing past the last entry would
  // show up and not just a wrong count.
  const auto after = bytes(ly::kEntries + ly::kCapacity * ly::kEntrySize, 304);
  add(1, 2, 3);
  EXPECT_EQ(count(), 160u);
  EXPECT_EQ(bytes(ly::kEntries, ly::kCapacity * ly::kEntrySize), storage);
  EXPECT_EQ(bytes(ly::kEntries + ly::kCapacity * ly::kEntrySize, 304), after);
}

TEST_F(LayersTest, LayeredAssetSet) {
  // Runs of ids are tested at both ends, with their neighbours in the other list. 0x10007 counts
  // as 7 because the upper half of the word is ignored.
  const uint32_t in[] = {7, 79, 80, 81, 82, 105, 106, 107, 108, 109, 294, 0x10007};
  const uint32_t out[] = {0, 78, 83, 104, 110, 295};
  for (uint32_t id : in) {
    ctx.r3 = id;
    sub_8253D070(ctx, base);
    EXPECT_EQ(ctx.r3, 1u) << id;
  }
  for (uint32_t id : out) {
    ctx.r3 = id;
    sub_8253D070(ctx, base);
    EXPECT_EQ(ctx.r3, 0u) << id;
  }
}

TEST_F(LayersTest, ComparatorsNeverAnswerEqual) {
  // Both records get the same key at offset 28, the place of the sort key in a list entry. On this
  // tie one comparator answers -1 and the other 1, so neither may be relied on to report equality.
  put_f32(0x83700400 + 28, 1.0f);
  put_f32(0x83700800 + 28, 1.0f);
  ctx.r3 = 0x83700400;
  ctx.r4 = 0x83700800;
  sub_8253B8B0(ctx, base);
  EXPECT_EQ(int32_t(ctx.r3), -1);
  ctx.r3 = 0x83700400;
  ctx.r4 = 0x83700800;
  sub_82538628(ctx, base);
  EXPECT_EQ(int32_t(ctx.r3), 1);
}

TEST_F(LayersTest, RenderRootPassRunsLayersFromZeroToNMinusOneOverN) {
  put_u16(0x839473E4 + 20 * 3, 47);
  layers_for(47, 4, 8.0f);
  // This is row 2, column 3 of the second matrix, which adds the depth to w: depths 1 and 5 become
  // keys 2 and 6.
  put_f32(0x839BC210 + 44, 1.0f);  // the key is the depth + 1
  add(0, 1, 3, 1.0f);
  add(0, 1, 3, 5.0f);
  // Point pair of group 0, point 1: A - B along +x.
  put_f32(ly::kPointPairs + 32 * 1, 2.0f);
  std::vector<std::array<float, 3>> layers;
  fake(kDrawMethod, [&](PPCContext& c, uint8_t*) {
    layers.push_back({f32(kDevice + 1792 + 16 * 200), f32(kDevice + 1792 + 16 * 201 + 12),
                      f32(kDevice + 5888 + 16 * 29)});
    c.r3 = 0;
  });
  sub_8253C5A8(ctx, base);
  ASSERT_EQ(layers.size(), 8u);
  // The lag vector after the first entry: 0.5 along x, then shortened by 0.1.
  const float lag = 0.4f;
  // Four layers give t = 0, 0.25, 0.5 and 0.75, so t stops short of 1. For j = 2 the expected
  // values are 0.5 x 8 = 4, 0.25 x 0.4 = 0.1 and 1 - 0.5 = 0.5.
  for (uint32_t j = 0; j < 4; ++j) {
    const float t = float(j) / 4.0f;
    EXPECT_FLOAT_EQ(layers[j][0], t * 8.0f) << j;
    EXPECT_FLOAT_EQ(layers[j][1], t * t * lag) << j;
    EXPECT_FLOAT_EQ(layers[j][2], 1.0f - t) << j;
  }
  // The second entry uses the same point: 0.4 + 0.5 - 0.1 = 0.8. An update per layer would have
  // reached 3.2 after eight draws.
  EXPECT_FLOAT_EQ(f32(ly::kLagVectors + 16), 0.8f) << "updated once per entry";
  EXPECT_EQ(count(), 0u) << "the render root's pass empties the list";
  // Emptying the list resets its count but leaves the entry bytes, so the sorted order can still
  // be read here.
  EXPECT_EQ(f32(ly::kEntries + 28), 6.0f) << "sorted by key, largest first";
}

TEST_F(LayersTest, LayerCountZeroDrawsNothingButUpdatesTheLagVector) {
  put_u16(0x839473E4 + 20 * 3, 47);
  layers_for(47, 0, 8.0f);
  add(2, 5, 3);
  // Group 2, point 5 is index 2 x 32 + 5 = 69 in both arrays, with 32 bytes per pair and 16 per
  // lag vector. A difference of 1 gives the same 0.4 as the difference of 2 in the test above, so
  // its direction counts and not its length.
  put_f32(ly::kPointPairs + 32 * (2 * 32 + 5) + 4, 1.0f);
  int draws = 0;
  fake(kDrawMethod, [&](PPCContext& c, uint8_t*) {
    ++draws;
    c.r3 = 0;
  });
  sub_8253C5A8(ctx, base);
  EXPECT_EQ(draws, 0);
  EXPECT_FLOAT_EQ(f32(ly::kLagVectors + 16 * (2 * 32 + 5) + 4), 0.4f);
  EXPECT_EQ(u32(ly::kLayerCount), 0u);
}

TEST_F(LayersTest, EventTableIsUsedOnlyWhileAnEventFromTwoToSixIsActive) {
  const struct {
    uint32_t active, id, answer;
  } cases[] = {{1, 1, 0}, {1, 2, 1}, {1, 6, 1}, {1, 7, 0}, {0, 4, 0}, {5, 4, 1}};
  for (const auto& c : cases) {
    put_u32(0x834204BC, c.active);
    put_u32(0x833B7454, c.id);
    sub_8253B9E0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.answer) << c.active << " " << c.id;
  }
}

TEST_F(LayersTest, DispatcherPassResolvesTheFrameAndEmptiesTheListOnEveryPath) {
  put_u32(kRenderContext + 1268, 0x83710000);
  put_u32(kRenderContext + 1272, 0x83720000);
  put_u32(kRenderContext + 1276, 1);
  int draws = 0;
  fake(0x8248EB08, [&](PPCContext&, uint8_t*) { ++draws; });
  fake(0x8253B760, [&](PPCContext&, uint8_t*) {});

  // An entry is added before each of the three calls, since finding an empty list afterwards
  // proves nothing if it was empty before.
  add(0, 0, 0);
  sub_8253BB80(ctx, base);  // layered drawing not enabled
  EXPECT_EQ(count(), 0u);
  EXPECT_TRUE(calls("Resolve").empty());

  put_u32(ly::kLayerEnable, 1);
  put_u32(0x834204BC, 1);  // event 0 active
  add(0, 0, 0);
  sub_8253BB80(ctx, base);
  EXPECT_EQ(count(), 0u);
  EXPECT_TRUE(calls("Resolve").empty());

  put_u8(0x833B4C68, 1);  // the override lets it run
  put_u16(0x839473E4, 500);
  add(0, 0, 0);
  const auto before = clear_record();
  sub_8253BB80(ctx, base);
  EXPECT_EQ(count(), 0u);
  // The counter is not reset between the calls, so 20 also shows that the two earlier ones drew
  // nothing.
  EXPECT_EQ(draws, 20) << "an asset id in neither table draws 20 layers";
  EXPECT_EQ(clear_record(), before);
  const auto resolves = calls("Resolve");
  ASSERT_EQ(resolves.size(), 1u);
  EXPECT_EQ(resolves[0].args[3], 0x83720000u);
  const auto textures = calls("SetTexture");
  ASSERT_EQ(textures.size(), 1u);
  EXPECT_EQ(textures[0].args[1], 5u);
  const auto mags = calls("SetMagFilter");
  ASSERT_EQ(mags.size(), 2u);
  EXPECT_EQ(mags[0].args[2], 0u);
  EXPECT_EQ(mags[1].args[2], 1u);
}

}  // namespace
}  // namespace velra::test
