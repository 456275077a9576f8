// The lobby character's draw commands: which nodes of the body and of the
// attached parts are drawn in the two passes, the chains they get (rigid,
// skinned with their second command, the extra and binding commands), the
// skinning matrices through the joint map, and the bounds on the skin
// count, the skin node numbers and the first joint.
#include <bit>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "online/lobby_scene/lobby_actor.h"
#include "ppc/title_image.h"
#include "render/frame_services/scratch_allocator.h"

namespace velra::test {
namespace {

using game::engine::load_mat4;
using game::engine::Mat4;
using game::engine::multiply;
using game::engine::store_mat4;
namespace online = game::online;

constexpr uint32_t kIndex = 1;
constexpr uint32_t kBody = 0x83E00000, kPart = 0x83E10000;  // model areas (holder first)
constexpr uint32_t kBlock = 0x83E20000;
constexpr uint32_t kFlags = 0x83E22000;
constexpr uint32_t kComponent = 0x83E23000, kComponentTable = 0x83E23100;
constexpr uint32_t kBoundCommand = 0x83E23200;
constexpr uint32_t kScratch = 0x83E40000, kScratchEnd = 0x83E80000;
constexpr uint32_t kFirstJointWord = 0x83DC8A74;
constexpr uint32_t kRigid = 0x822A78C4, kSkin = 0x822A7930, kExtra = 0x823BECC8;
constexpr uint32_t kSkinTwo = 0x822A7954, kSkinThree = 0x822A7978, kSkinFour = 0x822A799C;
constexpr uint32_t kSnapshot = 4;  // what the render-state record answers

uint32_t model_of(uint32_t area) { return area + 0x10; }
uint32_t mesh_of(uint32_t area, uint32_t j) { return area + 0x1000 + 0x100 * j; }
uint32_t node_of(uint32_t area, uint32_t j) { return area + 0x4000 + 0x100 * j; }
uint32_t node_matrix_of(uint32_t area, uint32_t j) { return area + 0x8000 + 64 * j; }
uint32_t joint_matrix(uint32_t j) { return kBlock + 64 * j; }

Mat4 moved(float x, float y, float z) {
  return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}
Mat4 sheared(float a) { return {{{1, a, 0, 0}, {0, 1, 0, 0}, {a, 0, 2, 0}, {0, 0, 0, 1}}}; }
bool same(const Mat4& a, const Mat4& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::bit_cast<uint32_t>(a.m[i][j]) != std::bit_cast<uint32_t>(b.m[i][j])) return false;
  return true;
}

struct Submission {
  uint32_t node, r5, r6;
  std::vector<uint32_t> commands;  // addresses along the chain
};

class LobbyCharacterDrawTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x839471B8 + 4 * kIndex, kBody);
    online::LobbyActor& a = actor();
    a.present = 1;
    a.index = kIndex;
    a.skinned = 1;
    a.matrix_block = kBlock;
    a.joint_count = 3;
    put_model(kBody, 5);
    for (uint32_t j = 0; j < 24; ++j) {
      store_mat4(base, joint_matrix(j), moved(float(j + 1), 2.0f * float(j), -1));
      store_mat4(base, kBlock + 4608 + 64 * j, sheared(0.25f * float(j + 1)));
    }
    // The scratch ring, and the render-state record answering kSnapshot.
    auto& ring = game::kScratchRing(base);
    ring.begin = kScratch;
    ring.capacity = (kScratchEnd - kScratch) / 16;
    ring.next = kScratch;
    put_u32(0x83DC7510, 0x83E30000);
    put_u32(0x83DC7510 + 4, kSnapshot + 1);
    put_u32(0x83DC7510 + 8, kSnapshot + 1);
    put_u32(0x83DC7510 + 12, kSnapshot + 1);
    // The render queue asks the chain's head for its opacity: recorded, and
    // answered as not visible so that nothing more is queued.
    put_f32(0x823E9434, 0.0f);
    const uint32_t opacity = title::kCodeBase + 0x3A00;
    fake(opacity, [this](PPCContext& c, uint8_t*) {
      Submission s{guest::r32(c.r4), guest::r32(c.r5), guest::r32(c.r6), {}};
      const uint32_t chain = guest::r32(c.r3);
      for (uint32_t at = chain; at != 0 && s.commands.size() < 16; at = u32(at + 4))
        s.commands.push_back(at);
      submitted.push_back(s);
      c.f1 = 0.0;
    });
    for (uint32_t table : {kRigid, kSkin}) put_u32(table + 4, opacity);
    // The binding object's fourth component adds kBoundCommand.
    put_u32(0x83C29AFC + 32 * kIndex + 16, kComponent);
    put_u32(kComponent, kComponentTable);
    const uint32_t bound = title::kCodeBase + 0x3A10;
    put_u32(kComponentTable + 44, bound);
    fake(bound, [this](PPCContext& c, uint8_t*) {
      passes.push_back(guest::r32(c.r4));
      c.r3 = kBoundCommand;
    });
    put_u32(kBoundCommand, 0x82000000);
  }
  online::LobbyActor& actor() { return online::lobby_actor(base, kIndex); }

  // A model in `area` with n nodes: every mesh with one material of shading
  // kind 4, every node rigid, node j's model matrix of its own.
  void put_model(uint32_t area, uint32_t n) {
    const uint32_t x = model_of(area), d = area + 0x100;
    put_u32(area, x);
    put_u32(x, d);
    put_u32(d + 36, 0x100);
    put_u32(d + 52, 0x200);
    put_u32(d + 0x100 + 32, n);
    put_u32(d + 0x100 + 44, d + 0x300);
    put_u32(d + 0x200 + 32, n);
    put_u32(d + 0x200 + 44, d + 0x400);
    put_u32(x + 100, node_matrix_of(area, 0));
    put_u32(x + 104, node_matrix_of(area, 16));
    put_u32(x + 108, node_matrix_of(area, 16));
    for (uint32_t j = 0; j < n; ++j) {
      const uint32_t mesh = mesh_of(area, j);
      put_u32(d + 0x300 + 4 * j, mesh);
      put_u32(d + 0x400 + 4 * j, node_of(area, j));
      put_u32(mesh + 20, 1);
      put_u32(mesh + 32, mesh + 48);
      put_u32(mesh + 48, mesh + 64);        // the material
      put_u32(mesh + 64 + 12, mesh + 128);  // its shading record
      set_kind(area, j, 4);
      store_mat4(base, node_matrix_of(area, j), sheared(-0.5f * float(j + 1 + area / 0x10000)));
    }
  }
  void set_kind(uint32_t area, uint32_t j, uint32_t kind) { put_u32(mesh_of(area, j) + 148, kind); }
  void set_skin(uint32_t area, uint32_t j, std::vector<int16_t> nodes, uint32_t count = 0) {
    put_u32(node_of(area, j) + 60, count ? count : static_cast<uint32_t>(nodes.size()));
    for (size_t k = 0; k < nodes.size(); ++k)
      put_u16(node_of(area, j) + 144 + 2 * static_cast<uint32_t>(k),
              static_cast<uint16_t>(nodes[k]));
  }
  uint32_t run(uint32_t extra) {
    ctx.r3 = online::lobby_actor_address(kIndex);
    ctx.r4 = extra;
    sub_8256CCB0(ctx, base);
    return guest::r32(ctx.r3);
  }
  std::vector<uint32_t> tables(const Submission& s) const {
    std::vector<uint32_t> out;
    for (uint32_t c : s.commands) out.push_back(u32(c));
    return out;
  }
  std::vector<uint32_t> nodes() const {
    std::vector<uint32_t> out;
    for (const Submission& s : submitted) out.push_back(s.node);
    return out;
  }
  // N x I[s] x A[s] of node j of the model in `area`.
  Mat4 skinning(uint32_t area, uint32_t j, uint32_t s) const {
    return multiply(
        multiply(load_mat4(base, node_matrix_of(area, j)), load_mat4(base, kBlock + 4608 + 64 * s)),
        load_mat4(base, joint_matrix(s)));
  }

  std::vector<Submission> submitted;
  std::vector<uint32_t> passes;
};

