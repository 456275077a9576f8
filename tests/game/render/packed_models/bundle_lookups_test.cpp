// Lookups over a model bundle: resources by type code, the resolvers, part
// lookup, the root count of a node hierarchy and the model-library check.
#include "packed_bundle_test.h"

namespace velra::test {
namespace {

using namespace game::packed_models;

// Each test writes a small bundle into guest memory, calls one routine by its address and compares
// the returned address or count with the record it placed. The lookups that read a tagged block
// first put it through sub_827462D8 and assert the answer 1, since the later call works on a
// prepared block. The library check does that preparation itself, so its tests also ask which
// blocks were prepared, which shows how far it got before it failed.
class BundleLookupsTest : public PackedBundleTest {
 protected:
  // Resource k's record at kBundle + 0x2000 + 0x100 k.
  static uint32_t record(uint32_t k) { return kBundle + 0x2000 + 0x100 * k; }
  // The loop starts at 1, so no record address is set here for resource 0. The fixed 3 and 5 are
  // the directory starts that the resolver test counts from.
  void put_resources(const std::vector<uint32_t>& codes) {
    put_directory(codes, 3, 4, 5);
    for (uint32_t k = 1; k < codes.size(); ++k) set_resource(k, record(k));
  }
};

TEST_F(BundleLookupsTest, TypeSearchReturnsTheFirstListedResourceFromIndexThree) {
  struct Case {
    std::vector<uint32_t> codes;
    uint32_t code;
    uint32_t expected;  // record(k), or 0
  } cases[] = {
      {{0, 2, 3}, 2, 0},                       // three resources: never a match
      {{0, 2, 3, 16}, 16, record(3)},          //
      {{0, 16, 16, 7, 16}, 16, record(4)},     // 1 and 2 are not searched
      {{0, 2, 3, 18, 16, 16}, 16, record(4)},  // the lower index wins
      {{0, 2, 3, 18, 7}, 16, 0},               // not listed
  };
  // In the fourth row indexes 4 and 5 both hold code 16, and the answer must be record(4).
  for (const auto& c : cases) {
    put_resources(c.codes);
    EXPECT_EQ(call(sub_82757A30, kModel, c.code), c.expected) << c.codes.size();
  }
}

TEST_F(BundleLookupsTest, ResolversOffsetTheirNumberFromTheDirectory) {
  // Resources 3 to 7 share one code, so only position can decide: texture 2 is 3 + 2 = 5, the same
  // record as index buffer 0.
  put_resources({0, 2, 3, 1, 1, 1, 1, 1});
  EXPECT_EQ(call(sub_82757650, kModel, 0), record(3));  // textures from 3
  EXPECT_EQ(call(sub_82757650, kModel, 2), record(5));
  EXPECT_EQ(call(sub_82757680, kModel, 0), record(5));  // index buffers from 5
  EXPECT_EQ(call(sub_82757680, kModel, 1), record(6));
}

TEST_F(BundleLookupsTest, PartLookupTestsTheNumberAgainstThePartCount) {
  put_resources({0, 2, 3});
  const uint32_t block = record(1);
  put_block(block, "MODLBLK", {0x200, 0x300});
  ASSERT_EQ(call(sub_827462D8, block, kTagModelBlock), 1u);
  EXPECT_EQ(call(sub_827589B8, kCell, 0), block + 0x200);
  EXPECT_EQ(call(sub_827589B8, kCell, 1), block + 0x300);
  EXPECT_EQ(call(sub_827589B8, kCell, 2), 0u);  // the count itself
  // The number must be compared as unsigned: read as -1 it would pass a signed test against the
  // count of 2.
  EXPECT_EQ(call(sub_827589B8, kCell, 0xFFFFFFFF), 0u);
}

TEST_F(BundleLookupsTest, RootCountIsTheIndexOfTheFirstNodeWithAParent) {
  constexpr uint32_t kHierarchy = 0x40200000;
  struct Case {
    std::vector<uint16_t> parents;
    uint32_t roots;
  } cases[] = {{{}, 0},
               {{0}, 0},
               {{0xFFFF, 0xFFFF, 0xFFFF}, 3},
               {{0xFFFF, 0xFFFF, 0, 1}, 2},
               {{0xFFFF, 0, 0xFFFF}, 1}};
  // A parent of 0xFFFF marks a root. The last row has roots at 0 and 2 but gives 1, because
  // counting ends at node 1.
  for (const auto& c : cases) {
    std::vector<uint32_t> entries;
    for (size_t i = 0; i < c.parents.size(); ++i) {
      const uint32_t node = 0x100 + 0x60 * static_cast<uint32_t>(i);
      entries.push_back(node);
      put_u16(kHierarchy + node + 66, c.parents[i]);
    }
    put_block(kHierarchy, "NOD", entries);
    ASSERT_EQ(call(sub_827462D8, kHierarchy, kTagNodeHierarchy), 1u);
    EXPECT_EQ(call(sub_827575F8, kHierarchy), c.roots) << c.parents.size();
  }
}

class ModelLibraryCheckTest : public PackedBundleTest {
 protected:
  static constexpr uint32_t kData = 0x40300000;
  static constexpr uint32_t kFirst = kData + 0x400;
  static constexpr uint32_t kSecond = kData + 0x800;
  // The entries are offsets from kData, so 0x400 and 0x800 name kFirst and kSecond. Both
  // sub-blocks are written even when the table leaves one out.
  void put_data(std::vector<uint32_t> entries, uint32_t word24 = 2,
                const char* first_tag = "LIBFRST") {
    put_block(kData, "LIBDATA", entries);
    put_u32(kData + 24, word24);
    put_block(kFirst, first_tag, {});
    put_block(kSecond, "LIBSCND", {});
  }
};

TEST_F(ModelLibraryCheckTest, PassesAndPreparesBothSubBlocks) {
  put_data({0x400, 0x800});
  EXPECT_EQ(call(sub_8275E3D0, kData), 1u);
  EXPECT_TRUE(prepared(kData));
  EXPECT_TRUE(prepared(kFirst));
  EXPECT_TRUE(prepared(kSecond));
}

// Word +24 still says 2 here, so that test passes and the missing second entry is what fails.
// Preparation already done is not undone.
TEST_F(ModelLibraryCheckTest, OneTableEntryFailsWithTheBlockAndItsFirstSubBlockPrepared) {
  put_data({0x400});
  EXPECT_EQ(call(sub_8275E3D0, kData), 0u);
  EXPECT_TRUE(prepared(kData));
  EXPECT_TRUE(prepared(kFirst));
  EXPECT_FALSE(prepared(kSecond));
}

TEST_F(ModelLibraryCheckTest, StopsAtTheFirstFailure) {
  EXPECT_EQ(call(sub_8275E3D0, 0), 0u);

  // The block's own preparation comes before the test of word +24, so it stays prepared after this
  // failure.
  put_data({0x400, 0x800}, 1);  // word +24 below 2
  EXPECT_EQ(call(sub_8275E3D0, kData), 0u);
  EXPECT_TRUE(prepared(kData));
  EXPECT_FALSE(prepared(kFirst));

  // The tag is a valid one in the wrong place: each position accepts just its own tag.
  put_data({0x400, 0x800}, 2, "LIBSCND");  // first sub-block's tag differs
  EXPECT_EQ(call(sub_8275E3D0, kData), 0u);
  EXPECT_FALSE(prepared(kFirst));
  EXPECT_FALSE(prepared(kSecond));

  put_data({});  // no entry 0
  EXPECT_EQ(call(sub_8275E3D0, kData), 0u);

  put_data({0x400, 0x800});
  put_bytes(kData, "OTHER___", 8);  // the block's own tag differs
  EXPECT_EQ(call(sub_8275E3D0, kData), 0u);
  EXPECT_FALSE(prepared(kData));
}

}  // namespace
}  // namespace velra::test
