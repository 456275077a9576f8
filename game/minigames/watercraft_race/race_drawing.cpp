// Drawing of the watercraft race: the racers' models part by part with their
// part transforms, the fade pass of the race's fading models (queued with a
// part, value and fade command each, the fade command setting the shader
// state when the queue runs), and the course's placement in the water area.
#include <algorithm>

#include "core/engine/shader_state.h"
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

namespace engine = velra::game::engine;
namespace rh = velra::game::render_helpers;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

namespace {

// 48-byte entries per course number 0..18: +16 position, +32 heading in the
// table's unit.
constexpr uint32_t kCoursePlacements = 0x82B49360;
constexpr uint32_t kHeadingUnit = 0x823EB8F8;  // table unit to radians
constexpr uint32_t kWaterLevel = 0x834F7ECC;

// Racers and their models.
constexpr uint32_t kRacerActive = 0x834CD948;     // s32 per racer
constexpr uint32_t kModelSlots = 0x839471FC;      // loaded model per model slot, 0 none
constexpr uint32_t kPartTransforms = 0x83C0E200;  // six 64-byte matrices per racer
constexpr uint32_t kPartTransformBlock = 384;
constexpr uint32_t kPartsPerRacer = 6;
constexpr uint32_t kPartHidden = 0x83DC95C8;  // u32 per part number: not drawn
constexpr uint32_t kRacerCount = 4;

// The fading models: four 640-byte records, each with six 96-byte part blocks.
constexpr uint32_t kFadeRecords = 0x83CA3BD0;
constexpr uint32_t kFadeRecordSize = 640;
constexpr uint32_t kFadeDrawn = 52;  // s32: above 0 drawn
constexpr uint32_t kFadeBlocks = 64;
constexpr uint32_t kFadeBlockSize = 96;
constexpr uint32_t kBlockFirst = 8;              // f32
constexpr uint32_t kBlockSecond = 12;            // f32
constexpr uint32_t kBlockValue = 20;             // the value word, also the f32 alpha
constexpr uint32_t kFadePartSkip = 0x821CE408;   // u32 per part: skipped
constexpr uint32_t kFadeInstances = 0x82B498BC;  // instance number per part
constexpr uint32_t kInstanceSize = 40;

// The render-variant descriptor of the location: chosen by the variant byte
// L and the byte of the table at 0x833B851C that L selects.
constexpr uint32_t kVariantDescriptors = 0x82B82CF8;
constexpr uint32_t kVariantByte = 0x833B745F;
constexpr uint32_t kVariantBank = 0x833B851C;
constexpr uint32_t kVariantBanks = 44;

// Engine records.
constexpr uint32_t kTransformSlots = 0x83DC7260;
constexpr uint32_t kWorldSlot = 2;
constexpr uint32_t kShadingStates = 0x83DC7510;
constexpr uint32_t kShaderStateCache = 0x83DC5D40;
constexpr uint32_t kColourA = 0x83DC6270;  // shader state cache +1328
constexpr uint32_t kColourB = 0x83DC6280;  // shader state cache +1344
constexpr uint32_t kDrawConstants = 0x83DC8618;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kEffectShaderSet = 2;

// Render commands (class tables in the game image) and their sizes.
constexpr uint32_t kPartCommandTable = 0x822A78C4;
constexpr uint32_t kValueCommandTable = 0x822A78E8;
constexpr uint32_t kFadeCommandTable = 0x823C165C;
constexpr uint32_t kPartCommandSize = 20;
constexpr uint32_t kValueCommandSize = 12;
constexpr uint32_t kFadeCommandSize = 20;
constexpr uint32_t kCommandNext = 4;
constexpr uint32_t kRunSlot = 16 / 4;  // the slot that runs a command

// A loaded model M: u32 [M] is its packed model, whose word +0 is the model's
// data block P. Section R1 (P + u32 [P + 36]) holds one mesh word per part,
// section R2 (P + u32 [P + 52]) one draw description per part: +32 count,
// +44 address of the words.
constexpr uint32_t kMeshSection = 36;
constexpr uint32_t kDescriptionSection = 52;
constexpr uint32_t kSectionCount = 32;
constexpr uint32_t kSectionWords = 44;

uint32_t section(const uint8_t* base, uint32_t model, uint32_t field) {
  const uint32_t data = load_u32(base, load_u32(base, model));
  return data + load_u32(base, data + field);
}
uint32_t section_count(const uint8_t* base, uint32_t model, uint32_t field) {
  return load_u32(base, section(base, model, field) + kSectionCount);
}
// Word k of a section, 0 when k is not below its count.
uint32_t section_word(const uint8_t* base, uint32_t model, uint32_t field, uint32_t k) {
  const uint32_t s = section(base, model, field);
  if (k >= load_u32(base, s + kSectionCount)) return 0;
  return load_u32(base, load_u32(base, s + kSectionWords) + 4 * k);
}

engine::Mat4 identity() {
  engine::Mat4 m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

// The world transform slot of the engine set to the identity: the part
// transforms are world matrices already.
void publish_identity_world(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0x70);
  ctx.r3 = kTransformSlots;
  ctx.r4 = kWorldSlot;
  engine::pass_matrix(ctx, base, identity(), 2);
  sub_82740E08(ctx, base);
}

uint32_t scratch(PPCContext& ctx, uint8_t* base, uint32_t size) {
  ctx.r3 = size;
  sub_8275A6E0(ctx, base);
  return r32(ctx.r3);
}

uint32_t shading_state_id(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kShadingStates;
  sub_82745E08(ctx, base);
  return r32(ctx.r3);
}

// A command list {head, tail} in a frame; a command whose allocation failed
// (0) is left out.
struct CommandList {
  uint8_t* base;
  uint32_t at;
  void clear() {
    store_u32(base, at, 0);
    store_u32(base, at + 4, 0);
  }
  bool empty() const { return load_u32(base, at) == 0; }
  void append(uint32_t command) {
    if (command == 0) return;
    const uint32_t tail = load_u32(base, at + 4);
    store_u32(base, tail == 0 ? at : tail + kCommandNext, command);
    store_u32(base, at + 4, command);
  }
};

// Address mode U and V of sampler 0 back to 0, each under the sampler change
// rule of the render context.
void clear_sampler0_addressing(uint8_t* base) {
  const uint32_t device = rh::gpu_device(base);
  rh::set_sampler_addressing(base, device, 0, rh::kSamplerAddressU, 0);
  rh::set_sampler_addressing(base, device, 0, rh::kSamplerAddressV, 0);
}

// The render-variant descriptor of the current location (0: none).
uint32_t variant_descriptor(const uint8_t* base) {
  const uint32_t l = guest::load_u8(base, kVariantByte);
  const uint32_t b = guest::load_u8(base, kVariantBank + l);
  const uint32_t index = b < kVariantBanks ? 2 * b + l : l;
  return load_u32(base, kVariantDescriptors + 4 * index);
}

}  // namespace

