// The draw of one lobby character: every visible node of its body model and
// of the part models attached to its joints becomes a short chain of draw
// commands in this frame's scratch memory (the node's mesh with the matrix
// that places it, or with up to four skinning matrices composed here, then
// the optional extra commands), handed with the node's record to the render
// queue. Rigid nodes point at their joint's composed matrix; skinned nodes
// carry copies of their matrices, so the queue never reads the matrix block.
#include <algorithm>
#include <array>

#include "core/engine/matrix_lanes.h"
#include "online/lobby_scene/lobby_actor.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using engine::Mat4;
using guest::r32;

constexpr uint32_t kModelHolders = 0x839471B8;    // body model holder a record index
constexpr uint32_t kBindingObjects = 0x83C29AFC;  // 32 bytes a record index
constexpr uint32_t kDefaultBinding = 0x82E55030;  // the unskinned bodies' binding object
constexpr uint32_t kBindingExtra = 16;            // the component that adds one command
constexpr uint32_t kExtraCommandSlot = 11;
constexpr guest::Global<be<int32_t>> kFirstDrawnJoint{0x83DC8A74};
constexpr uint32_t kSceneView = 0x83C21AF0;
constexpr uint32_t kRenderStates = 0x83DC7510;

// The model data: the mesh table and the node kind table, each reached
// through a word of the header, with a count and an entry address array.
constexpr uint32_t kMeshTableWord = 36;
constexpr uint32_t kNodeTableWord = 52;
constexpr uint32_t kTableCount = 32;
constexpr uint32_t kTableEntries = 44;
constexpr uint32_t kMeshMaterialCount = 20;
constexpr uint32_t kMeshMaterials = 32;
constexpr uint32_t kMaterialShading = 12;
constexpr uint32_t kShadingKind = 20;
constexpr uint32_t kLastUndrawnKind = 3;  // kinds 0 .. 3 are drawn elsewhere
constexpr uint32_t kNodeSkinCount = 60;
constexpr uint32_t kNodeSkinNodes = 144;  // s16 a skinning matrix
constexpr uint32_t kMaxSkinMatrices = 4;

// The matrix block: composed joint matrices from +0, the inverses of the
// joints' bind matrices from +4608.
constexpr uint32_t kInverseBind = 4608;
constexpr uint32_t kMatrixBytes = 64;

// Draw command classes and sizes.
constexpr uint32_t kRigidCommand = 0x822A78C4, kRigidBytes = 20;
constexpr uint32_t kSkinCommand = 0x822A7930, kSkinBytes = 96;
struct SkinTail {
  uint32_t table, bytes;
};
constexpr SkinTail kSkinTails[3] = {{0x822A7954, 80}, {0x822A7978, 144}, {0x822A799C, 208}};
constexpr uint32_t kExtraCommand = 0x823BECC8, kExtraBytes = 8;

constexpr uint32_t kFrameBytes = 0x2A0;
constexpr uint32_t kChainHeader = 0x50;  // {head, tail}

uint32_t table_entry(uint8_t* base, uint32_t data, uint32_t word, uint32_t j) {
  const uint32_t table = data + guest::load_u32(base, data + word);
  if (j >= guest::load_u32(base, table + kTableCount)) return 0;
  return guest::load_u32(base, guest::load_u32(base, table + kTableEntries) + 4 * j);
}

// The shading kind of a mesh's first material; a mesh without a material
// (or without its shading record) has none and is not drawn here.
bool drawn_here(uint8_t* base, uint32_t mesh) {
  if (guest::load_u32(base, mesh + kMeshMaterialCount) == 0) return false;
  const uint32_t material = guest::load_u32(base, guest::load_u32(base, mesh + kMeshMaterials));
  if (material == 0) return false;
  const uint32_t shading = guest::load_u32(base, material + kMaterialShading);
  return shading != 0 && guest::load_u32(base, shading + kShadingKind) > kLastUndrawnKind;
}

struct CharacterDraw {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t binding;  // the binding object whose component adds a command
  uint32_t block;    // the matrix block
  uint32_t chain;    // the chain header in the frame
  bool extra;
  // Node number of the second-pass model -> the joint that shows it; nodes no
  // joint showed take joint 0.
  std::array<uint32_t, kLobbyAttachJoints> joint_of{};

