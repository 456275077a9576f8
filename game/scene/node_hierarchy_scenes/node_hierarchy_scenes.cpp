// Node hierarchy scene classes A1 to A4: the loader that reads the class's
// node name file and builds one prop per model node, the reset that gives
// every prop the identity, and the hierarchy update that gives every prop
// its entry's matrix composed with its ancestors'. The draw is in
// skin_palettes.cpp.
#include "core/engine/matrix_lanes.h"
#include "scene/location_scenes/node_hierarchy.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

using guest::r32;

namespace velra::game::location_scenes {
namespace {

// More props than this make the array request all ones.
constexpr uint32_t kMaxProps = 0x6666666;

// Reads the name file into the class's name list: the second token of
// every line, an empty name for a line that has none.
void read_names(PPCContext& ctx, uint8_t* base, const NodeHierarchyClass& row) {
  const uint32_t stream = crt::stream_open(ctx, base, row.name_file, kNameFileMode);
  if (stream == 0) return;
  guest::Frame frame(ctx, base, 0x180);
  const uint32_t line = frame.local(0x60), name = frame.local(0x160);
  while (crt::stream_read_line(ctx, base, stream, line, kNameLineSize)) {
    uint32_t next = 0;
    crt::tokenise(base, line, kNameDelimiters, next);
    const uint32_t token = crt::tokenise(base, 0, kNameDelimiters2, next);
    construct_text(ctx, base, name, token, token != 0 ? crt::narrow_length(base, token) : 0);
    ctx.r3 = row.name_list;
    ctx.r4 = name;
    sub_825CBCE0(ctx, base);
    destroy_text(ctx, base, name);
  }
  crt::stream_close(ctx, base, stream);
}

uint32_t name_count(uint8_t* base, uint32_t list) {
  const auto& names = guest::at<GuestVector>(base, list);
  return (names.last - names.first) / kTextStringSize;
}

// Calls slot 8 of a prop with a matrix by value and instance 0.
void set_prop_matrix(PPCContext& ctx, uint8_t* base, uint32_t prop, const engine::Mat4& m) {
  guest::Frame frame(ctx, base, 0x70);
  engine::pass_matrix(ctx, base, m, 1);
  guest::set_stack_arg(base, frame.sp(), 10, uint64_t{0});
  guest::call_virtual(ctx, base, prop, kPropSetMatrix);
}

uint32_t slot_props(uint8_t* base, uint32_t object, const NodeHierarchyClass& row) {
  return guest::load_u32(base, row.prop_arrays + 4 * guest::load_u32(base, object + 36));
}

}  // namespace

void node_hierarchy_load(PPCContext& ctx, uint8_t* base, const NodeHierarchyClass& row) {
  const uint32_t object = r32(ctx.r3);
  auto& scene = guest::at<LocationSceneObject>(base, object);
  const uint32_t table = row.prop_arrays + 4 * scene.slot;
  const uint32_t resources = scene.resources;
  ctx.r3 = row.name_list;
  sub_825CBDE8(ctx, base);
  read_names(ctx, base, row);

  if (const uint32_t old = guest::load_u32(base, table)) {
    ctx.r3 = old;
    sub_829EE208(ctx, base);
  }
  const uint32_t n = model_node_count(base, resources);
  ctx.r3 = n > kMaxProps ? 0xFFFFFFFFu : 40 * n;
  sub_829A5138(ctx, base);
  const uint32_t props = r32(ctx.r3);
  for (uint32_t i = 0; i < n; ++i) {
    auto& prop = guest::at<ScenePropObject>(base, props + 40 * i);
    prop.class_table = kNodePropClass;
    prop.draw_variant = 1;
    prop.draw_word = 0;
    prop.camera = 0;
    prop.id = 0;
    prop.word24 = 255;
    prop.flags = 0;
    prop.word32 = 1;
    prop.view_mask = 15;
  }
  guest::store_u32(base, table, props);

  // Every node asks for its name; a node past the end of a short name file
  // has none and keeps its prop all the same.
  for (uint32_t i = 0; i < model_node_count(base, resources); ++i) {
    if (i < name_count(base, row.name_list)) {
      ctx.r3 = row.name_list;
      ctx.r4 = i;
      sub_825CBBC8(ctx, base);
    }
    guest::at<ScenePropObject>(base, props + 40 * i).id = i;
  }
  ctx.r3 = object;
  ctx.r4 = props;
  ctx.r5 = n;
  sub_825CA758(ctx, base);
}

void node_hierarchy_reset(PPCContext& ctx, uint8_t* base, const NodeHierarchyClass& row) {
  const uint32_t object = r32(ctx.r3);
  const uint32_t resources = guest::load_u32(base, object + 40);
  for (uint32_t i = 0; i < model_node_count(base, resources); ++i) {
    set_prop_matrix(ctx, base, slot_props(base, object, row) + 40 * i, kIdentityMatrix);
  }
}

void node_hierarchy_update(PPCContext& ctx, uint8_t* base, const NodeHierarchyClass& row) {
  const uint32_t object = r32(ctx.r3);
  ctx.r3 = guest::load_u32(base, guest::load_u32(base, object + 40));
  ctx.r4 = kHierarchySectionType;
  sub_82757A30(ctx, base);
  const uint32_t section = r32(ctx.r3);
  // A model without a hierarchy section has nothing to pose.
  if (section == 0) return;
  const auto entry_at = [&](uint32_t i) {
    return guest::load_u32(base, guest::load_u32(base, section + kHierarchyTable) + 4 * i);
  };
  for (uint32_t i = 0; i < guest::load_u32(base, section + kHierarchyCount); ++i) {
    uint32_t entry = entry_at(i);
    const uint32_t prop =
        slot_props(base, object, row) + 40 * guest::load_u16(base, entry + kEntryProp);
    engine::Mat4 m = kIdentityMatrix;
    for (;;) {
      m = engine::lanes::multiply(m, engine::lanes::load_mat4(base, entry));
      const int16_t parent = static_cast<int16_t>(guest::load_u16(base, entry + kEntryParent));
      if (parent == -1) break;
      if (static_cast<uint32_t>(static_cast<int32_t>(parent)) >=
          guest::load_u32(base, section + kHierarchyCount))
        break;
      entry = entry_at(static_cast<uint32_t>(parent));
      if (entry == 0) break;
    }
    set_prop_matrix(ctx, base, prop, m);
  }
}

}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// ---- Attach props to a scene object: r3 = object, r4 = prop array, r5 =
// count. Stores them at +4 and +8, then loads every prop (slot 3) with the
// object's slot resource set.
PPC_FUNC_IMPL(__imp__sub_825CA758) {
  const uint32_t object = r32(ctx.r3), props = r32(ctx.r4);
  auto& scene = guest::at<LocationSceneObject>(base, object);
  scene.props = props;
  scene.prop_count = r32(ctx.r5);
  for (uint32_t i = 0; i < scene.prop_count; ++i) {
    ctx.r4 = scene.resources;
    guest::call_virtual(ctx, base, props + 40 * i, kPropLoad);
  }
}

