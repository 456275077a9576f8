// Spring hierarchy set-up: the template tree bound to its draw objects, one
// deep copy per root carved from the arena in depth-first order, and the list
// bindings and lists made with the arena.
#include <vector>

#include "spring_trees_test.h"

namespace velra::test::spring_trees {
namespace {

class SpringSetupTest : public SpringTreeTest {
 protected:
  static constexpr uint32_t kHierarchy = 0x83E13000;
  static constexpr uint32_t kArena = 0x83E16000;
  static constexpr uint32_t kArenaTable = 0x83E16100;
  static constexpr uint32_t kArenaTake = 0x8250010C;
  static constexpr uint32_t kDrawObjects = 0x83E17000;
  static constexpr uint32_t kTemplate = 0x83E18000;  // root, then its two children
  static constexpr uint32_t kBindings = 0x83E19000;
  static constexpr uint32_t kFree = 0x83E20000;
  static constexpr uint32_t kListTable = 0x823BFB8C;

  void SetUp() override {
    SpringTreeTest::SetUp();
    put_u32(kArena, kArenaTable);
    put_u32(kArena + 4, kDrawObjects);
    put_u32(kArena + 16, kFree);
    put_u32(kArenaTable + 4, kArenaTake);
    // The arena hands out its free area front to back.
    fake(kArenaTake, [this](PPCContext& c, uint8_t* b) {
      const uint32_t arena = guest::r32(c.r3), bytes = guest::r32(c.r4);
      taken.push_back(bytes);
      guest::store_u32(b, arena + 16, guest::load_u32(b, arena + 16) + bytes);
    });
  }

  // The template: a root (draw object 1, list 0) with two leaf children (draw
  // objects 2 and 3, list 1) whose child-array words are kept by the copies.
  void put_template() {
    const uint32_t children = kTemplate + 144;
    put_node(kTemplate, params(0), pose(0), 2, children, 0);
    put_node(children, params(1), pose(1), 0, 0xABCD0000, 1);
    put_node(children + 144, params(1), pose(2), 0, 0xABCD1000, 1);
    for (uint32_t i = 0; i < 3; ++i) {
      const uint32_t n = kTemplate + 144 * i;
      put_u32(n + 32, i + 1);
      put_vec(n, {0.5f * i, 1.0f, 2.0f, 3.0f});
      put_vec(n + 16, {-1.0f, 0.25f * i, 0.0f, 4.0f});
      for (uint32_t w = 0; w < 16; ++w) put_f32(n + 64 + 4 * w, 10.0f * i + w);
      put_u32(n + 132, 0x1320 + i);
    }
  }
  void put_hierarchy(uint32_t root_count, uint32_t list_count) {
    put_u32(kHierarchy + 0, kTemplate);
    put_u32(kHierarchy + 4, pose(5));
    put_u32(kHierarchy + 12, kBindings);
    put_u32(kHierarchy + 16, list_count);
    put_u32(kHierarchy + 20, root_count);
  }
  void run_setup() {
    ctx.r3 = kHierarchy;
    ctx.r4 = kArena;
    sub_825B8948(ctx, base);
  }
  // Every copied field of node `copy` matches template node `source`.
  void expect_copy(uint32_t copy, uint32_t source, bool same_children) {
    for (uint32_t off = 0; off < 52; off += 4) EXPECT_EQ(u32(copy + off), u32(source + off)) << off;
    for (uint32_t off = 64; off < 136; off += 4)
      EXPECT_EQ(u32(copy + off), u32(source + off)) << off;
    if (same_children) {
      EXPECT_EQ(u32(copy + 136), u32(source + 136));
    }
  }

