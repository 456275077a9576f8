// Parted model hierarchy set-up: child counts, lists and local matrices by
// part number, and the pass-2 link table, from a small part table.
#include <vector>

#include "game_test.h"
#include "scene/scene_stages/parted_model_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kBundle = 0x83E10000, kDataWord = 0x83E10800, kCell = 0x83E10810;
constexpr uint32_t kClass = 0x83E10820, kEntryPtrs = 0x83E10900, kNodePtrs = 0x83E10A00;
constexpr uint32_t kObjects = 0x83E11000, kEntries = 0x83E12000, kNodes = 0x83E13000;
constexpr uint32_t kHeader = 0x83E14000, kPass1 = 0x83E14100, kPass2 = 0x83E14140;
constexpr uint32_t kCounts = 0x83E14200, kLists = 0x83E14300, kNumbers = 0x83E14400;
constexpr uint32_t kLinks = 0x83E14500, kMatrices = 0x83E15000;
constexpr uint32_t kModelMethod = 0x82A79600;
constexpr uint32_t kSentinel = 0xEEEEEEEE;

struct Entry {
  uint16_t id;
  int16_t parent;
  std::vector<int16_t> children;
};

class PartedHierarchyTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Model data: directory with the part table as resource 3 (code 16) and
    // the node table at +0x300.
    put_u32(kBundle + 20, 0x100);
    put_u32(kBundle + 12 + 0x100 + 4, 4);
    put_u32(kBundle + 12 + 0x100 + 32 + 12, 16);
    put_u32(kBundle + 68, 0x200);
    put_u32(kBundle + 52, 0x300);
    put_u32(kBundle + 0x300 + 32, 16);
    put_u32(kBundle + 0x300 + 44, kNodePtrs);
    put_u32(kDataWord, kBundle);
    put_u32(kCell, kDataWord);
    put_u32(kClass + 4, kModelMethod);
    fake(
        kModelMethod, +[](PPCContext& c, uint8_t*) { c.r3 = kCell; });
    // Entries (index: id, parent, children); id 12 appears twice, the last
    // (entry 5) is the one found.
    const std::vector<Entry> entries = {
        {10, -1, {1, 2, -1, 7}},
        {11, 0, {3, 6}},
        {12, 0, {0}},
        {13, 1, {4, 5}},
        {9, -1, {}},
        {12, 0, {}},
        {14, 1, {}},
    };
    put_u32(table() + 20, static_cast<uint32_t>(entries.size()));
    put_u32(table() + 32, kEntryPtrs);
    for (uint32_t j = 0; j < entries.size(); ++j) {
      const uint32_t e = entry(j);
      put_u32(kEntryPtrs + 4 * j, e);
      for (uint32_t k = 0; k < 16; ++k) put_f32(e + 4 * k, 100.0f * j + k);
      put_u16(e + 64, entries[j].id);
      put_u16(e + 66, static_cast<uint16_t>(entries[j].parent));
      put_u16(e + 68, static_cast<uint16_t>(entries[j].children.size()));
      for (uint32_t c = 0; c < entries[j].children.size(); ++c)
        put_u16(e + 70 + 2 * c, static_cast<uint16_t>(entries[j].children[c]));
    }
    put_u32(kHeader + 16, 4);
    for (uint32_t i = 0; i < 4; ++i) put_u32(kPass1 + 4 * i, object(i, 10 + i));
  }
  static uint32_t table() { return kBundle + 12 + 0x200; }
  static uint32_t entry(uint32_t j) { return kEntries + 0x100 * j; }
  uint32_t object(uint32_t n, uint32_t id) {
    return put_part_object(base, kObjects + 0x40 * n, kClass, id);
  }
  void node(uint32_t id, int16_t first, int16_t second) {
    put_link_node(base, kNodePtrs, kNodes, id, first, second);
  }
  void fill(uint32_t a, uint32_t words) {
    for (uint32_t k = 0; k < words; ++k) put_u32(a + 4 * k, kSentinel);
  }
  bool slot5_in_stack() const {
    const uint32_t w = u32(0x834BD634);
    return w >= kStackTop - kStackSize && w < kStackTop;
  }
};