  uint32_t allocate(uint32_t bytes) {
    ctx.r3 = bytes;
    sub_8275A6E0(ctx, base);
    return r32(ctx.r3);
  }
  uint32_t snapshot() {
    ctx.r3 = kRenderStates;
    sub_82745E08(ctx, base);
    return r32(ctx.r3);
  }
  void append(uint32_t command) {
    const uint32_t head = guest::load_u32(base, chain);
    if (head == 0) {
      guest::store_u32(base, chain, command);
    } else {
      guest::store_u32(base, guest::load_u32(base, chain + 4) + 4, command);
    }
    guest::store_u32(base, chain + 4, command);
  }

  // Skinning matrix k of a node: its model matrix N, into the bind space of
  // the joint that shows skin node n, then that joint's composed matrix.
  Mat4 skinning(const Mat4& node_matrix, int16_t n) const {
    const uint32_t s = (n >= 0 && n < static_cast<int16_t>(kLobbyAttachJoints)) ? joint_of[n] : 0;
    const Mat4 inverse = engine::lanes::load_mat4(base, block + kInverseBind + kMatrixBytes * s);
    const Mat4 composed = engine::lanes::load_mat4(base, block + kMatrixBytes * s);
    return engine::lanes::multiply(engine::lanes::multiply(node_matrix, inverse), composed);
  }

  // Node j of the model of `holder`, placed by the matrix at `rigid` when it
  // is rigid; `bound` adds the binding component's command with `pass`.
  void draw_node(uint32_t holder, uint32_t j, uint32_t rigid, bool bound, uint32_t pass) {
    const uint32_t model = guest::load_u32(base, holder);
    const uint32_t data = guest::load_u32(base, model);
    const uint32_t mesh = table_entry(base, data, kMeshTableWord, j);
    if (mesh == 0 || !drawn_here(base, mesh)) return;
    const uint32_t node = table_entry(base, data, kNodeTableWord, j);
    if (node == 0) return;  // no record for the queue to place
    const uint32_t skins = std::min(guest::load_u32(base, node + kNodeSkinCount), kMaxSkinMatrices);
    guest::store_u32(base, chain, 0);
    guest::store_u32(base, chain + 4, 0);

    if (skins == 0) {
      const uint32_t c = allocate(kRigidBytes);
      const uint32_t state = snapshot();
      guest::store_u32(base, c, kRigidCommand);
      guest::store_u32(base, c + 4, 0);
      guest::store_u32(base, c + 8, mesh);
      guest::store_u32(base, c + 12, rigid);
      guest::store_u32(base, c + 16, state);
      append(c);
    } else {
      ctx.r3 = model;
      ctx.r4 = j;
      sub_82758490(ctx, base);
      const Mat4 node_matrix = engine::lanes::load_mat4(base, r32(ctx.r3));
      Mat4 matrices[kMaxSkinMatrices];
      for (uint32_t k = 0; k < skins; ++k) {
        const auto n = static_cast<int16_t>(guest::load_u16(base, node + kNodeSkinNodes + 2 * k));
        matrices[k] = skinning(node_matrix, n);
      }
      const uint32_t c = allocate(kSkinBytes);
      const uint32_t state = snapshot();
      guest::store_u32(base, c, kSkinCommand);
      guest::store_u32(base, c + 4, 0);
      guest::store_u32(base, c + 8, mesh);
      guest::store_u32(base, c + 12, 0);
      guest::store_u32(base, c + 16, state);
      engine::lanes::store_mat4(base, c + 32, matrices[0]);
      append(c);
      if (skins >= 2) {
        const SkinTail& tail = kSkinTails[skins - 2];
        const uint32_t t = allocate(tail.bytes);
        guest::store_u32(base, t, tail.table);
        guest::store_u32(base, t + 4, 0);
        for (uint32_t k = 1; k < skins; ++k)
          engine::lanes::store_mat4(base, t + 16 + kMatrixBytes * (k - 1), matrices[k]);
        append(t);
      }
    }
    if (extra) {
      const uint32_t c = allocate(kExtraBytes);
      guest::store_u32(base, c, kExtraCommand);
      guest::store_u32(base, c + 4, 0);
      append(c);
    }
    if (bound) {
      const uint32_t component = guest::load_u32(base, binding + kBindingExtra);
      if (component != 0) {
        ctx.r3 = component;
        ctx.r4 = pass;
        guest::call_virtual(ctx, base, component, kExtraCommandSlot);
        if (const uint32_t c = r32(ctx.r3)) append(c);
      }
    }
    ctx.r3 = chain;
    ctx.r4 = node;
    ctx.r5 = 1;
    ctx.r6 = 0;
    sub_8275AF58(ctx, base);
  }
};

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;
namespace engine = velra::game::engine;
using engine::Mat4;

