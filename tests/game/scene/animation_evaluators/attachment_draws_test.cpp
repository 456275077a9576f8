// Attachment draws: a stopped manager does nothing, attached objects get the
// node matrix or rest x node matrix, unattached nodes cost no call, and every
// list of every part is drawn with the part's draw object, by its own method
// or by the camera-publishing draw.
#include <utility>

#include "manager_draws_test.h"

namespace velra::test {
namespace {

namespace ae = game::animation_evaluators;

using Variant = ManagerDrawVariant;
const Variant kVariants[] = {{"own method", sub_825B07E8, false},
                             {"camera draw", sub_825B0B30, true}};

constexpr uint32_t kListMethods = 0x83E25000;

class AttachmentDrawsTest : public ManagerDrawFixture {
 protected:
  void SetUp() override {
    ManagerDrawFixture::SetUp();
    // Lists: draw +20 and count +40 (answering 0, so the camera draw stops
    // before drawing) record (list, r4).
    for (uint32_t slot : {20u, 40u}) {
      const uint32_t code = next_fake();
      put_u32(kListMethods + slot, code);
      fake(code, [this, slot](PPCContext& c, uint8_t*) {
        (slot == 20 ? list_draws : list_counts).push_back({guest::r32(c.r3), guest::r32(c.r4)});
        if (slot == 40) c.r3 = 0;
      });
    }
    put_u32(kManager + 48, 1);
  }
  // Parts with the given list counts, part j drawing object `kObject + j`.
  void parts(std::vector<uint32_t> lists) {
    put_u32(kManager + 32, kEntries);
    put_u32(kManager + 36, kDescriptors);
    put_u32(kManager + 40, static_cast<uint32_t>(lists.size()));
    for (uint32_t j = 0; j < lists.size(); ++j) {
      put_u32(kEntries + 20 * j, list(j, 0));
      put_u32(kEntries + 20 * j + 4, lists[j]);
      put_u32(kDescriptors + 16 * j + 12, kObject + j);
      for (uint32_t k = 0; k < lists[j]; ++k) put_u32(list(j, k), kListMethods);
    }
  }
  static uint32_t list(uint32_t part, uint32_t k) { return kLists + 0x400 * part + 140 * k; }
  void draw(const Variant& v) {
    manager_calls.clear();
    transforms.clear();
    list_draws.clear();
    list_counts.clear();
    ctx.r3 = kManager;
    v.fn(ctx, base);
  }

  using ListCall = std::pair<uint32_t, uint32_t>;
  std::vector<ListCall> list_draws, list_counts;
};

TEST_F(AttachmentDrawsTest, StoppedManagerMakesNoCall) {
  nodes(1);
  attach(0, 1, 1);
  parts({1});
  put_u32(kManager + 48, 0);
  for (const auto& v : kVariants) {
    draw(v);
    EXPECT_TRUE(manager_calls.empty()) << v.name;
    EXPECT_TRUE(transforms.empty()) << v.name;
    EXPECT_TRUE(list_draws.empty() && list_counts.empty()) << v.name;
  }
}

TEST_F(AttachmentDrawsTest, AttachedObjectsGetTheirMatrixAndUnattachedNodesCostNothing) {
  const Matrix rest{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 10, 20, 30, 1};
  node_matrix = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 100, 200, 300, 1};
  struct Case {
    uint32_t mode;
    Matrix want;
  };
  for (const Case& c :
       {Case{1, {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 6, 0, 110, 240, 390, 1}}, Case{0, node_matrix}}) {
    for (const auto& v : kVariants) {
      nodes(2);  // node 0 unattached, node 1 attached to object 1
      put_matrix(kRest + 96, rest);
      attach(1, 1, c.mode);
      put_u16(kObject + 40 + 8, 0x20);
      put_u32(kObject + 40 + 12, 9);
      parts({});
      draw(v);
      ASSERT_EQ(manager_calls.size(), 1u) << v.name;
      EXPECT_EQ(manager_calls[0].slot, 28u);
      EXPECT_EQ(manager_calls[0].r5, 1u);
      ASSERT_EQ(transforms.size(), 1u) << v.name;
      EXPECT_EQ(transforms[0].object, kObject + 40);
      EXPECT_EQ(transforms[0].matrix, c.want) << v.name << " mode " << c.mode;
      EXPECT_EQ(transforms[0].record_number, 0u);
      EXPECT_EQ(u16(kObject + 40 + 8), 2u);
      EXPECT_EQ(u32(kObject + 40 + 12), 0u);
    }
  }
}

TEST_F(AttachmentDrawsTest, EveryListOfEveryPartIsDrawnWithThePartsObject) {
  nodes(0);
  parts({2, 0, 1});
  const std::vector<ListCall> want{
      {list(0, 0), kObject}, {list(0, 1), kObject}, {list(2, 0), kObject + 2}};
  for (const auto& v : kVariants) {
    draw(v);
    EXPECT_TRUE(manager_calls.empty());
    if (v.second_form) {
      EXPECT_TRUE(list_draws.empty());
      ASSERT_EQ(list_counts.size(), want.size());
      for (size_t n = 0; n < want.size(); ++n) EXPECT_EQ(list_counts[n].first, want[n].first);
    } else {
      EXPECT_EQ(list_draws, want);
      EXPECT_TRUE(list_counts.empty());
    }
  }
}

}  // namespace
}  // namespace velra::test