TEST_F(LobbyCharacterDrawTest, BodyNodesGetRigidAndSkinnedChainsInTwoPasses) {
  // Joints 0 to 2 show body nodes 0 to 2, the second pass nodes 3 and 4.
  // Node 1 is skinned to nodes 2, 0, 1 (node 2 is not mapped yet when joint
  // 1 draws: joint 0 stands in); node 2 has shading kind 3 (not drawn here,
  // but its joint is mapped); node 3 is skinned to node 2.
  set_skin(kBody, 1, {2, 0, 1});
  set_kind(kBody, 2, 3);
  set_skin(kBody, 3, {2});
  EXPECT_EQ(run(1), 1u);
  EXPECT_EQ(nodes(), (std::vector<uint32_t>{node_of(kBody, 0), node_of(kBody, 1), node_of(kBody, 3),
                                            node_of(kBody, 4)}));
  ASSERT_EQ(submitted.size(), 4u);
  EXPECT_EQ(tables(submitted[0]), (std::vector<uint32_t>{kRigid, kExtra, 0x82000000}));
  EXPECT_EQ(tables(submitted[1]), (std::vector<uint32_t>{kSkin, kSkinThree, kExtra, 0x82000000}));
  EXPECT_EQ(tables(submitted[2]), (std::vector<uint32_t>{kSkin, kExtra, 0x82000000}));
  EXPECT_EQ(tables(submitted[3]), (std::vector<uint32_t>{kRigid, kExtra, 0x82000000}));
  EXPECT_EQ(passes, (std::vector<uint32_t>{0, 1, 0, 0}));
  for (const Submission& s : submitted) {
    EXPECT_EQ(s.r5, 1u);
    EXPECT_EQ(s.r6, 0u);
  }

  const uint32_t rigid = submitted[0].commands[0], last = submitted[3].commands[0];
  EXPECT_EQ(u32(rigid + 8), mesh_of(kBody, 0));
  EXPECT_EQ(u32(rigid + 12), joint_matrix(0));
  EXPECT_EQ(u32(rigid + 16), kSnapshot);
  EXPECT_EQ(u32(last + 12), joint_matrix(0));  // the second pass is placed by joint 0

  const uint32_t skin = submitted[1].commands[0], tail = submitted[1].commands[1];
  EXPECT_EQ(u32(skin + 8), mesh_of(kBody, 1));
  EXPECT_EQ(u32(skin + 12), 0u);
  EXPECT_EQ(u32(skin + 16), kSnapshot);
  EXPECT_TRUE(same(load_mat4(base, skin + 32), skinning(kBody, 1, 0)));
  EXPECT_TRUE(same(load_mat4(base, tail + 16), skinning(kBody, 1, 0)));
  EXPECT_TRUE(same(load_mat4(base, tail + 80), skinning(kBody, 1, 1)));
  EXPECT_FALSE(same(skinning(kBody, 1, 0), skinning(kBody, 1, 1)));
  EXPECT_TRUE(same(load_mat4(base, submitted[2].commands[0] + 32), skinning(kBody, 3, 2)));
  // Command sizes: 20 + 8, 96 + 144 + 8, 96 + 8, 20 + 8 bytes, counted by the
  // ring in words plus one.
  EXPECT_EQ(uint32_t{game::kScratchRing(base).requested}, 6u + 3 + 25 + 37 + 3 + 25 + 3 + 6 + 3);
}

