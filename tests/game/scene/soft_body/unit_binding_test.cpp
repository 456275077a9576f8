// Binding of soft-body units: the stored offsets of a unit and its
// sub-blocks become addresses against their own bases once; every binding
// lays out the work area from its 16-aligned start and ends exactly at the
// unit's size; sub-blocks without their signature are dropped, a unit whose
// mesh lacks its signature is withdrawn, and counts of 0 or less are empty.
#include <set>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kUnitSignature = 0x822A7A94;
constexpr uint32_t kMeshSignature = 0x822A7AA0;
constexpr uint32_t kPinSignature = 0x822A7AAC;
constexpr uint32_t kGroupSignature = 0x822A7AB8;
constexpr uint32_t kChainSignature = 0x822A7AC4;
constexpr uint32_t kLinkSignature = 0x822A7AD0;
constexpr uint32_t kChildrenSignature = 0x822A7ADC;
constexpr uint32_t kBlendTag = 0x822A7AE8;

class SoftBodyBindingTest : public GameTest {
 protected:
  // A unit in offset form and its sub-blocks, 0x1400 bytes from kUnit.
  static constexpr uint32_t kUnit = 0x83E00000;
  static constexpr uint32_t kParams = kUnit + 0x100;
  static constexpr uint32_t kMesh = kUnit + 0x200;
  static constexpr uint32_t kNode0 = kMesh + 0x40, kNode1 = kMesh + 0x70;
  static constexpr uint32_t kFace = kMesh + 0x100;
  static constexpr uint32_t kConstraint = kMesh + 0x140;
  static constexpr uint32_t kFan = kMesh + 0x160, kFaceRefs = kMesh + 0x170;
  static constexpr uint32_t kPins = kUnit + 0x400;
  static constexpr uint32_t kChain = kUnit + 0x500;  // blocks at +0, +100, +200
  static constexpr uint32_t kLinks = kUnit + 0x700;
  static constexpr uint32_t kAttach = kUnit + 0x900;  // nodes 0x80 apart
  static constexpr uint32_t kAnchor0 = kUnit + 0xC00, kAnchor1 = kUnit + 0xE00;
  static constexpr uint32_t kChildren = kUnit + 0x1000;
  static constexpr uint32_t kGroups = kUnit + 0x1100;
  static constexpr uint32_t kBlend = kUnit + 0x1300;
  static constexpr uint32_t kRecords = 0x1400;
  static constexpr uint32_t kWork = 0x83E80000;
  // Work bytes of that unit: settings, 2 points, attach kinds 1, 2 and 9, 1
  // triangle, a kind-2 anchor sized by the longest second-table link (5).
  static constexpr uint32_t kUnitBytes = 368 + 256 + 960 + 48 + 128 + 160;

  void SetUp() override {
    GameTest::SetUp();
    put_string(kUnitSignature, "DFUNIT");
    put_string(kMeshSignature, "DFMESH");
    put_string(kPinSignature, "DFPINS");
    put_string(kGroupSignature, "DFGROUP");
    put_string(kChainSignature, "DFCHAIN");
    put_string(kLinkSignature, "DFLINKS");
    put_string(kChildrenSignature, "DFKIDS");
    put_string(kBlendTag, "BLND");
  }

  void off(uint32_t at, uint32_t target, uint32_t origin) { put_u32(at, target - origin); }

