// The pass-2 matrix pairs of a parted model: the three rules of pairing, the
// last entry of an id as the pivot, the pivot scale and the skipped parts.
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "scene/scene_stages/parted_model_test.h"

namespace velra::test {
namespace {

using game::engine::Mat4;

constexpr uint32_t kModel = 0x83E20000, kHeader = 0x83E20100, kPass2List = 0x83E20200;
constexpr uint32_t kLinks = 0x83E20300, kTable = 0x83E20400, kEntryPtrs = 0x83E20500;
constexpr uint32_t kEntries = 0x83E21000, kPass1 = 0x83E22000, kPairs = 0x83E23000;
constexpr uint32_t kObjects = 0x83E24000, kClass = 0x83E24800, kCell = 0x83E24810;
constexpr uint32_t kDataWord = 0x83E24820, kData = 0x83E25000, kNodePtrs = 0x83E25800;
constexpr uint32_t kNodes = 0x83E26000;
constexpr uint32_t kModelMethod = 0x82A79604;
constexpr uint32_t kSlot = 2;
constexpr float kScale = 2.0f;  // the pivot scale placed in the image

class PartedPass2PairsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x8228B9B0, kScale);
    put_u32(0x82B82B78 + 4 * kSlot, 0x825C3C30);  // slot 2's result callback
    put_u32(kModel, kHeader);
    put_u32(kModel + 8, kPass2List);
    put_u32(kModel + 40, kSlot);
    put_u32(kHeader + 16, 3);
    // Entries: id, parent index, pivot. Id 11 appears twice; entry 3 is the last.
    const struct {
      uint16_t id;
      int16_t parent;
      float px, py, pz;
    } entries[] = {{10, -1, 1, 2, 3}, {11, 0, 4, 5, 6}, {12, 1, 7, 8, 9}, {11, 2, 1, -1, 2}};
    put_u32(kTable + 20, 4);
    put_u32(kTable + 32, kEntryPtrs);
    for (uint32_t j = 0; j < 4; ++j) {
      const uint32_t e = kEntries + 0x100 * j;
      put_u32(kEntryPtrs + 4 * j, e);
      put_f32(e + 48, entries[j].px);
      put_f32(e + 52, entries[j].py);
      put_f32(e + 56, entries[j].pz);
      put_f32(e + 60, 99.0f);  // w plays no part
      put_u16(e + 64, entries[j].id);
      put_u16(e + 66, static_cast<uint16_t>(entries[j].parent));
    }
    for (uint32_t k = 0; k < 3; ++k) {
      Mat4 m;
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.m[r][c] = 10.0f * (k + 1) + 4 * r + c;
      game::engine::store_mat4(base, kPass1 + 64 * k, m);
    }
    // The three parts' pairs and one past the part count.
    for (uint32_t w = 0; w < 4 * 32; ++w) put_u32(kPairs + 4 * w, 0xEEEEEEEE);
    // Model data of the pass-2 objects, for pairing without a link table.
    put_u32(kClass + 4, kModelMethod);
    fake(
        kModelMethod, +[](PPCContext& c, uint8_t*) { c.r3 = kCell; });
    put_u32(kCell, kDataWord);
    put_u32(kDataWord, kData);
    put_u32(kData + 52, 0x100);
    put_u32(kData + 0x100 + 32, 16);
    put_u32(kData + 0x100 + 44, kNodePtrs);
  }
  uint32_t object(uint32_t n, uint32_t id) {
    return put_part_object(base, kObjects + 0x40 * n, kClass, id);
  }
  void node(uint32_t id, int16_t first, int16_t second) {
    put_link_node(base, kNodePtrs, kNodes, id, first, second);
  }
  void link(uint32_t i, uint32_t kind, uint32_t a, uint32_t b) {
    put_u32(kLinks + 12 * i, kind);
    put_u32(kLinks + 12 * i + 4, a);
    put_u32(kLinks + 12 * i + 8, b);
  }
  void pair(uint32_t mode) {
    ctx.r3 = kModel;
    ctx.r4 = kPass1;
    ctx.r5 = 10;
    ctx.r6 = kTable;
    ctx.r7 = kPairs;
    ctx.r8 = mode;
    sub_825C61C8(ctx, base);
  }
  Mat4 world(uint32_t id) const { return game::engine::load_mat4(base, kPass1 + 64 * (id - 10)); }
  // The world matrix of `id` moved to the pivot of entry j, scaled.
  Mat4 moved(uint32_t j, float scale, uint32_t id) const {
    Mat4 m = world(id);
    const uint32_t e = kEntries + 0x100 * j;
    const float p[3] = {f32(e + 48) * scale, f32(e + 52) * scale, f32(e + 56) * scale};
    for (int c = 0; c < 4; ++c)
      m.m[3][c] = p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + m.m[3][c];
    return m;
  }
  void expect_pair(uint32_t i, const Mat4& first, const Mat4& second) const {
    const Mat4 got[2] = {game::engine::load_mat4(base, kPairs + 128 * i),
                         game::engine::load_mat4(base, kPairs + 128 * i + 64)};
    const Mat4* want[2] = {&first, &second};
    for (int k = 0; k < 2; ++k)
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
          EXPECT_EQ(got[k].m[r][c], want[k]->m[r][c]) << i << " " << k << " " << r << c;
  }
  void expect_untouched(uint32_t i) const {
    for (uint32_t w = 0; w < 32; ++w) EXPECT_EQ(u32(kPairs + 128 * i + 4 * w), 0xEEEEEEEEu) << i;
  }
};

