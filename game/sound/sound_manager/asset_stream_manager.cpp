// The asset streaming manager's shared pieces: the load-queue calls its
// slots make, resource holders and their release, the creation-ring calls,
// the task pause of its waits and releases, and the count of remaining work
// that loading screens show.
#include "sound/sound_manager/asset_streaming.h"

#include "core/game_flow/game_flow.h"

namespace velra::game::sound_manager {

namespace {

constexpr uint32_t kPauseScratch = 0x50;  // 25-byte suspend record in the frame
constexpr uint32_t kPauseFrameSize = 0x80;
constexpr uint32_t kObjectPhysical = 4;
constexpr uint32_t kObjectHeapBlock = 100;
constexpr uint32_t kObjectContainers = 80;

int32_t answer(const PPCContext& ctx) { return static_cast<int32_t>(ctx.r3); }

}  // namespace

int32_t queue_load(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t buffer, int8_t priority) {
  ctx.r3 = id;
  ctx.r4 = buffer;
  ctx.r5 = guest::sign_extend(priority);
  ctx.r6 = 0;
  sub_82669FF8(ctx, base);
  return answer(ctx);
}

void cancel_loads(PPCContext& ctx, uint8_t* base, uint32_t buffer) {
  ctx.r3 = buffer;
  sub_8266A128(ctx, base);
}

void forget_buffer(PPCContext& ctx, uint8_t* base, uint32_t buffer) {
  ctx.r3 = buffer;
  sub_8266A3B8(ctx, base);
}

int32_t loaded_id(PPCContext& ctx, uint8_t* base, uint32_t buffer) {
  ctx.r3 = buffer;
  sub_8266A208(ctx, base);
  return answer(ctx);
}

int32_t associated_id(PPCContext& ctx, uint8_t* base, uint32_t buffer) {
  ctx.r3 = buffer;
  sub_8266A258(ctx, base);
  return answer(ctx);
}

uint32_t loaded_size(PPCContext& ctx, uint8_t* base, uint32_t buffer) {
  ctx.r3 = buffer;
  sub_8266A1B8(ctx, base);
  return guest::r32(ctx.r3);
}

uint32_t new_holder(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 4;
  sub_829A5078(ctx, base);
  const uint32_t holder = guest::r32(ctx.r3);
  if (holder != 0) guest::store_u32(base, holder, 0);
  return holder;
}

void release_holder(PPCContext& ctx, uint8_t* base, uint32_t holder) {
  ctx.r3 = holder;
  ctx.r4 = 1;
  sub_8266ADC0(ctx, base);
}

bool creation_running(PPCContext& ctx, uint8_t* base, uint32_t buffer) {
  ctx.r3 = buffer;
  sub_8266EF50(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

void clear_ring_entry(PPCContext& ctx, uint8_t* base, int32_t entry) {
  ctx.r3 = guest::sign_extend(entry);
  sub_8266EF00(ctx, base);
}

void yield_task_frame(PPCContext& ctx, uint8_t* base) { flow::wait_one_frame(ctx, base, false); }

TaskPause::TaskPause(PPCContext& ctx, uint8_t* base)
    : ctx_(ctx), base_(base), frame_(ctx, base, kPauseFrameSize) {
  ctx_.r3 = frame_.local(kPauseScratch);
  sub_8250B7C8(ctx_, base_);
}

TaskPause::~TaskPause() {
  const uint32_t scratch = frame_.local(kPauseScratch);
  ctx_.r3 = scratch;
  sub_8250B5C8(ctx_, base_);
  guest::store_u8(base_, kPauseByte, guest::load_u8(base_, scratch + 24));
}

}  // namespace velra::game::sound_manager

using namespace velra::game::sound_manager;

// Remaining work of the character-side slots, for progress displays: per
// character slot 12 - state, per motion data slot 3 - state, per character
// model slot 7 - state, the set machine 4 - state and the common slot
// 3 - state; an idle slot (0xFF) counts 0.
PPC_FUNC_IMPL(__imp__sub_8266D598) {
  const AssetStreamManager& m = asset_manager(base);
  auto left = [](uint8_t state, int32_t steps) {
    return state == kSlotIdle ? 0 : steps - static_cast<int32_t>(state);
  };
  int32_t total = 0;
  for (uint32_t i = 0; i < kCharacterSlotCount; ++i) {
    total += left(m.characters[i].state, 12);
    total += left(m.motion[i].state, 3);
    total += left(m.character_models[i].state, 7);
  }
  total += left(m.set_state, 4);
  total += left(m.common.state, 3);
  ctx.r3 = guest::sign_extend(total);
}

// Releases a resource holder: r3 = holder (r4 = 1, not read). The object it
// holds is released with its physical block, its heap block at +100 (words
// +100 to +108 cleared) and its instance lists at +80, and freed; then the
// holder itself is freed. Holder 0: nothing.
PPC_FUNC_IMPL(__imp__sub_8266ADC0) {
  const uint32_t holder = guest::r32(ctx.r3);
  if (holder == 0) return;
  const uint32_t object = guest::load_u32(base, holder);
  if (object != 0) {
    ctx.r3 = object;
    sub_82757960(ctx, base);
    if (const uint32_t physical = guest::load_u32(base, object + kObjectPhysical); physical != 0) {
      ctx.r3 = physical;
      sub_82782560(ctx, base);
    }
    if (const uint32_t block = guest::load_u32(base, object + kObjectHeapBlock); block != 0) {
      ctx.r3 = block;
      sub_829EE200(ctx, base);
      for (uint32_t w = 0; w < 3; ++w) guest::store_u32(base, object + kObjectHeapBlock + 4 * w, 0);
    }
    ctx.r3 = object + kObjectContainers;
    sub_827589F0(ctx, base);
    ctx.r3 = object;
    sub_829EE200(ctx, base);
  }
  ctx.r3 = holder;
  sub_829EE200(ctx, base);
}