TEST_F(LobbyCharacterDrawTest, SkinCountsClampToFourAndStrayNodeNumbersTakeJointZero) {
  set_skin(kBody, 1, {-1, 64, 1, 1, 2, 2, 2}, 7);
  run(0);
  ASSERT_EQ(submitted.size(), 5u);
  EXPECT_EQ(tables(submitted[1]), (std::vector<uint32_t>{kSkin, kSkinFour, 0x82000000}));
  const uint32_t skin = submitted[1].commands[0], tail = submitted[1].commands[1];
  EXPECT_TRUE(same(load_mat4(base, skin + 32), skinning(kBody, 1, 0)));
  EXPECT_TRUE(same(load_mat4(base, tail + 16), skinning(kBody, 1, 0)));
  EXPECT_TRUE(same(load_mat4(base, tail + 80), skinning(kBody, 1, 1)));
  EXPECT_TRUE(same(load_mat4(base, tail + 144), skinning(kBody, 1, 1)));
}

TEST_F(LobbyCharacterDrawTest, TheFirstPassStartsAtTheFirstJointWordFromZeroUp) {
  set_skin(kBody, 3, {2});
  struct Case {
    int32_t first;
    std::vector<uint32_t> drawn;
    uint32_t skin_joint;  // the joint node 3 is skinned by
  } cases[] = {
      {-5, {0, 1, 2, 3, 4}, 2},
      {2, {2, 3, 4}, 2},
      {3, {3, 4}, 0},  // no joint drawn: the map is empty
      {100, {3, 4}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    submitted.clear();
    put_u32(kFirstJointWord, static_cast<uint32_t>(c.first));
    EXPECT_EQ(run(0), 1u);
    std::vector<uint32_t> want;
    for (uint32_t j : c.drawn) want.push_back(node_of(kBody, j));
    EXPECT_EQ(nodes(), want);
    const Submission& third = submitted[submitted.size() - 2];
    EXPECT_TRUE(same(load_mat4(base, third.commands[0] + 32), skinning(kBody, 3, c.skin_joint)));
  }
}

TEST_F(LobbyCharacterDrawTest, FlaggedJointsAreMappedButNotDrawn) {
  // Flags for two joints: 1 drawn, 2 hidden; joint 2 lies past the list.
  put_bytes(kFlags, {2, 1, 2});
  actor().joint_flags = kFlags;
  set_skin(kBody, 3, {1});
  run(0);
  EXPECT_EQ(nodes(), (std::vector<uint32_t>{node_of(kBody, 0), node_of(kBody, 2), node_of(kBody, 3),
                                            node_of(kBody, 4)}));
  EXPECT_TRUE(same(load_mat4(base, submitted[2].commands[0] + 32), skinning(kBody, 3, 1)));
}

TEST_F(LobbyCharacterDrawTest, AHiddenCharacterOrOneWithoutABodyBuildsNothing) {
  for (int hidden = 0; hidden < 2; ++hidden) {
    SCOPED_TRACE(hidden);
    if (hidden) {
      actor().present = 0;
    } else {
      put_u32(0x839471B8 + 4 * kIndex, 0);
    }
    EXPECT_EQ(run(1), 0u);
    EXPECT_TRUE(submitted.empty());
    EXPECT_EQ(uint32_t{game::kScratchRing(base).next}, kScratch);
    put_u32(0x839471B8 + 4 * kIndex, kBody);
  }
}

TEST_F(LobbyCharacterDrawTest, APartOnJointZeroTakesTheSecondPassAndTheMap) {
  // Joint 0 shows part node 1, joint 1 part node 0, joint 2 body node 2.
  // The second pass draws the part's nodes from 2: node 2 is skinned to part
  // nodes 0 and 1, that is to joints 1 and 0. The part's nodes get no
  // binding command.
  put_model(kPart, 3);
  set_skin(kPart, 2, {0, 1});
  online::LobbyActor& a = actor();
  a.part_holders[0] = kPart;
  a.part_holders[1] = kPart;
  a.part_nodes[0] = 1;
  a.part_nodes[1] = 0;
  a.second_pass_node = 2;
  run(0);
  EXPECT_EQ(nodes(), (std::vector<uint32_t>{node_of(kPart, 1), node_of(kPart, 0), node_of(kBody, 2),
                                            node_of(kPart, 2)}));
  ASSERT_EQ(submitted.size(), 4u);
  EXPECT_EQ(u32(submitted[0].commands[0] + 12), joint_matrix(0));
  EXPECT_EQ(u32(submitted[1].commands[0] + 12), joint_matrix(1));
  EXPECT_EQ(tables(submitted[0]), (std::vector<uint32_t>{kRigid}));
  EXPECT_EQ(tables(submitted[2]), (std::vector<uint32_t>{kRigid, 0x82000000}));
  EXPECT_EQ(passes, (std::vector<uint32_t>{2}));
  EXPECT_EQ(tables(submitted[3]), (std::vector<uint32_t>{kSkin, kSkinTwo}));
  EXPECT_TRUE(same(load_mat4(base, submitted[3].commands[0] + 32), skinning(kPart, 2, 1)));
  EXPECT_TRUE(same(load_mat4(base, submitted[3].commands[1] + 16), skinning(kPart, 2, 0)));
}

}  // namespace
}  // namespace velra::test
