// The draw of the node hierarchy classes: every node of the model in the
// object's slot resource set is drawn through its prop, once per instance
// slot of the node. A node whose mesh has bones gets a skin palette (one
// matrix per bone: rest space of the node into the bone's rest space, then
// the bone's current node matrix and the model placement); its commands
// carry the palette. A rigid node gets one command that points at the
// slot's composed matrix. Commands come from the per-frame scratch memory.
#include "core/engine/matrix_lanes.h"
#include "scene/location_scenes/node_hierarchy.h"
#include "velra_pch.h"

using guest::r32;

namespace velra::game::location_scenes {
namespace {

constexpr uint32_t kLightSetRecord = 0x83DC7510;

// Draw command handler tables and sizes.
constexpr uint32_t kRigidCommand = 0x822A78C4;
constexpr uint32_t kRigidCommandSize = 20;
constexpr uint32_t kSkinCommand = 0x822A7930;
constexpr uint32_t kSkinCommandSize = 96;
struct SkinTail {
  uint32_t handler;
  uint32_t size;
};
// The second command of a mesh with 2, 3 or 4 bones.
constexpr SkinTail kSkinTails[3] = {{0x822A7954, 80}, {0x822A7978, 144}, {0x822A799C, 208}};

uint32_t scratch(PPCContext& ctx, uint8_t* base, uint32_t size) {
  ctx.r3 = size;
  sub_8275A6E0(ctx, base);
  return r32(ctx.r3);
}

void append(uint8_t* base, uint32_t chain, uint32_t command) {
  auto& list = guest::at<DrawCommandList>(base, chain);
  if (list.first == 0) {
    list.first = command;
  } else {
    guest::store_u32(base, list.last + 4, command);
  }
  list.last = command;
}

// The node descriptor and the render-state index a command carries.
void fill_head(PPCContext& ctx, uint8_t* base, uint32_t command, uint32_t handler,
               uint32_t resources, uint32_t node) {
  guest::store_u32(base, command, handler);
  guest::store_u32(base, command + 4, 0);
  ctx.r3 = resources;
  ctx.r4 = node;
  sub_827589B8(ctx, base);
  guest::store_u32(base, command + 8, r32(ctx.r3));
  ctx.r3 = kLightSetRecord;
  sub_82745E08(ctx, base);
  guest::store_u32(base, command + 16, r32(ctx.r3));
}

uint32_t slot_vector(PPCContext& ctx, uint8_t* base, uint32_t model, uint32_t node) {
  ctx.r3 = model + 80;
  ctx.r4 = node;
  sub_82758A68(ctx, base);
  return r32(ctx.r3);
}

engine::Mat4 rest_matrix(PPCContext& ctx, uint8_t* base, uint32_t model, uint32_t node) {
  ctx.r3 = model;
  ctx.r4 = node;
  sub_82758490(ctx, base);
  return engine::lanes::load_mat4(base, r32(ctx.r3));
}

// Fills the palette vector with the n bone matrices of mesh m for node p.
void build_palette(PPCContext& ctx, uint8_t* base, uint32_t palette, uint32_t model, uint32_t p,
                   uint32_t mesh, uint32_t n, const engine::Mat4& placement) {
  {
    guest::Frame frame(ctx, base, 0x70);
    ctx.r3 = palette;
    ctx.r4 = n;
    engine::pass_matrix(ctx, base, kIdentityMatrix, 2);
    sub_825CC170(ctx, base);
  }
  const uint32_t first = guest::load_u32(base, palette + 4);
  for (uint32_t i = 0; i < n; ++i) {
    const int16_t b = static_cast<int16_t>(guest::load_u16(base, mesh + kMeshBoneNodes + 2 * i));
    engine::Mat4 m = kIdentityMatrix;
    if (b >= 0) {
      const uint32_t bone = static_cast<uint32_t>(b);
      ctx.r3 = slot_vector(ctx, base, model, bone);
      ctx.r4 = 0;
      sub_82758DF0(ctx, base);
      const engine::Mat4 current = engine::lanes::load_mat4(base, r32(ctx.r3));
      const engine::Mat4 bone_rest = rest_matrix(ctx, base, model, bone);
      const engine::Mat4 node_rest = rest_matrix(ctx, base, model, p);
      m = engine::lanes::multiply(
          engine::lanes::multiply(
              engine::lanes::multiply(node_rest, engine::scene_inverse(ctx, base, bone_rest)),
              current),
          placement);
    }
    engine::lanes::store_mat4(base, first + 64 * i, m);
  }
}

}  // namespace

void node_hierarchy_draw(PPCContext& ctx, uint8_t* base, const NodeHierarchyClass& row) {
  const uint32_t object = r32(ctx.r3);
  ctx.r3 = 0;
  sub_8254B018(ctx, base);
  const auto& scene = guest::at<LocationSceneObject>(base, object);
  const uint32_t resources = scene.resources, model = guest::load_u32(base, resources);
  const uint32_t slot = scene.slot;
  ctx.r3 = model;
  sub_82758218(ctx, base);
  const engine::Mat4 placement = engine::load_mat4(base, model + 16);

  guest::Frame frame(ctx, base, 0x80);
  const uint32_t palette = frame.local(0x60), chain = frame.local(0x70);
  for (uint32_t p = 0; p < model_node_count(base, resources); ++p) {
    guest::fill_guest(base, palette, 0, sizeof(GuestVector));
    const uint32_t data = guest::load_u32(base, model);
    const uint32_t meshes = data + guest::load_u32(base, data + kMeshSectionWord);
    // A node past the mesh count has no mesh: it is drawn rigid.
    uint32_t mesh = 0, n = 0;
    if (p < guest::load_u32(base, meshes + kSectionCount)) {
      mesh = guest::load_u32(base, guest::load_u32(base, meshes + kSectionTable) + 4 * p);
      n = guest::load_u32(base, mesh + kMeshBoneCount);
    }
    if (n != 0) build_palette(ctx, base, palette, model, p, mesh, n, placement);
    const uint32_t matrices = guest::load_u32(base, palette + 4);

    const uint32_t slots = slot_vector(ctx, base, model, p);
    for (uint32_t k = 0;; ++k) {
      const auto& vector = guest::at<GuestVector>(base, slots);
      if (vector.first == 0 || k >= (vector.last - vector.first) / kNodeInstanceSlotSize) break;
      guest::fill_guest(base, chain, 0, sizeof(DrawCommandList));
      if (n == 0) {
        if (const uint32_t c = scratch(ctx, base, kRigidCommandSize)) {
          ctx.r3 = model;
          ctx.r4 = p;
          ctx.r5 = k;
          sub_82757F20(ctx, base);
          guest::store_u32(base, c + 12, r32(ctx.r3));
          fill_head(ctx, base, c, kRigidCommand, resources, p);
          append(base, chain, c);
        }
      } else {
        if (const uint32_t c = scratch(ctx, base, kSkinCommandSize)) {
          fill_head(ctx, base, c, kSkinCommand, resources, p);
          guest::store_u32(base, c + 12, 0);
          guest::copy_guest(base, c + 32, matrices, 64);
          append(base, chain, c);
        }
        if (n >= 2 && n <= 4) {
          const SkinTail& tail = kSkinTails[n - 2];
          if (const uint32_t c = scratch(ctx, base, tail.size)) {
            guest::store_u32(base, c, tail.handler);
            guest::store_u32(base, c + 4, 0);
            guest::copy_guest(base, c + 16, matrices + 64, 64 * (n - 1));
            append(base, chain, c);
          }
        }
      }
      ctx.r3 = guest::load_u32(base, row.prop_arrays + 4 * slot) + 40 * p;
      ctx.r4 = chain;
      sub_825B3F78(ctx, base);
    }
    if (matrices != 0) {
      ctx.r3 = matrices;
      sub_829EE200(ctx, base);
    }
  }
}

}  // namespace velra::game::location_scenes