  std::vector<uint32_t> taken;
};

TEST_F(SpringSetupTest, ThreeRootsTakeOneRootBlockThenAChildrenBlockPerCopy) {
  put_template();
  put_hierarchy(3, 0);
  run_setup();
  // 432 bytes of roots, three 288-byte children blocks, then the (empty) lists.
  EXPECT_EQ(taken, (std::vector<uint32_t>{432, 288, 288, 288, 0}));
  EXPECT_EQ(u32(kHierarchy + 0), kFree);
  EXPECT_EQ(u32(kHierarchy + 8), kFree + 432 + 3 * 288);
  // The template was bound to its draw objects before it was copied.
  for (uint32_t i = 0; i < 3; ++i)
    EXPECT_EQ(u32(kTemplate + 144 * i + 128), kDrawObjects + 40 * (i + 1));
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t root = kFree + 144 * k;
    SCOPED_TRACE(k);
    expect_copy(root, kTemplate, false);
    const uint32_t children = kFree + 432 + 288 * k;
    EXPECT_EQ(u32(root + 136), children);
    // Leaves keep their source's child-array word and carve nothing.
    expect_copy(children, kTemplate + 144, true);
    expect_copy(children + 144, kTemplate + 288, true);
  }
}

TEST_F(SpringSetupTest, NoRootsStillBindsTheTemplateAndMakesTheLists) {
  put_template();
  put_hierarchy(0, 2);
  put_u32(kBindings + 0, 4);
  put_u32(kBindings + 12, 6);
  for (uint32_t i = 0; i < 280; i += 4) put_u32(kFree + i, 0x55555555u);
  put_u32(kBindings + 4, 0);  // capacities 0: the lists get no streams
  put_u32(kBindings + 16, 0);
  run_setup();
  EXPECT_EQ(taken, (std::vector<uint32_t>{0, 280}));
  EXPECT_EQ(u32(kTemplate + 128), kDrawObjects + 40);
  EXPECT_EQ(u32(kHierarchy + 0), kFree);
  EXPECT_EQ(u32(kBindings + 8), kDrawObjects + 160);
  EXPECT_EQ(u32(kBindings + 20), kDrawObjects + 240);
  EXPECT_EQ(u32(kHierarchy + 8), kFree);
  // Two lists carved at the free area: their method table and cleared
  // words, each with its binding's capacity; a list of capacity 0 keeps no
  // matrix area and no streams.
  for (uint32_t j = 0; j < 2; ++j) {
    SCOPED_TRACE(j);
    const uint32_t l = kFree + 140 * j;
    EXPECT_EQ(u32(l), kListTable);
    for (uint32_t word : {4u, 8u, 12u, 124u, 128u, 132u, 136u})
      EXPECT_EQ(u32(l + word), 0u) << word;
    EXPECT_EQ(u32(l + 16), 0x55555555u);
    EXPECT_EQ(u32(l + 28), 0x55555555u);
  }
}

TEST_F(SpringSetupTest, AnArenaWithoutFreeAreaWritesNothingAtAddressZero) {
  put_template();
  put_hierarchy(3, 2);
  put_u32(kBindings + 4, 5);
  for (uint32_t a = 0; a < 0x800; a += 4) put_u32(a, 0xC0DE0000u + a);
  const std::vector<uint8_t> low = bytes(0, 0x800);

  // No free area at all: the set-up is refused.
  put_u32(kArena + 16, 0);
  run_setup();
  EXPECT_TRUE(taken.empty());
  EXPECT_EQ(u32(kHierarchy + 0), kTemplate);
  EXPECT_EQ(u32(kTemplate + 128), 0u) << "the template is not bound either";
  EXPECT_EQ(bytes(0, 0x800), low);

  // A free area that runs out after the root block: the roots are copied,
  // their children blocks and the lists are 0 and nothing lands at 0.
  put_u32(kArena + 16, kFree);
  fake(kArenaTake, [this](PPCContext& c, uint8_t* b) {
    taken.push_back(guest::r32(c.r4));
    guest::store_u32(b, guest::r32(c.r3) + 16, 0);
  });
  run_setup();
  EXPECT_EQ(taken, (std::vector<uint32_t>{432, 288, 288, 288, 280}));
  EXPECT_EQ(u32(kHierarchy + 0), kFree);
  for (uint32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    expect_copy(kFree + 144 * k, kTemplate, false);
    EXPECT_EQ(u32(kFree + 144 * k + 136), 0u);
  }
  EXPECT_EQ(u32(kHierarchy + 8), 0u);
  EXPECT_EQ(bytes(0, 0x800), low);
}

}  // namespace
}  // namespace velra::test::spring_trees