// ---- Class A1: load names and props (r3 = scene object).
PPC_FUNC_IMPL(__imp__sub_825CAB38) { node_hierarchy_load(ctx, base, kNodeClassA1); }
// ---- Class A1: identity transform for every node prop.
PPC_FUNC_IMPL(__imp__sub_825CADA0) { node_hierarchy_reset(ctx, base, kNodeClassA1); }
// ---- Class A1: hierarchy matrices for every node prop.
PPC_FUNC_IMPL(__imp__sub_825CAEA8) { node_hierarchy_update(ctx, base, kNodeClassA1); }
// ---- Class A1: draw the model node by node.
PPC_FUNC_IMPL(__imp__sub_825CB168) { node_hierarchy_draw(ctx, base, kNodeClassA1); }

// ---- Class A2: load names and props (r3 = scene object).
PPC_FUNC_IMPL(__imp__sub_825CCFF0) { node_hierarchy_load(ctx, base, kNodeClassA2); }
// ---- Class A2: identity transform for every node prop.
PPC_FUNC_IMPL(__imp__sub_825CD258) { node_hierarchy_reset(ctx, base, kNodeClassA2); }
// ---- Class A2: hierarchy matrices for every node prop.
PPC_FUNC_IMPL(__imp__sub_825CD360) { node_hierarchy_update(ctx, base, kNodeClassA2); }
// ---- Class A2: draw the model node by node.
PPC_FUNC_IMPL(__imp__sub_825CD620) { node_hierarchy_draw(ctx, base, kNodeClassA2); }

// ---- Class A3: load names and props (r3 = scene object).
PPC_FUNC_IMPL(__imp__sub_825CDF68) { node_hierarchy_load(ctx, base, kNodeClassA3); }
// ---- Class A3: identity transform for every node prop.
PPC_FUNC_IMPL(__imp__sub_825CE1D0) { node_hierarchy_reset(ctx, base, kNodeClassA3); }
// ---- Class A3: hierarchy matrices for every node prop.
PPC_FUNC_IMPL(__imp__sub_825CE2D8) { node_hierarchy_update(ctx, base, kNodeClassA3); }
// ---- Class A3: draw the model node by node.
PPC_FUNC_IMPL(__imp__sub_825CE598) { node_hierarchy_draw(ctx, base, kNodeClassA3); }

// ---- Class A4: load names and props (r3 = scene object).
PPC_FUNC_IMPL(__imp__sub_825CEEE0) { node_hierarchy_load(ctx, base, kNodeClassA4); }
// ---- Class A4: identity transform for every node prop.
PPC_FUNC_IMPL(__imp__sub_825CF148) { node_hierarchy_reset(ctx, base, kNodeClassA4); }
// ---- Class A4: hierarchy matrices for every node prop.
PPC_FUNC_IMPL(__imp__sub_825CF250) { node_hierarchy_update(ctx, base, kNodeClassA4); }
// ---- Class A4: draw the model node by node.
PPC_FUNC_IMPL(__imp__sub_825CF510) { node_hierarchy_draw(ctx, base, kNodeClassA4); }