TEST_F(PartedPass2PairsTest, LinkTablePairsFollowModeAndKind) {
  put_u32(kHeader + 52, kLinks);
  put_u32(kPass2List, object(0, 0));
  put_u32(kPass2List + 8, object(2, 0));
  // A fourth object and link past the model's three parts: never paired.
  put_u32(kPass2List + 12, object(3, 0));
  const struct { uint32_t mode, kind2; } rows[] = {{1, 2}, {0, 2}, {0, 0}};
  for (const auto& row : rows) {
    link(0, 1, 10, 11);
    link(2, row.kind2, 11, 12);
    link(3, 1, 10, 11);
    pair(row.mode);
    expect_untouched(1);
    expect_untouched(3);
    if (row.mode != 0) {
      // Kind 1 searches a and moves b; any other kind searches b and moves a.
      expect_pair(0, world(10), moved(0, 1.0f, 11));
      expect_pair(2, moved(2, 1.0f, 11), world(12));
    } else if (row.kind2 != 0) {
      // A non-zero kind takes b's last entry (entry 3 for id 11), scaled.
      expect_pair(0, moved(3, kScale, 11), world(10));
      expect_pair(2, moved(2, kScale, 12), world(11));
    } else {
      // Kind 0 takes a's last entry unscaled.
      expect_pair(2, moved(3, 1.0f, 12), world(11));
    }
  }
  EXPECT_EQ(u32(0x834BD620 + 4 * kSlot) >> 20, (kStackTop - 1) >> 20);
}

TEST_F(PartedPass2PairsTest, WithoutLinkTableTheNodeOrientsThePairByTheParents) {
  // Model part 0: id 12, parent id 11 = first node id, so a = 11, b = 12; the last
  // entry of 11 has parent 12 = b: its pivot, unscaled, moves b.
  node(12, 11, 12);
  put_u32(kPass2List, object(0, 12));
  // Model part 1: id 10 has no parent entry: left unwritten.
  node(10, 10, 11);
  put_u32(kPass2List + 4, object(1, 10));
  // Model part 2: id 11 (entry 3), parent id 12 = first node id: a = 12, b = 10;
  // 12's parent is 11, not b: b's own pivot, scaled.
  node(11, 12, 10);
  put_u32(kPass2List + 8, object(2, 11));
  pair(1);
  expect_pair(0, moved(3, 1.0f, 12), world(11));
  expect_untouched(1);
  expect_pair(2, moved(0, kScale, 10), world(12));
}

TEST_F(PartedPass2PairsTest, APartWhoseSearchFindsNothingIsLeftUnwritten) {
  put_u32(kHeader + 52, kLinks);
  put_u32(kPass2List, object(0, 0));
  link(0, 1, 13, 11);  // no entry of id 13
  pair(1);
  expect_untouched(0);
}

}  // namespace
}  // namespace velra::test
