// The node hierarchy classes' loader, reset and hierarchy update over a
// small engine model.
#include "node_hierarchy_test.h"
#include "platform/crt/crt.h"

namespace velra::test {
namespace {

using Routine = void (*)(PPCContext&, uint8_t*);

// The row holds the class's guest addresses, such as its name file, name list and prop arrays, so
// one test body can run each class through its own routines.
struct ClassMethods {
  const char* name;
  ls::NodeHierarchyClass row;
  Routine load, reset, update, draw;
};

const ClassMethods kClasses[] = {
    {"A1", ls::kNodeClassA1, sub_825CAB38, sub_825CADA0, sub_825CAEA8, sub_825CB168},
    {"A2", ls::kNodeClassA2, sub_825CCFF0, sub_825CD258, sub_825CD360, sub_825CD620},
    {"A3", ls::kNodeClassA3, sub_825CDF68, sub_825CE1D0, sub_825CE2D8, sub_825CE598},
    {"A4", ls::kNodeClassA4, sub_825CEEE0, sub_825CF148, sub_825CF250, sub_825CF510},
};

class NodeHierarchyScenesTest : public NodeHierarchyTest {
 protected:
  void SetUp() override {
    NodeHierarchyTest::SetUp();
    // The loader takes its open mode and both delimiter strings from guest memory, so they must be
    // there before a load.
    put_string(ls::kNameFileMode, "r");
    put_string(ls::kNameDelimiters, "\t ");
    put_string(ls::kNameDelimiters2, "\r\n");
  }
  // Points the class's name file at game:\<file>.
  void name_file(const ClassMethods& c, const std::string& file) {
    put_string(c.row.name_file, "game:\\" + file);
  }
  void load(const ClassMethods& c, uint32_t slot) {
    // The slot number at +36 picks the word of the class's prop array table: slot 1 uses
    // prop_arrays + 4.
    put_u32(kObject + 36, slot);
    ctx.r3 = kObject;
    c.load(ctx, base);
  }
  // Walks the name list from its begin pointer at +4 to its end at +8, checking each string's
  // stored length against its text.
  std::vector<std::string> names(const ClassMethods& c) const {
    std::vector<std::string> out;
    const uint32_t list = c.row.name_list;
    for (uint32_t s = u32(list + 4); s < u32(list + 8); s += ls::kTextStringSize) {
      // A capacity at +24 above 15 means that +4 holds the text's address; otherwise the text
      // itself starts at +4. The 23-character name in the loader test needs the first way, a short
      // name such as "root" fits the second.
      const uint32_t text = u32(s + 24) > 15 ? u32(s + 4) : s + 4;
      out.push_back(guest::read_cstring(base, text));
      EXPECT_EQ(u32(s + 20), out.back().size());
    }
    return out;
  }
};

TEST_F(NodeHierarchyScenesTest, LoaderReadsTheSecondTokensAndBuildsOnePropPerNode) {
  for (const auto& c : kClasses) {
    SCOPED_TRACE(c.name);
    calls().clear();
    set_nodes(3);
    name_file(c, std::string("names_") + c.name + ".txt");
    // A line without a second token gives an empty name; a line past the
    // node count is kept.
    write_file(std::string("names_") + c.name + ".txt",
               "0\troot\r\n1 arm_left\n2\n3\tthe_name_of_a_long_node\n");
    load(c, 1);
    EXPECT_EQ(names(c),
              (std::vector<std::string>{"root", "arm_left", "", "the_name_of_a_long_node"}));
    const uint32_t props = u32(c.row.prop_arrays + 4);
    ASSERT_NE(props, 0u);
    // Slot 1 was loaded, so slot 0's word must stay 0.
    EXPECT_EQ(u32(c.row.prop_arrays), 0u);
    EXPECT_EQ(u32(kObject + 4), props);
    EXPECT_EQ(u32(kObject + 8), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
      const auto& prop = guest::at<ls::ScenePropObject>(base, props + 40 * i);
      EXPECT_EQ(prop.class_table, ls::kNodePropClass);
      EXPECT_EQ(prop.draw_variant, 1u);
      EXPECT_EQ(prop.draw_word, 0u);
      EXPECT_EQ(prop.camera, 0u);
      EXPECT_EQ(prop.id, i);
      EXPECT_EQ(prop.word24, 255u);
      EXPECT_EQ(prop.flags, 0u);
      EXPECT_EQ(prop.word32, 1u);
      EXPECT_EQ(prop.view_mask, 15u);
    }
    const auto loads = calls_of(ls::kPropLoad);
    ASSERT_EQ(loads.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(loads[i].prop, props + 40 * i);
      EXPECT_EQ(loads[i].r4, kResources);
    }
  }
}

TEST_F(NodeHierarchyScenesTest, EachSlotKeepsItsArrayAndAReloadReplacesIt) {
  const auto& c = kClasses[0];
  set_nodes(2);
  name_file(c, "two.txt");
  write_file("two.txt", "0 a\n1 b\n");
  load(c, 0);
  const uint32_t first = u32(c.row.prop_arrays);
  load(c, 1);
  const uint32_t second = u32(c.row.prop_arrays + 4);
  EXPECT_NE(first, second);
  EXPECT_EQ(u32(c.row.prop_arrays), first);
  EXPECT_EQ(names(c), (std::vector<std::string>{"a", "b"}));  // emptied before each read
  // Five props need 200 bytes where slot 0's array was made for 80, so the reload cannot just
  // refill the old size.
  set_nodes(5);
  load(c, 0);
  // The old array is released (or its storage is the new one's).
  const uint32_t third = u32(c.row.prop_arrays);
  EXPECT_NE(third, 0u);
  EXPECT_TRUE(third == first || crt::heap_block_size(base, first) == 0u);
  EXPECT_EQ(u32(kObject + 8), 5u);
  // Reloading slot 0 must not touch slot 1's array.
  EXPECT_EQ(u32(c.row.prop_arrays + 4), second);
}

TEST_F(NodeHierarchyScenesTest, ShortOrMissingNameFilesAndEmptyModels) {
  const auto& c = kClasses[2];
  // Fewer names than nodes: every node still gets its prop.
  set_nodes(3);
  name_file(c, "short.txt");
  write_file("short.txt", "0 only\n");
  load(c, 0);
  EXPECT_EQ(names(c), (std::vector<std::string>{"only"}));
  EXPECT_EQ(u32(kObject + 8), 3u);
  // The third prop, 2 x 40 = 80 bytes in, has no name in the file, yet gets its own id.
  EXPECT_EQ(guest::at<ls::ScenePropObject>(base, u32(kObject + 4) + 80).id, 2u);
  EXPECT_EQ(calls_of(ls::kPropLoad).size(), 3u);
  // No file: no names. No nodes: an empty array and no loads.
  calls().clear();
  name_file(c, "missing.txt");
  set_nodes(0);
  load(c, 0);
  EXPECT_TRUE(names(c).empty());
  EXPECT_EQ(u32(kObject + 8), 0u);
  EXPECT_TRUE(calls_of(ls::kPropLoad).empty());
}

TEST_F(NodeHierarchyScenesTest, ResetGivesEveryPropTheIdentity) {
  constexpr uint32_t kProps = 0x83E60000;
  for (const auto& c : kClasses) {
    SCOPED_TRACE(c.name);
    calls().clear();
    set_nodes(3);
    put_u32(kObject + 36, 1);
    // The array is placed by hand for slot 1, so reset is tested without the loader; here its
    // props carry only their class table word.
    put_u32(c.row.prop_arrays + 4, kProps);
    for (uint32_t i = 0; i < 3; ++i) put_u32(kProps + 40 * i, ls::kNodePropClass);
    ctx.r3 = kObject;
    c.reset(ctx, base);
    const auto sets = calls_of(ls::kPropSetMatrix);
    ASSERT_EQ(sets.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(sets[i].prop, kProps + 40 * i);
      EXPECT_EQ(sets[i].instance, 0u);
      expect_matrix(sets[i].matrix, kIdentity, "reset");
    }
  }
}

TEST_F(NodeHierarchyScenesTest, UpdateComposesEachEntryWithItsAncestors) {
  constexpr uint32_t kProps = 0x83E60000;
  set_nodes(4);
  for (uint32_t i = 0; i < 4; ++i) put_u32(kProps + 40 * i, ls::kNodePropClass);
  const Mat4 root = translation(1, 0, 0), child = scale(2), grandchild = translation(0, 5, 0);
  const Mat4 stray = translation(0, 0, 3);
  // An entry gives a matrix, the prop it poses and its parent entry: entry 0 has no parent and
  // poses prop 2.
  set_entry(0, root, 2, -1);
  set_entry(1, child, 0, 0);
  set_entry(2, grandchild, 1, 1);
  set_entry(3, stray, 3, 9);  // a parent past the entry count ends the walk
  using game::engine::multiply;
  // A node's own matrix comes first and the root's last. The grandchild's 5 is doubled by the
  // child and then moved by the root, ending at (1, 10, 0).
  const Mat4 want[] = {root, multiply(child, root), multiply(multiply(grandchild, child), root),
                       stray};
  // Matrices are set in entry order, but on the prop that the entry names, so the first call goes
  // to prop 2.
  const uint32_t target[] = {2, 0, 1, 3};
  for (const auto& c : kClasses) {
    SCOPED_TRACE(c.name);
    // Without this the four matrix calls of each earlier class would be counted again.
    calls().clear();
    put_u32(c.row.prop_arrays, kProps);
    ctx.r3 = kObject;
    c.update(ctx, base);
    const auto sets = calls_of(ls::kPropSetMatrix);
    ASSERT_EQ(sets.size(), 4u);
    for (int e = 0; e < 4; ++e) {
      EXPECT_EQ(sets[e].prop, kProps + 40 * target[e]);
      EXPECT_EQ(sets[e].instance, 0u);
      expect_matrix(sets[e].matrix, want[e], "entry " + std::to_string(e));
    }
  }
  // Without a hierarchy section nothing is posed.
  calls().clear();
  put_u32(kData + 0x40C + 44, 0);
  ctx.r3 = kObject;
  kClasses[0].update(ctx, base);
  // The whole log must be empty, so a call of another kind fails too, not just a matrix being set.
  EXPECT_TRUE(calls().empty());
}

}  // namespace
}  // namespace velra::test
