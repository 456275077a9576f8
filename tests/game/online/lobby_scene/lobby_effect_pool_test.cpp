// The lobby effect pool: taking nodes from the free list for the elements of
// eight kinds, the kind records and the draw walk over the active list.
#include "online/lobby_scene/lobby_loading_fixture.h"
#include "online/lobby_scene/lobby_effects.h"
#include "ppc/title_image.h"
#include "render/frame_services/scratch_allocator.h"

namespace velra::test {
namespace {

constexpr uint32_t kStamp = 0xABCD0001;
constexpr float kUnit = 1.25f;

class LobbyEffectPoolTest : public LobbyLoadingFixture {
 protected:
  void SetUp() override {
    LobbyLoadingFixture::SetUp();
    put_u32(kEffectStamp, kStamp);
    put_f32(kEffectUnit, kUnit);
  }
  // Nodes are 160 bytes apart. In a node the element address is at +64, the age at +68, the drawn
  // matrix at +80 and the links at +144 and +148.
  static uint32_t node(uint32_t k) { return kLobbyEffectPool + 160 * k; }
  LobbyEffectPool& pool() { return lobby_effect_pool(base, kLobbyEffectPool); }
  // Nodes in `free` form the free list and those in `active` the active
  // list, each in the order given.
  void link(const std::vector<uint32_t>& free, const std::vector<uint32_t>& active) {
    auto chain = [&](const std::vector<uint32_t>& nodes, be<uint32_t>& head) {
      head = nodes.empty() ? 0 : node(nodes[0]);
      for (size_t i = 0; i < nodes.size(); ++i) {
        LobbyEffectNode& n = lobby_effect_node(base, node(nodes[i]));
        n.prev = i > 0 ? node(nodes[i - 1]) : 0;
        n.next = i + 1 < nodes.size() ? node(nodes[i + 1]) : 0;
      }
    };
    chain(free, pool().free);
    chain(active, pool().active);
  }
  // The list from `head` by the next links, checking the previous links.
  std::vector<uint32_t> list(uint32_t head) const {
    std::vector<uint32_t> out;
    uint32_t prev = 0;
    for (uint32_t n = head; n != 0 && out.size() < 64; n = u32(n + 148)) {
      EXPECT_EQ(u32(n + 144), prev) << "previous link of node " << (n - kLobbyEffectPool) / 160;
      out.push_back((n - kLobbyEffectPool) / 160);
      prev = n;
    }
    return out;
  }
  // f1 becomes the element's value and f2 and f3 the first two components of its offset. r3
  // answers 1 when a node was taken and 0 when the request was refused.
  uint32_t follow(uint32_t kind, uint32_t followed) {
    ctx.r3 = kLobbyEffectPool;
    ctx.r4 = followed;
    ctx.r5 = kind;
    ctx.f1 = 2.5;
    ctx.f2 = -1.5;
    ctx.f3 = 4.0;
    sub_82567E80(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

// Kinds 0 and 6 give the following class, 7 has its own, and 8 and 1024 are refused. A taken node
// moves from the head of the free list to the head of the active one: {3, 4, 5} and {9, 10} become
// {4, 5} and {3, 9, 10}.
TEST_F(LobbyEffectPoolTest, FollowingElementsTakeTheFirstFreeNode) {
  constexpr uint32_t kFollowed = 0x83100000;
  put_f32(kFollowed + 24, 10), put_f32(kFollowed + 28, 20), put_f32(kFollowed + 32, 30);
  struct Case {
    uint32_t kind;
    uint32_t made;
  } cases[] = {{0, 1}, {6, 1}, {7, 1}, {8, 0}, {1024, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    link({3, 4, 5}, {9, 10});
    // Leftovers to be replaced: the element address must become the node's own and the stale age
    // 0x55 must become 0. On a refusal the address must stay 0.
    put_u32(node(3) + 64, 0);
    put_u32(node(3) + 68, 0x55);
    EXPECT_EQ(follow(c.kind, kFollowed), c.made);
    if (c.made == 0) {
      EXPECT_EQ(list(pool().free), (std::vector<uint32_t>{3, 4, 5}));
      EXPECT_EQ(list(pool().active), (std::vector<uint32_t>{9, 10}));
      EXPECT_EQ(u32(node(3) + 64), 0u);
      continue;
    }
    EXPECT_EQ(list(pool().free), (std::vector<uint32_t>{4, 5}));
    EXPECT_EQ(list(pool().active), (std::vector<uint32_t>{3, 9, 10}));
    const uint32_t n = node(3);
    EXPECT_EQ(u32(n + 64), n);
    EXPECT_EQ(u32(n + 68), 0u);
    EXPECT_EQ(u32(n + 4), kStamp);
    if (c.kind < 7) {
      const auto& e = guest::at<FollowingEffect>(base, n);
      EXPECT_EQ(e.method_table, kFollowingEffectClass);
      EXPECT_EQ(e.followed, kFollowed);
      // Kind records are 48 bytes apart, so kind 6 points 6 * 48 = 288 bytes in.
      EXPECT_EQ(e.kind, kLobbyEffectKinds + 48 * c.kind);
      EXPECT_EQ(e.value, 2.5f);
      EXPECT_EQ(std::vector<float>(e.offset, e.offset + 4),
                (std::vector<float>{-1.5f, 4.0f, kZero, kZero}));
    } else {
      // Kind 7 has the followed object's position, at +24 to +32, copied in at creation, where the
      // other class keeps the object's address.
      const auto& e = guest::at<Kind7Effect>(base, n);
      EXPECT_EQ(e.method_table, kKind7EffectClass);
      EXPECT_EQ(std::vector<float>(e.position, e.position + 4),
                (std::vector<float>{10, 20, 30, kZero}));
      EXPECT_EQ(std::vector<float>(e.offset, e.offset + 4),
                (std::vector<float>{-1.5f, 4.0f, kZero, kZero}));
      EXPECT_EQ(e.value, 2.5f);
    }
  }
}

TEST_F(LobbyEffectPoolTest, AFullPoolRefusesRequestsAndChangesNothing) {
  std::vector<uint32_t> all;
  for (uint32_t k = 0; k < 48; ++k) all.push_back(k);
  link({}, all);
  // With 48 nodes active the free head is 0. The bytes compared include both list heads, so a
  // request that was half carried out would show.
  const auto before = bytes(kLobbyEffectPool, sizeof(LobbyEffectPool));
  EXPECT_EQ(follow(0, 0x83100000), 0u);
  guest::v128 v{};
  ctx.v[1] = v;
  ctx.r3 = kLobbyEffectPool;
  sub_82567FE8(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(bytes(kLobbyEffectPool, sizeof(LobbyEffectPool)), before);
}

TEST_F(LobbyEffectPoolTest, PlacedElementsKeepTheirPosition) {
  link({7}, {});
  guest::v128 position;
  for (int i = 0; i < 4; ++i) guest::v128_set_element(position, i, 1.0f + i);
  ctx.v[1] = position;
  ctx.r3 = kLobbyEffectPool;
  ctx.r4 = 5;  // not read: the placed request is always of kind 0
  sub_82567FE8(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(list(pool().active), std::vector<uint32_t>{7});
  const auto& e = guest::at<PlacedEffect>(base, node(7));
  EXPECT_EQ(e.method_table, kPlacedEffectClass);
  EXPECT_EQ(e.kind, kLobbyEffectKinds);
  EXPECT_EQ(e.stamp, kStamp);
  EXPECT_EQ(e.value, kUnit);
  EXPECT_EQ(matrix(node(7) + 16)[0], 1.0f);
  EXPECT_EQ(matrix(node(7) + 16)[3], 4.0f);
  // The constructor itself: kind 7 gets an offset of zero components, above
  // 7 nothing.
  for (const uint32_t kind : {7u, 8u}) {
    // The zeroed first word tells a built element from a refused one. Node 9 is in neither list
    // here, as the constructor works on a bare address.
    put_u32(node(9), 0);
    ctx.r3 = node(9);
    ctx.r4 = kind;
    sub_82567AB0(ctx, base);
    EXPECT_EQ(ctx.r3, kind == 7 ? 1u : 0u);
    EXPECT_EQ(u32(node(9)), kind == 7 ? kKind7EffectClass : 0u);
  }
  // The pass for kind 8 cleared just the first word, so the other fields are still those kind 7
  // wrote. The position comes from v1, which still holds the placed request's vector of 1 to 4.
  const auto& k7 = guest::at<Kind7Effect>(base, node(9));
  EXPECT_EQ(std::vector<float>(k7.offset, k7.offset + 4),
            (std::vector<float>{kZero, kZero, kZero, kZero}));
  EXPECT_EQ(k7.position[1], 2.0f);
  EXPECT_EQ(k7.value, kUnit);
}

TEST_F(LobbyEffectPoolTest, KindRecordsTotalTheFrameListUpToItsEnd) {
  constexpr uint32_t kSource = 0x83100000, kOut = 0x83101000;
  // Frames are pairs of a value and a duration. The total adds durations until a negative value or
  // a duration of 0 or less: {0, 7, 1, -3, 5, 20} gives 7, as the value 0 still counts and -3
  // stops the sum.
  struct Case {
    std::vector<uint32_t> frames;
    int32_t total;
  } cases[] = {
      {{3, 10, 5, 20, static_cast<uint32_t>(-1), 5}, 30},
      {{static_cast<uint32_t>(-2), 10, 5, 20}, 0},  // a negative first value
      {{3, 10, 4, 0, 5, 20}, 10},                   // a duration of 0 ends it
      {{0, 7, 1, static_cast<uint32_t>(-3), 5, 20}, 7},
  };
  for (const Case& c : cases) {
    put_words(kSource, {4, static_cast<uint32_t>(-6), 8, 2, 0, 10, 0x1111, 0x2222});
    put_words(put_words(kSource + 32, c.frames), {static_cast<uint32_t>(-1), 0});
    ctx.r3 = kOut;
    ctx.r4 = kSource;
    sub_825683E0(ctx, base);
    const auto& k = guest::at<LobbyEffectKind>(base, kOut);
    EXPECT_EQ(k.duration, c.total);
    // The source integers are halved: 4, -6, 8 become 2, -3, 4, and the fourth component is filled
    // with kZero.
    EXPECT_EQ(std::vector<float>(k.first, k.first + 4), (std::vector<float>{2, -3, 4, kZero}));
    EXPECT_EQ(std::vector<float>(k.second, k.second + 4), (std::vector<float>{1, 0, 5, kZero}));
    EXPECT_EQ(k.word32, 0x1111u);
    EXPECT_EQ(k.word36, 0x2222u);
    // The record points into the source's own frame list and holds no copy, so the source has to
    // stay in place while the record is used.
    EXPECT_EQ(k.frames, kSource + 32);
  }
}

TEST_F(LobbyEffectPoolTest, DrawWalkDrawsEveryActiveNodeUnderTheParentMatrix) {
  constexpr uint32_t kSlots = 0x83200000;
  constexpr uint32_t kObjects = 0x83210000, kTable = 0x83218000;
  constexpr uint32_t kMatrixMethod = title::kCodeBase + 0x3B00;
  constexpr uint32_t kPartMethod = title::kCodeBase + 0x3B10;
  put_u32(0x839BC490, kSlots);
  for (uint32_t i = 0; i < 16; ++i) put_u32(0x83CAB7D0 + 4 * i, 0x10203000 + i);
  auto& ring = game::kScratchRing(base);
  ring.begin = 0x83E40000;
  ring.capacity = 0x40000 / 16;
  ring.next = 0x83E40000;
  link({}, {4, 2, 8});
  put_u32(kTable + 24, kPartMethod);
  put_u32(kTable + 20, kMatrixMethod);
  // Elements are put apart from the nodes, 0x100 per node number, so an object address seen in a
  // call gives its node back. The ages of 100 + k are checked against it.
  for (uint32_t k : {4u, 2u, 8u}) {
    put_u32(node(k) + 64, kObjects + 0x100 * k);
    put_u32(node(k) + 68, 100 + k);
    put_u32(kObjects + 0x100 * k, kTable);
  }
  fake(kPartMethod,
       std::function<void(PPCContext&, uint8_t*)>([](PPCContext& c, uint8_t*) { c.r3 = 0; }));
  // The effect's matrix: its object, its age, the parent's first words and
  // the camera's x.
  struct Seen {
    uint32_t object, age;
    std::vector<uint32_t> matrix;
    float v0;
  };
  std::vector<Seen> seen;
  fake(kMatrixMethod, [&](PPCContext& c, uint8_t* b) {
    Seen s{guest::r32(c.r4), guest::r32(c.r5), {}, guest::v128_element(c.v[1], 0)};
    // The parent matrix arrives by value after r3 to r5: ten of its words fill r6 to r10, high
    // half first, and the last six lie on the stack from r1 + 88.
    for (int k = 0; k < 5; ++k) {
      s.matrix.push_back(static_cast<uint32_t>((&c.r6)[k] >> 32));
      s.matrix.push_back(static_cast<uint32_t>((&c.r6)[k]));
    }
    for (uint32_t k = 0; k < 6; ++k)
      s.matrix.push_back(guest::load_u32(b, guest::r32(c.r1) + 88 + 4 * k));
    // Numbers built from the age differ per node, so a matrix stored in the wrong node shows in
    // the check at +80.
    for (uint32_t i = 0; i < 16; ++i)
      guest::store_f32(b, guest::r32(c.r3) + 4 * i, static_cast<float>(s.age + i));
    seen.push_back(s);
  });
  struct Case {
    uint32_t slot, active;
    float v0;
  } cases[] = {
      {3, 1, 9.0f},   // the slot's camera vector
      {3, 0, kZero},  // an inactive slot
      {8, 1, kZero},  // no such slot
  };
  for (const Case& c : cases) {
    seen.clear();
    put_u32(0x839BC4B8, c.slot);
    // Slot 3 is filled in each case, even when slot 8 is selected, so a 9 seen there would show
    // that the wrong slot was read.
    const uint32_t slot = kSlots + 4144 * 3;
    put_u32(slot + 3620, c.active);
    put_f32(slot + 192, 9.0f);
    ctx.r3 = kLobbyEffectPool;
    sub_82568588(ctx, base);
    std::vector<uint32_t> nodes;
    for (const Seen& s : seen) {
      const uint32_t k = (s.object - kObjects) / 0x100;
      nodes.push_back(k);
      EXPECT_EQ(s.age, 100 + k);
      EXPECT_EQ(s.v0, c.v0);
      for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(s.matrix[i], 0x10203000 + i);
      for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(guest::load_f32(base, node(k) + 80 + 4 * i), static_cast<float>(s.age + i));
    }
    EXPECT_EQ(nodes, (std::vector<uint32_t>{4, 2, 8}));
  }
}

}  // namespace
}  // namespace velra::test