// Racer model: r3 = a racer model entry {racer i, model slot s}. Draws the
// model of slot s part by part, each part with racer i's part transform: the
// part's instance takes the transform, then a part command (mesh word, the
// instance's world matrix, the current shading state) goes to the draw
// submission with the part's draw description. An inactive racer or an empty
// slot draws nothing. Only the racer's six part transforms exist, so a model
// with more parts draws its first six; a racer number outside 0..3 draws
// nothing.
PPC_FUNC_IMPL(__imp__sub_8263C078) {
  const uint32_t entry = r32(ctx.r3);
  const uint32_t racer = load_u32(base, entry);
  const uint32_t slot = load_u32(base, entry + 4);
  if (racer >= kRacerCount || load_u32(base, kRacerActive + 4 * racer) == 0) return;
  const uint32_t model = load_u32(base, kModelSlots + 4 * slot);
  if (model == 0) return;
  const uint32_t parts = std::min(section_count(base, model, kMeshSection), kPartsPerRacer);
  publish_identity_world(ctx, base);

  guest::Frame frame(ctx, base, 0xC0);
  CommandList list{base, frame.local(0x70)};
  for (uint32_t k = 0; k < parts; ++k) {
    if (load_u32(base, kPartHidden + 4 * k) != 0) continue;
    const uint32_t transform = kPartTransforms + kPartTransformBlock * racer + 64 * k;
    ctx.r3 = model;
    engine::pass_matrix(ctx, base, engine::load_mat4(base, transform), 1);
    engine::set_word_after_matrix(base, frame.sp(), 1, 9, k);
    engine::set_word_after_matrix(base, frame.sp(), 1, 10, 0);
    sub_82758940(ctx, base);

    list.clear();
    const uint32_t command = scratch(ctx, base, kPartCommandSize);
    if (command != 0) {
      store_u32(base, command + 16, shading_state_id(ctx, base));
      ctx.r3 = load_u32(base, model);
      ctx.r4 = k;
      ctx.r5 = 0;
      sub_82757F20(ctx, base);
      store_u32(base, command + 12, r32(ctx.r3));
      store_u32(base, command + 8, section_word(base, model, kMeshSection, k));
      store_u32(base, command, kPartCommandTable);
      store_u32(base, command + kCommandNext, 0);
      list.append(command);
    }
    const uint32_t description = section_word(base, model, kDescriptionSection, k);
    // Without a command there is no draw object to submit.
    if (list.empty()) continue;
    ctx.r3 = list.at;
    ctx.r4 = description;
    ctx.r5 = 1;
    ctx.r6 = 0;
    sub_8275AF58(ctx, base);
  }
}

