// The description of the one engine-made audio effect that the audio device
// registers with the platform's audio library, and the deleting destructors of
// the audio objects' base classes.
#include "core/engine_audio/audio_records.h"
#include "velra_pch.h"

namespace {
using namespace velra::game::audio;

using guest::r32;
constexpr uint32_t kEffectName = 0x8237D03C;
constexpr uint32_t kEffectEntryPoint = 0x827566E0;
constexpr uint32_t kEffectCreateEntryPoint = 0x82756708;

// The three parameters: name, second string and the four values' constants
// (f1, f2, f3 = default, f4).
struct ParameterSource {
  uint32_t name, label, values[4];
};
constexpr ParameterSource kParameters[3] = {
    {0x823E9654, 0x822A761C, {0x823E9434, 0x8206434C, 0x82063E88, 0x821CE7D4}},
    {0x823E966C, 0x822A761C, {0x823E9434, 0x823E9438, 0x82063E7C, 0x82063DE0}},
    {0x823E9680, 0x823E9678, {0x82063DE0, 0x821CE5A0, 0x821CB16C, 0x82063DE0}},
};

uint32_t allocate(PPCContext& ctx, uint8_t* base, uint32_t size) {
  ctx.r3 = size;
  sub_829A5078(ctx, base);
  return r32(ctx.r3);
}

void copy_wide(PPCContext& ctx, uint8_t* base, uint32_t destination, uint32_t source) {
  ctx.r3 = destination;
  ctx.r4 = 40;
  ctx.r5 = source;
  sub_829EBD18(ctx, base);
}

}  // namespace

// Fills an effect parameter: r3 = block, r4 = index, r5 = name, r6 = second
// string, f1..f4 = its values (f3 is the default and the starting value).
PPC_FUNC_IMPL(__imp__sub_82751548) {
  const uint32_t address = r32(ctx.r3);
  const auto index = static_cast<uint8_t>(ctx.r4);
  const uint32_t label = r32(ctx.r6);
  const float v1 = static_cast<float>(ctx.f1), v2 = static_cast<float>(ctx.f2),
              v3 = static_cast<float>(ctx.f3), v4 = static_cast<float>(ctx.f4);
  guest::Frame frame(ctx, base, 128);
  guest::at<EffectParameter>(base, address).index = index;
  copy_wide(ctx, base, address + offsetof(EffectParameter, name), r32(ctx.r5));
  copy_wide(ctx, base, address + offsetof(EffectParameter, label), label);
  auto& parameter = guest::at<EffectParameter>(base, address);
  parameter.minimum = v1;
  parameter.maximum = v2;
  parameter.default_value = v3;
  parameter.value = v3;
  parameter.extra = v4;
  parameter.word184 = 0u;
}

// Builds the device's effect descriptor list (r3 = device +408): one
// descriptor with three parameters; the list count (r3 + 40) becomes 1.
PPC_FUNC_IMPL(__imp__sub_827515E0) {
  const uint32_t list = r32(ctx.r3);
  guest::Frame frame(ctx, base, 144);
  const uint32_t descriptor = allocate(ctx, base, sizeof(EffectDescriptor));
  guest::at<EffectDescriptor>(base, descriptor).effect_id = 0u;
  copy_wide(ctx, base, descriptor + offsetof(EffectDescriptor, name), kEffectName);
  {
    auto& d = guest::at<EffectDescriptor>(base, descriptor);
    d.parameter_count = 0u;
    d.registered = 0u;
    d.word132 = 0u;
    d.entry_point = kEffectEntryPoint;
    d.create_entry_point = kEffectCreateEntryPoint;
  }
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t parameter = allocate(ctx, base, sizeof(EffectParameter));
    const ParameterSource& source = kParameters[i];
    ctx.r3 = parameter;
    ctx.r4 = i;
    ctx.r5 = source.name;
    ctx.r6 = source.label;
    ctx.f1 = guest::load_f32(base, source.values[0]);
    ctx.f2 = guest::load_f32(base, source.values[1]);
    ctx.f3 = guest::load_f32(base, source.values[2]);
    ctx.f4 = guest::load_f32(base, source.values[3]);
    sub_82751548(ctx, base);
    guest::at<EffectDescriptor>(base, descriptor).parameters[i] = parameter;
  }
  guest::at<EffectDescriptor>(base, descriptor).parameter_count = 3u;
  guest::store_u32(base, list, descriptor);
  guest::store_u32(base, list + 40, 1);
}

namespace {
// Frees the object when bit 0 of the flags is set; answers the object.
void finish_deleting_destructor(PPCContext& ctx, uint8_t* base, uint32_t object, uint64_t flags) {
  if (flags & 1) {
    guest::Frame frame(ctx, base, 96);
    ctx.r3 = object;
    sub_829EE200(ctx, base);
  }
  ctx.r3 = object;
}
}  // namespace

// Deleting destructor of the audio device's base class: resets its class
// table and those of its two embedded members (+48, +64).
PPC_FUNC_IMPL(__imp__sub_827514A0) {
  const uint32_t object = r32(ctx.r3);
  guest::store_u32(base, object, kAudioDeviceBaseClass);
  guest::store_u32(base, object + 64, kEngineObjectClass);
  guest::store_u32(base, object + 48, kEngineObjectClass);
  finish_deleting_destructor(ctx, base, object, ctx.r4);
}

// Deleting destructor of a class with an embedded root-class member at +16.
PPC_FUNC_IMPL(__imp__sub_827514F8) {
  const uint32_t object = r32(ctx.r3);
  guest::store_u32(base, object + 16, kEngineObjectClass);
  guest::store_u32(base, object, kEngineObjectClass);
  finish_deleting_destructor(ctx, base, object, ctx.r4);
}
