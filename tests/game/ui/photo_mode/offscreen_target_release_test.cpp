// The off-screen target destructor: the four owned and saved objects are
// released in order and cleared, the texture and the saved viewport stay,
// and an empty record calls no release.
#include <vector>

#include "game_test.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

constexpr uint32_t kRecord = 0x83C10C38 + 44;  // slot 1 of the item preview block
constexpr uint32_t kObjects = 0x83E30000;

class OffscreenTargetReleaseTest : public GameTest {
 protected:
  // A resource object holding `references` references.
  uint32_t object(uint32_t k, uint32_t references) {
    const uint32_t at = kObjects + 0x40 * k;
    put_u32(at + 4, references);
    return at;
  }
  std::vector<uint32_t> released() {
    std::vector<uint32_t> out;
    for (const auto& call : velra::platform::d3d::CallLog().records("Release"))
      out.push_back(static_cast<uint32_t>(call.args[0]));
    return out;
  }
  void destroy() {
    ctx.r3 = kRecord;
    sub_824F8EF8(ctx, base);
  }
};

TEST_F(OffscreenTargetReleaseTest, ReleasesSurfacesAndSavedTargetsButNotTheTexture) {
  // Rendering begun and never resolved: the saved targets are held as well.
  const uint32_t colour = object(0, 2), depth = object(1, 2), texture = object(2, 2);
  const uint32_t saved_colour = object(3, 3), saved_depth = object(4, 3);
  const uint32_t words[11] = {colour, depth, texture, saved_colour, saved_depth, 7,
                              9,      512,   256,     0x3F800000,   0x40000000};
  for (uint32_t i = 0; i < 11; ++i) put_u32(kRecord + 4 * i, words[i]);
  put_u32(kRecord + 44, 0xFEEDFACE);  // the next record's first word
  destroy();
  EXPECT_EQ(released(), (std::vector<uint32_t>{colour, depth, saved_colour, saved_depth}));
  for (uint32_t offset : {0u, 4u, 12u, 16u}) EXPECT_EQ(u32(kRecord + offset), 0u) << offset;
  EXPECT_EQ(u32(kRecord + 8), texture);
  EXPECT_EQ(u32(texture + 4), 2u) << "the texture keeps its references";
  for (uint32_t i = 5; i < 11; ++i) EXPECT_EQ(u32(kRecord + 4 * i), words[i]) << "viewport " << i;
  EXPECT_EQ(u32(saved_colour + 4), 2u);
  EXPECT_EQ(u32(kRecord + 44), 0xFEEDFACEu);
}

TEST_F(OffscreenTargetReleaseTest, EmptyOrPartlyFilledRecordsReleaseOnlyWhatTheyHold) {
  destroy();
  EXPECT_TRUE(released().empty()) << "an all-zero record calls no release";
  for (uint32_t i = 0; i < 11; ++i) EXPECT_EQ(u32(kRecord + 4 * i), 0u);

  const uint32_t depth = object(1, 2);
  put_u32(kRecord + 4, depth);
  destroy();
  EXPECT_EQ(released(), std::vector<uint32_t>{depth});
  EXPECT_EQ(u32(kRecord + 4), 0u);
}

}  // namespace
}  // namespace velra::test