  void put_unit() {
    put_string(kUnit, "DFUNIT");
    for (uint32_t i = 0; i < 160; i += 4) put_u32(kParams + i, 0x01010101u * (i / 4 + 1));
    off(kUnit + 32, kParams, kUnit);
    off(kUnit + 36, kMesh, kUnit);
    // Mesh: nodes 0 and 1, one face (0, 1, 0), node 0 with a constraint to
    // node 1, a fan pair and a face reference.
    put_string(kMesh, "DFMESH");
    off(kMesh + 32, kNode0, kMesh);
    put_u32(kMesh + 36, 2);
    off(kMesh + 40, kFace, kMesh);
    put_u32(kMesh + 44, 1);
    off(kFace + 4, kNode0, kMesh), off(kFace + 8, kNode1, kMesh), off(kFace + 12, kNode0, kMesh);
    put_u32(kNode0 + 16, 1);
    off(kNode0 + 20, kConstraint, kMesh);
    off(kConstraint, kNode1, kMesh);
    put_u32(kNode0 + 24, 1);
    off(kNode0 + 28, kFan, kMesh);
    off(kFan, kNode1, kMesh), off(kFan + 4, kNode0, kMesh);
    put_u32(kNode0 + 32, 1);
    off(kNode0 + 36, kFaceRefs, kMesh);
    off(kFaceRefs, kFace, kMesh);
    put_u32(kNode0 + 40, 5);
    put_u32(kNode1 + 40, 7);
    // Pin set: one pin on node 1, vertex codes present.
    off(kUnit + 44, kPins, kUnit);
    put_string(kPins, "DFPINS");
    put_u32(kPins + 16, 2), put_u32(kPins + 20, 48);
    off(kPins + 24, kPins + 0x40, kPins);
    put_u32(kPins + 28, 1);
    off(kPins + 0x40 + 20, kNode1, kMesh);
    off(kPins + 40, kPins + 0x80, kPins);
    // Chain of three blocks linked 100 and 200 from the first.
    off(kUnit + 48, kChain, kUnit);
    for (uint32_t b = 0; b < 3; ++b) {
      const uint32_t block = kChain + 100 * b;
      put_string(block, "DFCHAIN");
      put_u32(block + 28, 0x60);
      put_u32(block + 40, b < 2 ? 100 * (b + 1) : 0);
    }
    // Link set: one first-table link, two second-table links of 3 and 5
    // entries, each entry's node relative to the mesh, one rule reference.
    off(kUnit + 52, kLinks, kUnit);
    put_string(kLinks, "DFLINKS");
    off(kLinks + 24, kLinks + 0x40, kLinks);
    put_u32(kLinks + 28, 1);
    off(kLinks + 32, kLinks + 0x60, kLinks);
    put_u32(kLinks + 36, 2);
    off(kLinks + 40, kLinks + 0x1F0, kLinks);
    const uint32_t links[] = {kLinks + 0x40, kLinks + 0x60, kLinks + 0x78};
    const int32_t entries[] = {1, 3, 5};
    for (uint32_t i = 0; i < 3; ++i) {
      off(links[i] + 8, kLinks + 0x100 + 0x40 * i, kLinks);
      put_u32(links[i] + 12, static_cast<uint32_t>(entries[i]));
      for (int32_t e = 0; e < entries[i]; ++e)
        off(kLinks + 0x100 + 0x40 * i + 12 * static_cast<uint32_t>(e), e % 2 ? kNode1 : kNode0,
            kMesh);
    }
    off(links[0] + 16, kLinks + 0x1E0, kLinks);
    put_u32(links[0] + 20, 1);
    off(kLinks + 0x1E0, kLinks + 0x1E8, kLinks);
    // Attach list: a group of kind 1 (skipping to the third node), kinds 2, 9.
    off(kUnit + 56, kAttach, kUnit);
    const uint32_t kinds[] = {1, 2, 9};
    for (uint32_t i = 0; i < 3; ++i) {
      put_u32(kAttach + 0x80 * i, kinds[i]);
      put_u32(kAttach + 0x80 * i + 8, i < 2 ? 0x80 * (i + 1) : 0);
      put_u32(kAttach + 0x80 * i + 28, 0xEE);
    }
    put_u32(kAttach + 20, 1);
    put_u32(kAttach + 24, 0x100);
    // Anchors: kind 2, then kind 1, linked from the first.
    off(kUnit + 68, kAnchor0, kUnit);
    put_u32(kAnchor0, 2);
    off(kAnchor0 + 4, kAnchor1, kAnchor0);
    put_u32(kAnchor1, 1);
    // Children: two entries relative to the container.
    off(kUnit + 80, kChildren, kUnit);
    put_string(kChildren, "DFKIDS");
    put_u32(kChildren + 24, 2);
    put_u32(kChildren + 28, 0x40);
    put_u32(kChildren + 0x40, 0x80), put_u32(kChildren + 0x44, 0x90);
    // Groups: two members on nodes 1 and 0, a second group behind.
    off(kUnit + 84, kGroups, kUnit);
    put_string(kGroups, "DFGROUP");
    put_u32(kGroups + 52, 2);
    put_u32(kGroups + 56, 0x80);
    put_u32(kGroups + 60, 0x100);
    off(kGroups + 0x80 + 4, kNode1, kNode0);
    off(kGroups + 0xC0 + 4, kNode0, kNode0);
    put_string(kGroups + 0x100, "DFGROUP");
    // Blend source with its tag.
    off(kUnit + 88, kBlend, kUnit);
    put_string(kBlend, "BLND");
  }