TEST_F(PartedHierarchyTest, ChildListsCountValidChildrenAndListEachNumberOnce) {
  fill(kNumbers, 8);
  fill(kMatrices, 16 * 5);
  ctx.r3 = kHeader;
  ctx.r4 = kPass1;
  ctx.r5 = kCounts;
  ctx.r6 = kLists;
  ctx.r7 = kNumbers;
  ctx.r8 = kMatrices;
  ctx.r9 = 10;
  sub_825C7C70(ctx, base);
  EXPECT_EQ(u32(kHeader + 56), kCounts);
  EXPECT_EQ(u32(kHeader + 60), kLists);
  EXPECT_EQ(u32(kHeader + 64), kMatrices);
  EXPECT_TRUE(slot5_in_stack());
  // Model part 0: entries 1 and 2 (entry index -1 and 7 left out). Model part 1: entry 3
  // (entry 6 is part number 4, beyond the count). Model part 2 is the last entry
  // of id 12, without children. Model part 3: entry 4 is part number -1; entry 5
  // is part 2 again: counted, not listed again.
  const uint32_t counts[] = {2, 1, 0, 1};
  const uint32_t lists[] = {kNumbers, kNumbers + 8, 0, kNumbers + 12};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(u32(kCounts + 4 * i), counts[i]) << i;
    EXPECT_EQ(u32(kLists + 4 * i), lists[i]) << i;
  }
  const uint32_t numbers[] = {1, 2, 3, kSentinel};
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(u32(kNumbers + 4 * k), numbers[k]) << k;
  // Local matrices by part number: 0 untouched, 1 from entry 1, 2 from the
  // last child copied (entry 5), 3 from entry 3.
  EXPECT_EQ(u32(kMatrices), kSentinel);
  EXPECT_EQ(bytes(kMatrices + 64, 64), bytes(entry(1), 64));
  EXPECT_EQ(bytes(kMatrices + 128, 64), bytes(entry(5), 64));
  EXPECT_EQ(bytes(kMatrices + 192, 64), bytes(entry(3), 64));
  EXPECT_EQ(u32(kMatrices + 256), kSentinel);
}

TEST_F(PartedHierarchyTest, LinkTableRecordsNodeIdsAndWhetherTheFirstIsTheParent) {
  fill(kLinks, 12);
  node(11, 10, 11);  // first is the parent's id: kind 0
  node(13, -5, 13);  // not the parent's id (11): kind 1
  node(10, 0, 3);    // entry 0 has no parent, 0 stands for it: kind 0
  put_u32(kPass2, object(4, 11));
  put_u32(kPass2 + 4, 0);
  put_u32(kPass2 + 8, object(5, 13));
  put_u32(kPass2 + 12, object(6, 10));
  ctx.r3 = kHeader;
  ctx.r4 = kPass1;
  ctx.r5 = kPass2;
  ctx.r6 = kLinks;
  ctx.r7 = 1;
  sub_825C7AC8(ctx, base);
  EXPECT_EQ(u32(kHeader + 52), kLinks);
  EXPECT_TRUE(slot5_in_stack());
  const uint32_t expected[4][3] = {
      {0, 10, 11}, {kSentinel, kSentinel, kSentinel}, {1, 0xFFFFFFFB, 13}, {0, 0, 3}};
  for (uint32_t i = 0; i < 4; ++i)
    for (uint32_t w = 0; w < 3; ++w) EXPECT_EQ(u32(kLinks + 12 * i + 4 * w), expected[i][w]) << i;
}

TEST_F(PartedHierarchyTest, LinkTableSkipsAPartWithoutNodeOrEntry) {
  fill(kLinks, 12);
  put_u32(kBundle + 0x300 + 32, 11);  // node ids 11 and up have none
  node(10, 0, 3);
  put_u32(kPass2, object(4, 11));
  put_u32(kPass2 + 4, object(5, 20));  // no table entry either
  put_u32(kPass2 + 8, 0);
  put_u32(kPass2 + 12, object(6, 10));
  ctx.r3 = kHeader;
  ctx.r4 = kPass1;
  ctx.r5 = kPass2;
  ctx.r6 = kLinks;
  sub_825C7AC8(ctx, base);
  for (uint32_t w = 0; w < 9; ++w) EXPECT_EQ(u32(kLinks + 4 * w), kSentinel) << w;
  EXPECT_EQ(u32(kLinks + 36), 0u);
  EXPECT_EQ(u32(kLinks + 40), 0u);
  EXPECT_EQ(u32(kLinks + 44), 3u);
}

}  // namespace
}  // namespace velra::test