// Fade pass of the race, the last step of the location's draw callback: the
// effect shader set, sampler 0's address modes back to 0 and the active fade
// records queued.
PPC_FUNC_IMPL(__imp__sub_8263CB78) {
  ctx.r3 = kEffectShaderSet;
  sub_82554C58(ctx, base);
  clear_sampler0_addressing(base);
  for (uint32_t j = 0; j < 4; ++j) {
    const uint32_t record = kFadeRecords + kFadeRecordSize * j;
    if (static_cast<int32_t>(load_u32(base, record + kFadeDrawn)) <= 0) continue;
    ctx.r3 = 0;
    ctx.r4 = record;
    sub_8263CE88(ctx, base);
  }
}

// Fade record: r4 = a fade record. Queues the parts of the location's fading
// model (the model that the render-variant descriptor's object array answers
// through its slot 1) that the skip table keeps, each on the instance the
// instance table names, with a chain of a part command, a value command and a
// fade command built from the record's part block. A missing descriptor,
// object array or model queues nothing; a command whose allocation failed is
// left out of its chain.
PPC_FUNC_IMPL(__imp__sub_8263CE88) {
  const uint32_t record = r32(ctx.r4);
  publish_identity_world(ctx, base);
  const uint32_t descriptor = variant_descriptor(base);
  if (descriptor == 0) return;
  const uint32_t objects = load_u32(base, descriptor + 4);
  if (objects == 0) return;
  guest::call_virtual(ctx, base, objects, 1);
  const uint32_t model = r32(ctx.r3);
  if (model == 0) return;

  guest::Frame frame(ctx, base, 0x70);
  CommandList list{base, frame.local(0x50)};
  for (uint32_t k = 0; k < kPartsPerRacer; ++k) {
    if (load_u32(base, kFadePartSkip + 4 * k) != 0) continue;
    const uint32_t block = record + kFadeBlocks + kFadeBlockSize * k;
    const uint32_t instance_number = load_u32(base, kFadeInstances + 4 * k);
    const uint32_t chosen = variant_descriptor(base);
    if (chosen == 0) continue;
    const uint32_t instance = load_u32(base, chosen + 4) + kInstanceSize * instance_number;

    list.clear();
    if (const uint32_t part = scratch(ctx, base, kPartCommandSize); part != 0) {
      store_u32(base, part + 16, shading_state_id(ctx, base));
      store_u32(base, part + 8, section_word(base, model, kMeshSection, instance_number));
      store_u32(base, part + 12, block);
      store_u32(base, part, kPartCommandTable);
      store_u32(base, part + kCommandNext, 0);
      list.append(part);
    }
    if (const uint32_t value = scratch(ctx, base, kValueCommandSize); value != 0) {
      store_u32(base, value + 8, load_u32(base, block + kBlockValue));
      store_u32(base, value, kValueCommandTable);
      store_u32(base, value + kCommandNext, 0);
      list.append(value);
    }
    if (const uint32_t fade = scratch(ctx, base, kFadeCommandSize); fade != 0) {
      store_u32(base, fade + 8, load_u32(base, block + kBlockFirst));
      store_u32(base, fade + 12, load_u32(base, block + kBlockSecond));
      store_u32(base, fade + 16, load_u32(base, block + kBlockValue));
      store_u32(base, fade, kFadeCommandTable);
      store_u32(base, fade + kCommandNext, 0);
      list.append(fade);
    }
    guest::store_u16(base, instance + 8, 2);
    store_u32(base, instance + 12, 0);
    // The model draw reads the chain's first command: an empty chain is not
    // queued.
    if (list.empty()) continue;
    ctx.r3 = instance;
    ctx.r4 = list.at;
    sub_825B3F78(ctx, base);
  }
}

