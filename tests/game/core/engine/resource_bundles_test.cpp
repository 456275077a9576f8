// Packed resource bundle registration over a small fixture bundle.
#include "shader_state_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kBundle = 0x40010000;

class ResourceBundleTest : public ShaderStateTest {
 protected:
  // Entries start at +16; resource headers at area offset 0x100 + 0x40 i.
  void make(std::initializer_list<uint32_t> tags) {
    put_u32(kBundle, 0x58505232);
    put_u32(kBundle + 4, 0x1000 - 12);  // data area at kBundle + 0x1000
    put_u32(kBundle + 8, 0x2000);
    put_u32(kBundle + 12, static_cast<uint32_t>(tags.size()));
    uint32_t i = 0;
    for (uint32_t tag : tags) {
      const uint32_t entry = kBundle + 16 + 16 * i;
      put_u32(entry, tag);
      put_u32(entry + 4, 0x100 + 0x40 * i);
      put_u32(entry + 12, 0x800 + 0x10 * i);
      put_u32(kBundle + 12 + 0x100 + 0x40 * i, 3);         // a texture header
      put_u32(kBundle + 12 + 0x100 + 0x40 * i + 32, 0x5);  // fetch word 1: format 5, base 0
      ++i;
    }
  }
  uint32_t run() {
    ctx.r3 = kBundle;
    call(sub_82744398);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(ResourceBundleTest, EmptyBundleOnlyProtects) {
  make({});
  EXPECT_EQ(run(), 1u);
  EXPECT_EQ(d3d::CallLog().size(), 0u);
}

TEST_F(ResourceBundleTest, TexturesAreRebasedAndNamesBecomeAddresses) {
  make({0x54583244, 0x54583344, 0x5458434D, 0x55534552});
  EXPECT_EQ(run(), 1u);
  EXPECT_EQ(calls("XGOffsetBaseTextureAddress"), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(u32(kBundle + 12 + 0x100 + 0x40 * i + 32), (kBundle + 0x1000) | 5u) << i;
  }
  EXPECT_EQ(u32(kBundle + 12 + 0x100 + 0x40 * 3 + 32), 5u);  // USER untouched
  EXPECT_EQ(u32(kBundle + 16 + 48 + 12), kBundle + 12 + 0x830);
}

TEST_F(ResourceBundleTest, UnknownTagGivesZeroButEarlierEntriesAreRegistered) {
  make({0x54583244, 0x54583245, 0x54583444});  // "TX2D" + 1 and + 0x200 are not known
  EXPECT_EQ(run(), 0u);
  EXPECT_EQ(calls("XGOffsetBaseTextureAddress"), 1u);
  EXPECT_EQ(u32(kBundle + 16 + 32 + 12), kBundle + 12 + 0x820);
}

}  // namespace
}  // namespace velra::test
