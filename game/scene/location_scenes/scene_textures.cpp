// Texture engines of the location scene classes (see scene_textures.h).
#include "scene_textures.h"

#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

using guest::r32;

namespace {

constexpr uint32_t kObjectSlot = 36;
constexpr uint32_t kObjectResources = 40;
constexpr uint32_t kObjectFrameCounter = 44;
constexpr uint32_t kObjectArenaFill = 20;

// The screen texture: 800 x 464, one level, the platform's format word.
constexpr uint32_t kScreenFormat = 0x28280144;
constexpr uint32_t kArenaPage = 0x1000;
constexpr uint32_t kObjectReserveFill = 12;  // the reserve method's fill word
constexpr uint32_t kDisplayWidthWord = 0x83DC8680;
constexpr uint32_t kDisplayHeightWord = 0x83DC8684;
constexpr uint32_t kTextureFrame = 0x80;  // holds the texture-header call's stack slots

constexpr uint32_t kDivideTrap = 0;
constexpr uint32_t kEventGameMode = 0x833B851B;

}  // namespace

uint32_t packed_resource_entry(const uint8_t* base, uint32_t handle, uint32_t entry) {
  if (handle == 0) return 0;
  const uint32_t bundle = guest::load_u32(base, guest::load_u32(base, handle));
  const uint32_t directory = bundle + guest::load_u32(base, bundle + 20);
  const uint32_t first = guest::load_u32(base, directory + 24);
  return bundle + 12 + guest::load_u32(base, bundle + 16 * (first + entry) + 20);
}

uint32_t slot_scene_object(const uint8_t* base, uint32_t object) {
  const uint32_t slot = guest::load_u32(base, object + kObjectSlot);
  return scene::location_scene_object(base, static_cast<int32_t>(scene::slot_location(base, slot)),
                                      slot);
}

// r3 = the scene object. The header of an 800 x 464 texture is filled, the
// arena of the slot's scene object is aligned to 4,096 bytes, the texture's
// data is allocated there and the header's base addresses moved onto it. The
// address the arena returns is used as it is.
void screen_texture(PPCContext& ctx, uint8_t* base, const ScreenTextureRow& row) {
  const uint32_t object = r32(ctx.r3);
  if (row.effect != 0) {
    ctx.r3 = row.effect;
    ctx.r4 = guest::load_u32(base, object + kObjectSlot);
    ctx.r5 = 2;
    sub_82629760(ctx, base);
  }
  const uint32_t scene = slot_scene_object(base, object);
  guest::store_u32(base, row.holder, row.header);

  guest::Frame frame(ctx, base, kTextureFrame);
  const bool display = row.display_format != 0;
  const uint32_t size = velra::game::render_helpers::describe_texture(
      ctx, base, frame.sp(), display ? guest::load_u32(base, kDisplayWidthWord) : row.width,
      display ? guest::load_u32(base, kDisplayHeightWord) : row.height, 0,
      display ? row.display_format : kScreenFormat, row.header);

  const uint32_t fill_word = display ? kObjectReserveFill : kObjectArenaFill;
  const uint32_t take = display ? kArenaReserve : kArenaAllocate;
  const uint32_t fill = guest::load_u32(base, scene + fill_word);
  ctx.r4 = ((fill + kArenaPage - 1) & ~(kArenaPage - 1)) - fill;
  guest::call_virtual(ctx, base, scene, take);
  ctx.r4 = size;
  guest::call_virtual(ctx, base, scene, take);
  ctx.r4 = r32(ctx.r3);
  ctx.r3 = row.header;
  sub_8286EE80(ctx, base);
  if (display) {
    ctx.r3 = guest::load_u32(base, scene + kObjectReserveFill);
    ctx.r4 = size;
    ctx.r5 = row.protection;
    sub_82782550(ctx, base);
  }
}