// Fade command: r3 = the command, r4 = handed on to the next command. Sets
// sampler 0's address modes to 0, the colour pair of the shader state cache
// to (one, one, one, alpha) with its constants, the effect shader set, the
// draw constant 80 to the command's two values, boolean 2 and render states
// 72 = 6 and 76 = 1; then runs the next command of the chain. r3 = 1 at the
// end of the chain, else the next command's answer.
PPC_FUNC_IMPL(__imp__sub_8263CCB8) {
  const uint32_t command = r32(ctx.r3);
  const uint64_t handed_on = ctx.r4;
  clear_sampler0_addressing(base);
  const float one = guest::load_f32(base, kOne);
  const engine::Vec4 colour{one, one, one, guest::load_f32(base, command + 16)};
  engine::store_vec4(base, kColourA, colour);
  engine::store_vec4(base, kColourB, colour);
  ctx.r3 = kShaderStateCache;
  sub_8273E018(ctx, base);
  ctx.r3 = kEffectShaderSet;
  sub_82554C58(ctx, base);
  ctx.r3 = kDrawConstants;
  ctx.r6 = 0;
  ctx.f1 = guest::load_f32(base, command + 8);
  ctx.f2 = guest::load_f32(base, command + 12);
  sub_8274C1D8(ctx, base);
  ctx.r4 = 1;
  sub_8274C398(ctx, base);
  rh::set_render_state(ctx, base, 72, 6);
  rh::set_render_state(ctx, base, 76, 1);
  const uint32_t next = load_u32(base, command + kCommandNext);
  if (next == 0) {
    ctx.r3 = 1;
    return;
  }
  ctx.r4 = handed_on;
  guest::call_virtual(ctx, base, next, kRunSlot);
}

// r3 = a 64-byte matrix, r4 = course number: the course's world matrix, the
// rotation about the vertical axis by the course's heading times the
// translation to its position raised by the water level. The number is kept
// within the table's courses 0..18.
PPC_FUNC_IMPL(__imp__sub_82640770) {
  namespace engine = velra::game::engine;
  const uint32_t out = guest::r32(ctx.r3);
  const int32_t course = std::clamp(static_cast<int32_t>(guest::r32(ctx.r4)), 0, 18);
  const uint32_t entry = kCoursePlacements + 48 * static_cast<uint32_t>(course);
  const float angle = guest::load_f32(base, kHeadingUnit) * guest::load_f32(base, entry + 32);
  engine::Vec4 p = engine::load_vec4(base, entry + 16);
  p[1] = guest::flush_denormal(p[1] + guest::load_f32(base, kWaterLevel));
  p[3] = 1.0f;
  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t rotation = frame.local(0x50);
  ctx.r3 = rotation;
  ctx.f1 = guest::flush_denormal(angle);
  sub_82417A58(ctx, base);
  engine::Mat4 translation{};
  for (int i = 0; i < 4; ++i) translation.m[i][i] = 1.0f;
  for (int j = 0; j < 4; ++j) translation.m[3][j] = p[j];
  engine::store_mat4(base, out, engine::multiply(engine::load_mat4(base, rotation), translation));
}