// ---- Draw commands of lobby character r3 for this frame; r4 non-zero adds an
// 8-byte extra command to every node's chain. r3 = 1, or 0 with nothing
// built when the character is hidden (+0) or has no body model holder.
// First pass: joints from the s32 at 0x83DC8A74 (0 when negative) below the
// joint count (at most the block's 24): a joint without an attached part
// (+696) shows node i of the body unless the body file's joint flag list
// (+684) marks it hidden; one with a part shows node +1464 + i of the part.
// The joint map remembers, for the second pass's model, which joint showed
// which node (node numbers beyond the map's 64 are not remembered). Second
// pass: the body's nodes from the joint count on, or, when joint 0 carries a
// part, that part's nodes from +1544, placed by joint 0. Nodes whose first
// material has a shading kind of 3 or less are left to other draws; a node's
// skinning matrices (at most 4) are N x I[s] x A[s] for the joint s that
// showed each skin node (joint 0 for a node that none showed or that lies
// outside the map).
PPC_FUNC_IMPL(__imp__sub_8256CCB0) {
  const uint32_t record = r32(ctx.r3);
  const bool extra = r32(ctx.r4) != 0;
  const LobbyActor& actor = guest::at<LobbyActor>(base, record);
  const uint32_t body = guest::load_u32(base, kModelHolders + 4 * actor.index);
  if (body == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t binding =
      actor.skinned != 0 ? kBindingObjects + 32 * actor.index : kDefaultBinding;
  if (actor.present == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, kFrameBytes);
  ctx.r3 = kSceneView;
  sub_825463F0(ctx, base);
  ctx.r3 = kRenderStates;
  sub_82745E08(ctx, base);

  CharacterDraw draw{ctx, base, binding, actor.matrix_block, frame.local(kChainHeader), extra};
  const int32_t count = actor.joint_count;
  const uint32_t first_part = actor.part_holders[0];
  const uint32_t second = first_part == 0 ? body : first_part;
  const uint32_t second_start = first_part == 0 ? static_cast<uint32_t>(count)
                                                : static_cast<uint32_t>(actor.second_pass_node);

  const uint32_t flags = actor.joint_flags;
  const int32_t end = std::min<int32_t>(count, kLobbyJointCapacity);
  for (int32_t i = std::max<int32_t>(kFirstDrawnJoint(base), 0); i < end; ++i) {
    const auto joint = static_cast<uint32_t>(i);
    const uint32_t part = actor.part_holders[joint];
    const uint32_t at = actor.matrix_block + kMatrixBytes * joint;
    if (part == 0) {
      if (second == body) draw.joint_of[joint] = joint;
      if (flags != 0 && joint < guest::load_u8(base, flags) &&
          guest::load_u8(base, flags + 1 + joint) != 1)
        continue;
      draw.draw_node(body, joint, at, true, joint);
    } else {
      const uint32_t node = actor.part_nodes[joint];
      if (part == second && node < kLobbyAttachJoints) draw.joint_of[node] = joint;
      draw.draw_node(part, node, at, part == body, joint);
    }
  }

  const uint32_t second_data = guest::load_u32(base, guest::load_u32(base, second));
  const uint32_t meshes = second_data + guest::load_u32(base, second_data + kMeshTableWord);
  for (uint32_t j = second_start; j < guest::load_u32(base, meshes + kTableCount); ++j)
    draw.draw_node(second, j, actor.matrix_block, second == body, 0);
  ctx.r3 = 1;
}