  uint32_t bind(uint32_t unit, uint32_t work) {
    ctx.r3 = unit;
    ctx.r4 = work;
    sub_824928A0(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t size(uint32_t unit) {
    ctx.r3 = unit;
    sub_824925C0(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The n bytes at address all still hold fill.
  bool untouched(uint32_t address, uint32_t n, uint8_t fill) {
    return bytes(address, n) == std::vector<uint8_t>(n, fill);
  }
};

TEST_F(SoftBodyBindingTest, EveryOffsetBecomesAnAddressAgainstItsOwnBase) {
  put_unit();
  guest::fill_guest(base, kWork, 0xAA, 0x1000);
  EXPECT_EQ(bind(kUnit, kWork), 1u);
  EXPECT_EQ(u32(kUnit + 28), 1u);
  // The unit's own words: relative to the unit; +60 also when it is 0.
  const std::pair<uint32_t, uint32_t> unit_words[] = {
      {32, kParams}, {36, kMesh},    {44, kPins}, {48, kChain},    {52, kLinks},  {56, kAttach},
      {60, kUnit},   {68, kAnchor0}, {72, 0},     {80, kChildren}, {84, kGroups}, {88, kBlend}};
  for (const auto& [word, want] : unit_words) EXPECT_EQ(u32(kUnit + word), want) << word;
  // Mesh: everything relative to the mesh.
  EXPECT_EQ(u32(kMesh + 32), kNode0);
  EXPECT_EQ(u32(kMesh + 40), kFace);
  EXPECT_EQ(u32(kFace + 4), kNode0);
  EXPECT_EQ(u32(kFace + 8), kNode1);
  EXPECT_EQ(u32(kFace + 12), kNode0);
  EXPECT_EQ(u32(kNode0 + 20), kConstraint);
  EXPECT_EQ(u32(kConstraint), kNode1);
  EXPECT_EQ(u32(kFan), kNode1);
  EXPECT_EQ(u32(kFan + 4), kNode0);
  EXPECT_EQ(u32(kFaceRefs), kFace);
  EXPECT_EQ(u32(kNode1 + 20), kMesh) << "an empty table's word is converted all the same";
  // Pins: the array and codes relative to the set, the node to the mesh.
  EXPECT_EQ(u32(kPins + 24), kPins + 0x40);
  EXPECT_EQ(u32(kPins + 0x40 + 20), kNode1);
  EXPECT_EQ(u32(kPins + 40), kPins + 0x80);
  // Chain: links relative to the first block, payloads to their own block.
  EXPECT_EQ(u32(kChain + 40), kChain + 100);
  EXPECT_EQ(u32(kChain + 100 + 40), kChain + 200);
  EXPECT_EQ(u32(kChain + 200 + 40), 0u);
  for (uint32_t b = 0; b < 3; ++b) EXPECT_EQ(u32(kChain + 100 * b + 28), kChain + 100 * b + 0x60);
  // Link set: tables, entries and rules relative to the set, nodes to the mesh.
  EXPECT_EQ(u32(kLinks + 24), kLinks + 0x40);
  EXPECT_EQ(u32(kLinks + 32), kLinks + 0x60);
  EXPECT_EQ(u32(kLinks + 40), kLinks + 0x1F0);
  EXPECT_EQ(u32(kLinks + 0x78 + 8), kLinks + 0x180);
  EXPECT_EQ(u32(kLinks + 0x180 + 12 * 4), kNode0);
  EXPECT_EQ(u32(kLinks + 0x180 + 12 * 3), kNode1);
  EXPECT_EQ(u32(kLinks + 0x40 + 16), kLinks + 0x1E0);
  EXPECT_EQ(u32(kLinks + 0x1E0), kLinks + 0x1E8);
  // Lists: links relative to the first node; attach nodes numbered.
  EXPECT_EQ(u32(kAttach + 8), kAttach + 0x80);
  EXPECT_EQ(u32(kAttach + 0x80 + 8), kAttach + 0x100);
  EXPECT_EQ(u32(kAttach + 24), kAttach + 0x100);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(u32(kAttach + 0x80 * i + 28), i);
  EXPECT_EQ(u32(kAnchor0 + 4), kAnchor1);
  EXPECT_EQ(u32(kChildren + 28), kChildren + 0x40);
  EXPECT_EQ(u32(kChildren + 0x40), kChildren + 0x80);
  EXPECT_EQ(u32(kChildren + 0x44), kChildren + 0x90);
  EXPECT_EQ(u32(kGroups + 56), kGroups + 0x80);
  EXPECT_EQ(u32(kGroups + 60), kGroups + 0x100);
  EXPECT_EQ(u32(kGroups + 0x80 + 4), kNode1);
  EXPECT_EQ(u32(kGroups + 0xC0 + 4), kNode0);
}

TEST_F(SoftBodyBindingTest, TheLayoutStartsAlignedAndEndsAtTheUnitsSize) {
  put_unit();
  const uint32_t start = kWork + 4;  // 16k + 4
  guest::fill_guest(base, kWork, 0xAA, 0x1000);
  ASSERT_EQ(bind(kUnit, start), 1u);
  const uint32_t s = kWork + 16;
  EXPECT_EQ(u32(kUnit + 76), s);
  EXPECT_TRUE(untouched(kWork, 16, 0xAA)) << "nothing below the aligned start";
  EXPECT_EQ(bytes(s, 160), bytes(kParams, 160));
  EXPECT_TRUE(untouched(s + 160, 208, 0));
  const uint32_t points = s + 368;
  EXPECT_EQ(u32(kUnit + 40), points);
  EXPECT_EQ(u32(points + 96), kNode0);
  EXPECT_EQ(u32(points + 128 + 96), kNode1);
  EXPECT_EQ(u32(kNode0 + 44), points);
  EXPECT_EQ(u32(kNode1 + 44), points + 128);
  EXPECT_EQ(u32(kConstraint + 12), points + 128);
  // Attach blocks of kinds 1, 2 and 9 in their words, zeroed.
  const uint32_t attach = points + 256;
  EXPECT_EQ(u32(kAttach + 96), attach);
  EXPECT_EQ(u32(kAttach + 0x80 + 64), attach + 320);
  EXPECT_EQ(u32(kAttach + 0x100 + 112), attach + 640);
  EXPECT_TRUE(untouched(attach, 960, 0));
  // The triangle of face 0.
  const uint32_t t = attach + 960;
  EXPECT_EQ(u32(kUnit + 64), t);
  EXPECT_EQ(u32(kFace), t);
  const uint32_t want_triangle[] = {17, 0, 0,          0,      kFace,        0xAAAAAAAA,
                                    0,  0, 0xAAAAAAAA, points, points + 128, points};
  for (uint32_t w = 0; w < 12; ++w) EXPECT_EQ(u32(t + 4 * w), want_triangle[w]) << w;
  // The kind-2 anchor: 128 bytes and 32 per entry of the longest link.
  EXPECT_EQ(u32(kAnchor0 + 348), t + 48);
  EXPECT_EQ(u32(kAnchor0 + 344), t + 48 + 128);
  EXPECT_EQ(u32(kAnchor1 + 348), 0u) << "a kind-1 anchor has no buffers";
  EXPECT_TRUE(untouched(t + 48, 288, 0));
  EXPECT_EQ(size(kUnit), kUnitBytes);
  EXPECT_EQ(t + 48 + 288, s + kUnitBytes);
  EXPECT_TRUE(untouched(s + kUnitBytes, 64, 0xAA));
}

TEST_F(SoftBodyBindingTest, RebindingLaysOutAgainWithoutConverting) {
  put_unit();
  ASSERT_EQ(bind(kUnit, kWork), 1u);
  const std::vector<uint8_t> first = bytes(kUnit, kRecords);
  put_u32(kParams, 0x12345678);
  EXPECT_EQ(bind(kUnit, kWork + 0x1000), 1u);
  // Only the words that name the work area changed.
  const std::set<uint32_t> work_words = {
      kUnit + 40,       kUnit + 64,    kUnit + 76,   kNode0 + 44,         kNode1 + 44,
      kConstraint + 12, kFace,         kAttach + 96, kAttach + 0x80 + 64, kAttach + 0x100 + 112,
      kAnchor0 + 344,   kAnchor0 + 348};
  std::set<uint32_t> changed;
  for (uint32_t w = 0; w < kRecords; w += 4) {
    if (guest::load_u32(first.data(), w) != u32(kUnit + w)) changed.insert(kUnit + w);
  }
  changed.erase(kParams);
  EXPECT_EQ(changed, work_words);
  EXPECT_EQ(u32(kUnit + 76), kWork + 0x1000);
  EXPECT_EQ(u32(kWork + 0x1000), 0x12345678u) << "the template is copied afresh";
  EXPECT_EQ(u32(kAnchor0 + 348), kWork + 0x1000 + kUnitBytes - 288);
}

// Sub-blocks without their signature are dropped: their word in the unit is
// 0, so the stages (which test it) never read their offsets; the unit is
// bound all the same. A later chain block without its signature ends the chain.
TEST_F(SoftBodyBindingTest, ASubBlockWithoutItsSignatureIsDropped) {
  const struct {
    const char* what;
    uint32_t spoil, word, want;
  } rows[] = {
      {"pin set", kPins, kUnit + 44, 0},
      {"chain", kChain, kUnit + 48, 0},
      {"link set", kLinks, kUnit + 52, 0},
      {"children", kChildren, kUnit + 80, 0},
      {"groups", kGroups, kUnit + 84, 0},
      {"blend source", kBlend, kUnit + 88, 0},
      {"third chain block", kChain + 200, kChain + 100 + 40, 0},
      {"second group (not checked)", kGroups + 0x100, kUnit + 84, kGroups},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    guest::fill_guest(base, kUnit, 0, kRecords);
    put_unit();
    put_u8(row.spoil, 'X');
    EXPECT_EQ(bind(kUnit, kWork), 1u);
    EXPECT_EQ(u32(kUnit + 28), 1u);
    EXPECT_EQ(u32(row.word), row.want);
    EXPECT_EQ(u32(kUnit + 76), kWork) << "laid out";
    const uint32_t anchor_bytes = row.spoil == kLinks ? 128 : 288;
    EXPECT_EQ(size(kUnit), kUnitBytes - 288 + anchor_bytes);
    EXPECT_EQ(u32(kAnchor0 + 344), row.spoil == kLinks ? 0u : u32(kAnchor0 + 348) + 128);
  }
}

// A unit whose mesh lacks its signature cannot be laid out: it is withdrawn
// (its signature cleared), so it is neither bound, sized, converted again
// nor run by any routine.
TEST_F(SoftBodyBindingTest, AUnitWhoseMeshFailsIsWithdrawn) {
  put_unit();
  put_u8(kMesh, 'X');
  guest::fill_guest(base, kWork, 0xAA, 0x1000);
  EXPECT_EQ(bind(kUnit, kWork), 0u);
  EXPECT_TRUE(untouched(kWork, 0x1000, 0xAA));
  EXPECT_EQ(u32(kUnit + 28), 0u);
  EXPECT_EQ(u32(kUnit + 44), kPins - kUnit) << "nothing behind the mesh is converted";
  const std::vector<uint8_t> records = bytes(kUnit, kRecords);
  EXPECT_EQ(bind(kUnit, kWork), 0u);
  EXPECT_EQ(bytes(kUnit, kRecords), records);
  EXPECT_EQ(size(kUnit), 0u);
  put_u32(kUnit + 28, 1);  // even when marked resolved
  ctx.r3 = kUnit;
  ctx.r4 = 0x82001000;
  ctx.r5 = 9;
  sub_824982A0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  ctx.r3 = kUnit;
  sub_82493090(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

TEST_F(SoftBodyBindingTest, NoUnitOrAWrongSignatureWritesNothing) {
  put_unit();
  put_u8(kUnit, 'X');
  const std::vector<uint8_t> records = bytes(kUnit, kRecords);
  guest::fill_guest(base, kWork, 0xAA, 0x400);
  EXPECT_EQ(bind(kUnit, kWork), 0u);
  EXPECT_EQ(bind(0, kWork), 0u);
  EXPECT_EQ(bytes(kUnit, kRecords), records);
  EXPECT_TRUE(untouched(kWork, 0x400, 0xAA));
}

// Stored versions below 2 or other header sizes have no vertex codes.
TEST_F(SoftBodyBindingTest, VertexCodesNeedVersionTwoAndTheFullHeader) {
  for (const auto& [version, header, converted] :
       {std::tuple{1u, 48u, false}, std::tuple{2u, 44u, false}, std::tuple{3u, 48u, true}}) {
    guest::fill_guest(base, kUnit, 0, kRecords);
    put_unit();
    put_u32(kPins + 16, version), put_u32(kPins + 20, header);
    bind(kUnit, kWork);
    EXPECT_EQ(u32(kPins + 40), converted ? kPins + 0x80 : 0x80u) << version << " " << header;
  }
}

// Units in pointer form: the layout of each ends exactly at the size that
// sub_824925C0 reports, for every attach kind, the modifier kinds (kind 4
// with its count) and kind-2 anchors with and without a link set. Counts of
// 0 or less are empty in both.
class SoftBodyLayoutSizeTest : public SoftBodyBindingTest {
 protected:
  struct Shape {
    int32_t points = 0, faces = 0;
    std::vector<uint32_t> attach;
    std::vector<std::pair<uint32_t, uint32_t>> modifiers;  // kind, count (+116)
    std::vector<uint32_t> anchors;
    bool links = false;
    std::vector<int32_t> entry_counts;  // of the second link table
  };

  static constexpr uint32_t kU = 0x83E20000;

  void put_bound_unit(const Shape& shape) {
    guest::fill_guest(base, kU, 0, 0x8000);
    const uint32_t mesh = kU + 0x200, nodes = mesh + 0x40, faces = mesh + 0x180;
    put_string(kU, "DFUNIT");
    put_u32(kU + 28, 1);
    put_u32(kU + 32, kU + 0x100);
    put_u32(kU + 36, mesh);
    put_u32(mesh + 32, nodes);
    put_u32(mesh + 36, static_cast<uint32_t>(shape.points));
    put_u32(mesh + 40, faces);
    put_u32(mesh + 44, static_cast<uint32_t>(shape.faces));
    for (int32_t f = 0; f < shape.faces; ++f) {
      for (uint32_t c = 0; c < 3; ++c)
        put_u32(
            faces + 16 * static_cast<uint32_t>(f) + 4 + 4 * c,
            nodes + 48 * ((static_cast<uint32_t>(f) + c) % static_cast<uint32_t>(shape.points)));
    }
    const auto chain = [&](uint32_t head_word, uint32_t first, uint32_t stride, uint32_t next,
                           size_t n, auto fill) {
      put_u32(kU + head_word, n == 0 ? 0 : first);
      for (size_t i = 0; i < n; ++i) {
        const uint32_t node = first + stride * static_cast<uint32_t>(i);
        fill(node, i);
        put_u32(node + next, i + 1 < n ? node + stride : 0);
      }
    };
    chain(56, kU + 0x1000, 0x80, 8, shape.attach.size(),
          [&](uint32_t node, size_t i) { put_u32(node, shape.attach[i]); });
    chain(72, kU + 0x2000, 0x100, 4, shape.modifiers.size(), [&](uint32_t node, size_t i) {
      put_u32(node, shape.modifiers[i].first);
      put_u32(node + 116, shape.modifiers[i].second);
    });
    chain(68, kU + 0x4000, 0x200, 4, shape.anchors.size(),
          [&](uint32_t node, size_t i) { put_u32(node, shape.anchors[i]); });
    if (shape.links) {
      const uint32_t set = kU + 0x7000;
      put_u32(kU + 52, set);
      put_u32(set + 32, set + 0x40);
      put_u32(set + 36, static_cast<uint32_t>(shape.entry_counts.size()));
      for (size_t i = 0; i < shape.entry_counts.size(); ++i)
        put_u32(set + 0x40 + 24 * static_cast<uint32_t>(i) + 12,
                static_cast<uint32_t>(shape.entry_counts[i]));
    }
  }
};

TEST_F(SoftBodyLayoutSizeTest, TheLayoutEndsExactlyAtTheReportedSize) {
  const struct {
    const char* what;
    Shape shape;
    uint32_t bytes;
  } rows[] = {
      {"bare unit", {}, 368},
      {"points and faces", {.points = 3, .faces = 2}, 368 + 384 + 96},
      {"attach kinds 0 to 10",
       {.points = 1, .attach = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
       368 + 128 + 9 * 320},
      {"modifier kind 4 with a count of 3", {.modifiers = {{4, 3}}}, 368 + 128 + 48},
      {"modifier kind 4 with a count of 0", {.modifiers = {{4, 0}}}, 368 + 128},
      {"modifier kinds 0 to 10",
       {.faces = 0,
        .modifiers =
            {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}}},
       368 + 5 * 128 + 256 + 64},
      {"kind-2 anchors without a link set", {.anchors = {2, 1, 2, 3}}, 368 + 2 * 128},
      {"kind-2 anchors with a link set",
       {.anchors = {2, 2}, .links = true, .entry_counts = {4, -9, 6}},
       368 + 2 * (128 + 192)},
      {"a link set of zero entry counts",
       {.anchors = {2}, .links = true, .entry_counts = {0}},
       368 + 128},
      {"everything",
       {.points = 2,
        .faces = 1,
        .attach = {9},
        .modifiers = {{4, 2}},
        .anchors = {2},
        .links = true,
        .entry_counts = {3}},
       368 + 256 + 320 + 48 + 160 + 224},
      {"counts below 0 are empty", {.points = -1, .faces = -2, .attach = {1}}, 368 + 320},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    put_bound_unit(row.shape);
    EXPECT_EQ(size(kU), row.bytes);
    guest::fill_guest(base, kWork, 0xAA, row.bytes + 64);
    ASSERT_EQ(bind(kU, kWork), 1u);
    EXPECT_FALSE(untouched(kWork + row.bytes - 32, 32, 0xAA)) << "the layout reaches the end";
    EXPECT_TRUE(untouched(kWork + row.bytes, 64, 0xAA)) << "and stops there";
  }
}

TEST_F(SoftBodyLayoutSizeTest, BuffersGoToTheWordsOfTheirKind) {
  put_bound_unit({.attach = {1, 2, 3, 6, 7, 9},
                  .modifiers = {{1, 0}, {2, 0}, {4, 2}, {4, 0}, {6, 0}, {7, 0}, {9, 0}},
                  .anchors = {2},
                  .links = false});
  guest::fill_guest(base, kWork, 0xAA, 0x1000);
  ASSERT_EQ(bind(kU, kWork), 1u);
  uint32_t q = kWork + 368;
  const uint32_t attach_words[] = {96, 64, 80, 80, 112, 112};
  for (uint32_t i = 0; i < 6; ++i, q += 320)
    EXPECT_EQ(u32(kU + 0x1000 + 0x80 * i + attach_words[i]), q) << "attach " << i;
  const struct {
    uint32_t word, bytes;
  } modifier_words[][2] = {
      {{140, 128}}, {{124, 128}}, {{136, 128}, {140, 32}}, {{136, 128}, {140, 0}}, {{156, 128}},
      {{236, 256}}, {{156, 64}}};
  for (uint32_t i = 0; i < 7; ++i) {
    for (const auto& w : modifier_words[i]) {
      if (w.word == 0) continue;
      EXPECT_EQ(u32(kU + 0x2000 + 0x100 * i + w.word), q) << "modifier " << i << " +" << w.word;
      q += w.bytes;
    }
  }
  EXPECT_EQ(u32(kU + 0x4000 + 348), q);
  EXPECT_EQ(u32(kU + 0x4000 + 344), 0u) << "no entries: no second buffer";
  EXPECT_EQ(q + 128, kWork + size(kU));
}

// A negative point count sizes, lays out and resolves nothing for points.
TEST_F(SoftBodyBindingTest, ANegativePointCountIsEmptyEverywhere) {
  put_unit();
  put_u32(kMesh + 36, 0xFFFFFFFF);
  put_u32(kMesh + 44, 0x80000000);
  guest::fill_guest(base, kWork, 0xAA, 0x1000);
  ASSERT_EQ(bind(kUnit, kWork), 1u);
  EXPECT_EQ(u32(kNode0 + 20), kConstraint - kMesh) << "no node resolved";
  EXPECT_EQ(u32(kFace + 4), kNode0 - kMesh) << "no face resolved";
  EXPECT_EQ(u32(kNode0 + 44), 0u);
  EXPECT_EQ(u32(kAttach + 96), kWork + 368) << "the attach blocks follow the settings";
  EXPECT_EQ(size(kUnit), 368u + 960 + 288);
}

}  // namespace
}  // namespace velra::test