// Frame 0 of the screen animation, and each frame's texture resolved from the
// shared resource set (0 for every frame without one).
void frame_textures(PPCContext& ctx, uint8_t* base, const FrameTexturesRow& row) {
  if (row.frame_word != 0) guest::store_u32(base, row.frame_word, 0);
  const uint32_t shared = row.object_resources
                              ? guest::load_u32(base, r32(ctx.r3) + kObjectResources)
                              : guest::load_u32(base, kSharedResources);
  for (uint32_t k = 0; k < row.count; ++k) {
    const uint32_t entry = guest::load_u32(base, row.entries + 4 * k);
    guest::store_u32(base, row.frames + 4 * k, packed_resource_entry(base, shared, entry));
  }
  if (row.then != nullptr) row.then(ctx, base);
}

uint32_t checked_remainder(PPCContext& ctx, uint32_t a, uint32_t b) {
  if (b == 0) guest::trap(ctx, kDivideTrap);
  return a - guest::divwu(a, b) * b;
}

// r3 = the scene object. Each record in order: on frame counters that are a
// multiple of its period the current frame advances (wrapping), then the
// current frame's texture is bound into the record's material slot.
void texture_frame_anim(PPCContext& ctx, uint8_t* base, const TextureFrameAnimRow& row) {
  if (guest::load_u32(base, kTimingPause) != 0) return;
  const uint32_t object = r32(ctx.r3);
  const bool compact = row.record_size != sizeof(TextureFrameAnimRecord);
  for (uint32_t i = 0; i < row.count; ++i) {
    const uint32_t record = row.records + row.record_size * i;
    auto& anim = guest::at<TextureFrameAnimRecord>(base, record);
    const uint32_t period = row.fixed_period != 0 ? row.fixed_period
                            : compact             ? guest::load_u32(base, record + 20)
                                                  : uint32_t{anim.period};
    const uint32_t current_word = record + (compact ? 24 : 28);
    const uint32_t counter = guest::load_u32(base, object + kObjectFrameCounter);
    uint32_t current = guest::load_u32(base, current_word);
    if (checked_remainder(ctx, counter, period) == 0) {
      current = row.no_frames_show_first && anim.frame_count == 0
                    ? 0
                    : checked_remainder(ctx, current + 1, anim.frame_count);
      guest::store_u32(base, current_word, current);
    } else if (row.bind_on_advance_only) {
      continue;
    }
    const uint32_t entry = guest::load_u32(base, anim.frame_entries + 4 * current);
    const bool shared = !compact && !row.own_set && anim.shared_set != 0;
    const uint32_t set = shared ? guest::load_u32(base, kSharedResources)
                                : guest::load_u32(base, object + kObjectResources);
    ctx.r3 = object;
    ctx.r4 = packed_resource_entry(base, set, entry);
    ctx.r5 = anim.mesh;
    ctx.r6 = anim.part;
    ctx.r7 = anim.slot;
    sub_825C7EE8(ctx, base);
  }
}

// One raw random word per record, in order, taken modulo its frame count;
// then the row's chain sets later records' start frames from the first's.
void random_start(PPCContext& ctx, uint8_t* base, const RandomStartRow& row) {
  for (uint32_t i = 0; i < row.count; ++i) {
    sub_8273FA10(ctx, base);
    auto& anim = guest::at<TextureFrameAnimRecord>(base, row.records + 32 * i);
    anim.current = checked_remainder(ctx, r32(ctx.r3), anim.frame_count);
    if (row.no_frames_start_first && anim.frame_count == 0) anim.current = 0;
  }
  if (row.chain != nullptr) row.chain(base, row.records);
}

void event_test(PPCContext& ctx, uint8_t* base, const EventTestRow& row) {
  const auto& event = guest::at<EventRecord>(base, kEventRecord);
  ctx.r3 = 0;
  const bool mode_plays = row.game_mode_plays && guest::load_u8(base, kEventGameMode) == 2;
  if (event.active != 1 && !mode_plays) {
    if (row.flag_byte != 0 && guest::load_u8(base, row.flag_byte) != 0) ctx.r3 = 1;
    return;
  }
  if (row.any_id) {
    ctx.r3 = 1;
    return;
  }
  for (uint32_t i = 0; i < row.count; ++i) {
    if (event.id == row.ids[i]) {
      ctx.r3 = 1;
      return;
    }
  }
}

}  // namespace velra::game::location_scenes
