// Part routines of the rigs: each refreshes its channel before it reads the
// angle, builds its matrix in product order over the parent, poses its
// children under it and hands it back; the preset part follows the first
// character's preset byte.
#include <functional>
#include <string>

#include "rig_test.h"

namespace velra::test {
namespace {

using ls::RigAxis;

constexpr uint32_t kPart = 0x83E00000, kOut = 0x83E00800;
constexpr float kFresh = 0.6f;  // the angle the channel refresh writes

class RigPartsTest : public RigTest {
 protected:
  void SetUp() override {
    RigTest::SetUp();
    put_f32(ls::kOneFloat, 1.0f);
    fake(0x826196C0, [this](PPCContext& c, uint8_t* b) {
      channels.push_back(guest::r32(c.r3));
      guest::store_f32(b, guest::r32(c.r3) + 12, kFresh);
    });
  }
  std::vector<uint32_t> channels;
};

TEST_F(RigPartsTest, EachPartBuildsItsMatrixAndPosesItsChildren) {
  struct Child {
    uint32_t routine, record;
  };
  struct Case {
    const char* name;
    uint32_t routine, channel, matrix;
    std::vector<Child> children;
    std::function<Mat4(const Mat4&)> expected;
  };
  // Fixed fields of every record: a rotation angle at +0x20, offset vectors
  // at +0x10 and +0x20 (whose w must not show).
  const auto t = [](float x, float y, float z) { return ls::rig_translation(x, y, z); };
  // The leaf comes first: the later cases fake it as their children.
  const Case cases[] = {
      {"leaf",
       0x8261A608,
       0x20,
       0x30,
       {},
       [&](const Mat4& p) {
         return product({rotation(RigAxis::X, kFresh), t(1, 5, -2), p});
       }},
      {"long leaf",
       0x82619770,
       0x20,
       0x40,
       {},
       [&](const Mat4& p) {
         return product({rotation(RigAxis::X, kFresh), t(1, 5, -2), p});
       }},
      {"slide",
       0x82619A90,
       0x08,
       0xA0,
       {{0x82619770, 0x20}},
       [&](const Mat4& p) {
         return product({t(0, kFresh, 0), p});
       }},
      {"x hinge",
       0x825D3AA0,
       0x08,
       0x100,
       {{0x8261A608, 0x20}, {0x8261A608, 0x90}},
       [&](const Mat4& p) {
         return product({rotation(RigAxis::X, kFresh), p});
       }},
      {"z swing",
       0x825D3CD8,
       0x20,
       0xA0,
       {{0x8261A608, 0x30}},
       [&](const Mat4& p) {
         return product({rotation(RigAxis::Z, kFresh), t(1, 5, -2), p});
       }},
      {"two turns",
       0x82619D08,
       0x24,
       0x120,
       {{0x82619A90, 0x40}},
       [&](const Mat4& p) {
         return product(
             {rotation(RigAxis::Y, kFresh), rotation(RigAxis::X, -0.3f), t(1, 5, -2), p});
       }},
      {"fork",
       0x8261A298,
       0x20,
       0x120,
       {{0x82619770, 0x30}, {0x8261A608, 0xB0}},
       [&](const Mat4& p) {
         return product({rotation(RigAxis::X, kFresh), t(1, 5, -2), p});
       }},
      {"offset only",
       0x8261A928,
       0x30,
       0x50,
       {},
       [&](const Mat4& p) {
         return product({t(7, 8, 9), p});
       }},
  };
  const Mat4 parent = sample_parent();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    guest::fill_guest(base, kPart, 0, 0x200);
    put_vector(kPart + 0x10, 1, 5, -2, 99);
    put_f32(kPart + 0x20, -0.3f);  // the two-turn part's fixed angle
    if (c.routine == 0x8261A928) put_vector(kPart + 0x20, 7, 8, 9, 99);
    channels.clear();
    parts.clear();
    for (const Child& child : c.children) fake_part(child.routine);

    EXPECT_EQ(call_part(c.routine, kPart, parent, kOut), kOut);
    const Mat4 expected = c.expected(parent);
    EXPECT_EQ(channels, std::vector<uint32_t>{kPart + c.channel});
    expect_matrix(matrix(kPart + c.matrix), expected, "part matrix");
    expect_matrix(matrix(kOut), expected, "result buffer");
    ASSERT_EQ(parts.size(), c.children.size());
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i].routine, c.children[i].routine);
      EXPECT_EQ(parts[i].record, kPart + c.children[i].record);
      expect_matrix(parts[i].parent, expected, "child's parent");
    }
    // A second call with the same parent and angle gives the same matrix.
    call_part(c.routine, kPart, parent, kOut);
    expect_matrix(matrix(kPart + c.matrix), expected, "second call");
  }
}

