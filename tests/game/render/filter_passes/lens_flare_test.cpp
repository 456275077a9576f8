// The lens flare pass: sprite placement on the flare axis, their size and
// alpha, the matrix upload, and the sampler states it sets and restores.
#include "filter_passes_test.h"

namespace velra::test {
namespace {

// Plants a light position and a small sprite table, runs the flare pass and reads back the
// vertices it wrote and the sampler words it left in the device. A sprite's position places it on
// the line from the light through the screen centre, and its size and intensity give the quad's
// extent and alpha. The pass draws its visibility stage first, so sprite k is inline block 3 + k.
// Sampler states are set before the sprites and restored after them, which makes an early end
// visible in the fetch words.
constexpr uint32_t kSprites = 0x83284000;
constexpr uint32_t kSpriteTextures = 0x83285000;

class LensFlareTest : public FilterPassTest {
 protected:
  void SetUp() override {
    FilterPassTest::SetUp();
    put_u32(0x83DC8684, 640);     // display aspect 2
    put_f32(0x820BD90C, 0.5f);    // half-extent factor
    put_f32(0x821CB0B8, 0.0f);    // U0
    put_f32(0x821CE308, 1.0f);    // U1
    put_f32(0x82289470, 255.0f);  // colour divisor
    put_f32(0x82B97528, 1.0f);    // flare brightness
    put_f32(0x82E71AB4, 0.75f);   // 4:3 aspect word
    put_f32(0x834566F0, 0.5f);    // light x
    put_f32(0x834566DC, -0.25f);  // light y
    put_u32(0x834566E8, kSprites);
  }
  // Writes one 16-byte sprite record and sets the count to k + 1, so sprites must be added in
  // rising order.
  void sprite(uint32_t k, float position, float size, float intensity) {
    put_f32(kSprites + 16 * k, position);
    put_f32(kSprites + 16 * k + 4, size);
    put_u32(kSprites + 16 * k + 8, kSpriteTextures + 64 * k);
    put_f32(kSprites + 16 * k + 12, intensity);
    put_u32(0x834566E4, k + 1);
  }
  // Vertex v of sprite k (the visibility stage's three blocks come first).
  float vx(uint32_t k, uint32_t v, uint32_t field) {
    return f32(vertices_of(3 + k) + 24 * v + 4 * field);
  }
  uint32_t fetch_word(uint32_t sampler, uint32_t word) {
    return u32(kDevice + 1024 + 24 * sampler + 4 * word);
  }
  // Takes six bits of word 0: U addressing in the low three and V in the next three. Clamp is 2,
  // so clamp in both reads as 2 + 16 = 18.
  uint32_t addressing(uint32_t sampler) { return (fetch_word(sampler, 0) >> 10) & 0x3F; }
};

TEST_F(LensFlareTest, SpritesSitOnTheAxisFromTheLightThroughTheCentre) {
  sprite(0, 0.0f, 0.5f, 0.25f);
  sprite(1, 1.0f, 0.5f, 0.25f);
  sprite(2, 0.5f, 0.5f, 0.25f);
  sub_82543D48(ctx, base);
  ASSERT_EQ(count("BeginVertices"), 6u);
  struct Centre {
    float x, y;
  } centres[3] = {{0.5f, -0.25f}, {-0.5f, 0.25f}, {0.0f, 0.0f}};
  // Half-extents: 0.5 x 0.75 x 0.5 across, 0.5 x 2 x 0.5 up.
  for (uint32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(calls("BeginVertices")[3 + k].args[1], 13u);
    EXPECT_EQ(vx(k, 0, 0), centres[k].x - 0.1875f);
    EXPECT_EQ(vx(k, 0, 1), centres[k].y - 0.5f);
    EXPECT_EQ(vx(k, 1, 1), centres[k].y + 0.5f);
    EXPECT_EQ(vx(k, 2, 0), centres[k].x + 0.1875f);
    EXPECT_EQ(vx(k, 2, 3), 1.0f);
    EXPECT_EQ(vx(k, 1, 4), 1.0f);
    EXPECT_EQ(vx(k, 3, 4), 0.0f);
    // The alpha product is 0.25 * 1 * 255 = 63.75, cut to 63 = 0x3F above a white colour.
    EXPECT_EQ(u32(vertices_of(3 + k) + 20), 0x3FFFFFFFu) << "alpha 63 of 0.25 x 255";
  }
}

TEST_F(LensFlareTest, AlphaKeepsTheLowByteAndTheAspectBitPicksOne) {
  put_f32(0x82B97528, 300.7f);
  put_f32(0x82289470, 1.0f);
  sprite(0, 0.0f, 0.5f, 1.0f);
  // With this bit set the horizontal aspect is 1 in place of the planted 0.75, so the half-extent
  // grows from 0.1875 to 0.25.
  put_u32(0x834A3250, 1);
  sub_82543D48(ctx, base);
  EXPECT_EQ(u32(vertices_of(3) + 20), 0x2CFFFFFFu) << "300 modulo 256 = 44";
  EXPECT_EQ(vx(0, 0, 0), 0.5f - 0.25f) << "half-extent 0.5 x 1 x 0.5";
}

TEST_F(LensFlareTest, NoSpriteStillSetsAndRestoresItsStatesAndUploadsTheMatrices) {
  put_u32(0x834566E4, 0);
  put_u32(0x83984AD0, 1);  // set up already: the declaration word stays
  put_u32(0x83DC5D40 + 2748, 1);
  put_f32(0x83DC6200 + 4, 6.0f);
  put_u32(0x834566EC, 0x83286000);
  put_u32(0x83456708, 0x83286100);
  sub_82543D48(ctx, base);
  EXPECT_EQ(count("BeginVertices"), 3u) << "only the visibility stage";
  // Registers c21 to c24 must hold an identity matrix, one row per register.
  for (uint32_t r = 0; r < 4; ++r) {
    for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(vertex_constant(21 + r, c), r == c ? 1.0f : 0.0f);
  }
  EXPECT_EQ(vertex_constant(25, 1), 6.0f);
  EXPECT_EQ(u32(kDevice + 11536), 0x83286000u);
  EXPECT_EQ(addressing(0), 0u);
  EXPECT_EQ(addressing(1), 2u) << "V back to 0; U goes back through the context's setter";
  EXPECT_EQ((fetch_word(0, 3) >> 23) & 3, 1u);
  EXPECT_EQ((fetch_word(1, 3) >> 23) & 3, 1u);
}

TEST_F(LensFlareTest, RefusedVerticesEndThePassBeforeTheRestores) {
  sprite(0, 0.0f, 0.5f, 1.0f);
  sprite(1, 0.0f, 0.5f, 1.0f);
  // The refusal comes before the pass starts, yet the clamp states below are still set, so they do
  // not depend on a successful draw.
  refuse_vertices();
  sub_82543D48(ctx, base);
  EXPECT_EQ(addressing(0), 2u | (2u << 3)) << "clamp in U and V, not restored";
  EXPECT_EQ(addressing(1), 2u | (2u << 3));
}

TEST_F(LensFlareTest, FullSamplerChangeListAppliesNoSamplerState) {
  put_u32(0x834566E4, 0);
  context().tracking = 1;
  // A count of 84 is a full list. With tracking on, the setters then drop the state change itself
  // as well as its list entry, and the count stays put.
  put_u32(kRenderContext + 1184, 84);
  sub_82543D48(ctx, base);
  EXPECT_EQ(count("SetMagFilter"), 0u);
  EXPECT_EQ(count("SetMinFilter"), 0u);
  EXPECT_EQ((fetch_word(1, 3) >> 23) & 3, 0u) << "no mip filter written";
  EXPECT_EQ((fetch_word(1, 0) >> 10) & 0x3F, 0u) << "no addressing written";
  EXPECT_EQ(u32(kRenderContext + 1184), 84u);
}

}  // namespace
}  // namespace velra::test