// A limb of three real parts: every child is posed under the matrix its
// parent built in this call, not the one left in its record by the last.
TEST_F(RigPartsTest, LimbChildrenTakeTheirParentsNewMatrix) {
  constexpr uint32_t kSlide = kPart + 0x40, kLeaf = kSlide + 0x20;
  guest::fill_guest(base, kPart, 0, 0x200);
  put_vector(kPart + 0x10, 1, 5, -2, 99);
  put_f32(kPart + 0x20, -0.3f);
  put_vector(kLeaf + 0x10, 4, 0, 1, 99);
  const Mat4 stale = sample_parent();
  for (const uint32_t slot : {kPart + 0x120, kSlide + 0xA0, kLeaf + 0x40}) put_matrix(slot, stale);
  put_f32(ls::kOneFloat, 2.0f);  // the slide's w comes from the constant

  const Mat4 parent = product({ls::rig_translation(0, 0, 3), rotation(RigAxis::Z, 0.4f)});
  call_part(0x82619D08, kPart, parent, kOut);

  const auto t = [](float x, float y, float z) { return ls::rig_translation(x, y, z); };
  const Mat4 top =
      product({rotation(RigAxis::Y, kFresh), rotation(RigAxis::X, -0.3f), t(1, 5, -2), parent});
  Mat4 slide = t(0, kFresh, 0);
  slide.m[3][3] = 2.0f;
  const Mat4 middle = product({slide, top});
  const Mat4 leaf = product({rotation(RigAxis::X, kFresh), t(4, 0, 1), middle});
  expect_matrix(matrix(kPart + 0x120), top, "yaw-pitch part");
  expect_matrix(matrix(kSlide + 0xA0), middle, "slide part");
  expect_matrix(matrix(kLeaf + 0x40), leaf, "leaf part");
  EXPECT_EQ(channels, (std::vector<uint32_t>{kPart + 0x24, kSlide + 0x08, kLeaf + 0x20}));
}

TEST_F(RigPartsTest, ZeroAngleHingeAndSwingSitDirectlyOnTheParent) {
  fake(
      0x826196C0, +[](PPCContext&, uint8_t*) {});  // the channel keeps its angle 0
  fake_part(0x8261A608);
  const Mat4 parent = sample_parent();
  guest::fill_guest(base, kPart, 0, 0x200);
  call_part(0x825D3AA0, kPart, parent, kOut);
  expect_matrix(matrix(kPart + 0x100), parent, "x hinge");
  ASSERT_EQ(parts.size(), 2u);
  expect_matrix(parts[1].parent, parent, "second child");

  guest::fill_guest(base, kPart, 0, 0x200);
  put_vector(kPart + 0x10, 0, 5, 0, 42);
  call_part(0x825D3CD8, kPart, parent, kOut);
  expect_matrix(matrix(kPart + 0xA0), product({ls::rig_translation(0, 5, 0), parent}), "z swing");
}

TEST_F(RigPartsTest, PresetPartReadsThePresetTheCharacterByteSelects) {
  struct Case {
    uint8_t selector, offset;
    uint32_t vector;  // where the offset vector is loaded from
  };
  // Offsets 0 and 0x10 pick whole presets; an offset off the 16-byte grid
  // moves the angles but the vector load drops to the grid.
  const Case cases[] = {{0, 0x00, 0x10}, {7, 0x10, 0x20}, {255, 0x30, 0x40}, {3, 0x14, 0x20}};
  const Mat4 parent = sample_parent();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "selector " << int{c.selector});
    guest::fill_guest(base, kPart, 0, 0x100);
    for (uint32_t k = 0; k < 4; ++k) put_vector(kPart + 0x10 + 16 * k, 1.0f + k, 2, -3.0f * k, 9);
    for (uint32_t a = 0; a < 0x48; a += 4) put_f32(kPart + 0x50 + a, 0.05f * (a / 4 + 1));
    put_u8(ls::kPresetSelector, c.selector);
    put_u8(ls::kPresetOffsets + c.selector, c.offset);
    channels.clear();

    call_part(0x825D4010, kPart, parent, kOut);
    const float ax = guest::load_f32(base, kPart + 0x50 + c.offset);
    const float ay = guest::load_f32(base, kPart + 0x54 + c.offset);
    const float az = guest::load_f32(base, kPart + 0x58 + c.offset);
    const uint32_t k = (c.vector - 0x10) / 16;
    const Mat4 expected =
        product({rotation(RigAxis::X, ax), rotation(RigAxis::Y, ay), rotation(RigAxis::Z, az),
                 ls::rig_translation(1.0f + k, 2, -3.0f * k), parent});
    expect_matrix(matrix(kPart + 0x90), expected, "preset part");
    expect_matrix(matrix(kOut), expected, "result buffer");
    EXPECT_TRUE(channels.empty());
  }
}

}  // namespace
}  // namespace velra::test
