// The game-flow task (slot 0): its one-time start-up and the per-frame update
// that drives photo mode, the front-end screens, the speed step, the current
// state's frame handler, the return to title and the state transitions.
// Globals owned here: the state bytes 0x833BB763/0x8341F9F6, the restart word
// 0x8342629C, the state copy 0x833B84C8, the frame counter 0x833B8DE4 and the
// speed floats 0x83426298..0x834262C0 with the step 0x833B84CC.
#include "core/game_flow/game_flow.h"
#include "ui/drawing_2d/resource_slots.h"

namespace velra::game::flow {

void wait_one_frame(PPCContext& ctx, uint8_t* base, bool counted) {
  const int32_t id = kCurrentTask(base);
  TaskRecord& t = task(base, static_cast<uint32_t>(id));
  t.wait = 1;
  t.flags &= ~kTaskFresh;
  ctx.r3 = kSchedulerFiber(base);
  sub_82783210(ctx, base);
  if (counted) kGameFlowFrameCounter(base) = kGameFlowFrameCounter(base).get() + 1;
}

void play_menu_sound(PPCContext& ctx, uint8_t* base, uint32_t k) {
  ctx.r3 = kSoundManager(base);
  ctx.r4 = guest::load_u32(base, kSoundIdTable(base).get() + k);
  ctx.r6 = 1;
  ctx.r7 = sign_extend(-1);
  ctx.f1 = guest::load_f32(base, kConstOne);
  sub_82666EB0(ctx, base);
}

}  // namespace velra::game::flow

using namespace velra::game;
using namespace velra::game::flow;

namespace {

// Allocates committed read/write virtual memory; the address or 0.
uint32_t allocate_virtual(PPCContext& ctx, uint8_t* base, uint32_t size) {
  set_args(ctx, 0, size, 0x1000, 4);
  sub_82782168(ctx, base);
  return r32(ctx.r3);
}

}  // namespace

// Fiber entry of the game-flow task: start-up once, then one update a frame.
PPC_FUNC_IMPL(__imp__sub_8250A0B8) {
  sub_8250A118(ctx, base);
  for (;;) {
    wait_one_frame(ctx, base);
    sub_8250A568(ctx, base);
  }
}

// One-frame wait for code that runs inside a task.
PPC_FUNC_IMPL(__imp__sub_8250A500) { wait_one_frame(ctx, base); }

// Game-flow start-up.
PPC_FUNC_IMPL(__imp__sub_8250A118) {
  kCurrentState(base) = 0;
  kGameFlowFrameCounter(base) = 0;
  kNextState(base) = 0;
  kRestartRequest(base) = 0;
  kTitleArmed(base) = 0;
  kStateCopy(base) = 0;
  for (uint32_t a : {0x833B7452u, 0x833B851Fu, 0x833B745Eu, 0x833B851Au})
    guest::store_u8(base, a, 0);

  sub_82507DE0(ctx, base);
  guest::fill_guest(base, 0x834262C4, 0, 4 * 8);
  guest::fill_guest(base, 0x834262E8, 0, 4 * 21);
  for (uint32_t a : {0x8342633Cu, 0x83426340u, 0x83984924u}) guest::store_u32(base, a, 0);

  sub_82410098(ctx, base);
  ctx.r3 = 50104;
  sub_829A5078(ctx, base);
  uint32_t save = r32(ctx.r3);
  if (save != 0) {
    ctx.r3 = save;
    sub_82410408(ctx, base);
    save = r32(ctx.r3);
  }
  kSaveDataPointer(base) = save;
  sub_824101B0(ctx, base);
  sub_824105D0(ctx, base);

  const uint32_t p = kSaveDataPointer(base);
  ctx.r3 = guest::load_u8(base, p + 0);
  sub_82660398(ctx, base);
  ctx.r3 = guest::load_u8(base, p + 1);
  sub_826615F8(ctx, base);
  ctx.r3 = guest::load_u8(base, p + 2);
  sub_826619A8(ctx, base);
  ctx.r3 = kAudioObject(base);
  ctx.r4 = guest::load_u8(base, p + 3);
  sub_8273B338(ctx, base);

  for (uint32_t a : {0x832BD5D4u, 0x832BD5C8u, 0x832BD5D0u, 0x832BD5B8u, 0x832BD5DCu, 0x832BD5C4u,
                     0x832BD5D8u}) {
    guest::store_u32(base, a, 0);
  }
  guest::store_u32(base, 0x832BD5C0, allocate_virtual(ctx, base, 51200));
  guest::store_u32(base, 0x832BD5BC, allocate_virtual(ctx, base, 6144));
  guest::store_u32(base, 0x832BD5CC, 0);

  const std::pair<uint32_t, uint32_t> permanent[] = {
      {10, 0x824180E8}, {14, 0x824C4CA8}, {15, 0x826F40F0}};
  for (const auto& [id, entry] : permanent) {
    set_args(ctx, id, entry);
    sub_8258CD58(ctx, base);
  }
  sub_8266ECC0(ctx, base);

  // Resource 354 into the persistent buffer +516 of the asset layout; the
  // start-up waits frame by frame until it has landed. A load the full queue
  // refused is asked for again until the queue takes it.
  constexpr uint32_t kResource = 354;
  constexpr uint32_t kResourceBuffer = 0x833B89AC;
  const uint32_t buffer = guest::load_u32(base, kResourceBuffer);
  ctx.r3 = buffer;
  sub_8266A258(ctx, base);
  if (static_cast<int32_t>(r32(ctx.r3)) != static_cast<int32_t>(kResource)) {
    set_args(ctx, kResource, buffer, 0, 0);
    sub_82669FF8(ctx, base);
  }
  for (;;) {
    const uint32_t into = guest::load_u32(base, kResourceBuffer);
    ctx.r3 = into;
    sub_8266A208(ctx, base);
    if ((ctx.r3 & 0xFFFF) == kResource) break;
    drawing_2d::ask_again_if_lost(ctx, base, kResource, into, 0);
    wait_one_frame(ctx, base);
  }

  const float start = guest::load_f32(base, kConstOne);
  kAppliedBase(base) = start;
  kBaseSpeed(base) = start;
  kAppliedModifier(base) = start;
  kSpeedModifier(base) = start;
  kSpeedStep(base) = start;

  sub_82509F40(ctx, base);
  guest::store_u32(base, 0x83431804, 0x824FFA38);
  guest::store_u32(base, 0x83431808, 0x824FFAE0);
  for (uint32_t e = 0; e < 8; ++e) {
    call_handler(ctx, base, guest::load_u32(base, kEventTable + 16 * e));
  }

  kEventActive(base) = 0;
  guest::store_u8(base, 0x833B4C68, 0);
  guest::store_u8(base, 0x832D474B, 0);
  constexpr uint32_t kFrontEnd = 0x833B8DF8;
  guest::store_u8(base, kFrontEnd + 0, 0);
  guest::store_u8(base, kFrontEnd + 1, 1);
  guest::store_u8(base, kFrontEnd + 5, 0);
  guest::store_u8(base, kFrontEnd + 4, guest::load_u8(base, 0x82C290F8));
  guest::store_u32(base, kFrontEnd + 8, 0);
  guest::store_u32(base, kFrontEnd + 12, 0);
  for (uint32_t a : {0x833B8DE8u, 0x833B8DE9u, 0x833B8DEAu}) guest::store_u8(base, a, 0);

  sub_826B90E0(ctx, base);
  sub_826CDB10(ctx, base);
  ctx.r3 = 0x83986D98;
  sub_826ED030(ctx, base);
  sub_82502528(ctx, base);
  ctx.r3 = 0x82E25DD8;
  sub_82500038(ctx, base);

  kPresenceBits(base) = 0;
  kCurrentUser(base) = 0xFF;
}

// Game-flow update, once a frame.
PPC_FUNC_IMPL(__imp__sub_8250A568) {
  sub_824FFD60(ctx, base);
  if (kFrontEndFlag(base) != 0) sub_824B91A0(ctx, base);
  if (kPauseByte(base) == 0) {
    for (uint32_t i = 0; i < 4; ++i)
      guest::store_u8(base, kCharacterStates + kCharacterStateSize * i + 11, 0);
  }

  // Speed step: rewritten only when base or modifier changed (NaN counts as a change).
  const float speed = kBaseSpeed(base);
  const float modifier = kSpeedModifier(base);
  if (!(speed == kAppliedBase(base).get()) || !(modifier == kAppliedModifier(base).get())) {
    kAppliedBase(base) = speed;
    kAppliedModifier(base) = modifier;
    kSpeedStep(base) = speed * modifier;
  }

  sub_82415E88(ctx, base);
  call_handler(ctx, base, state_handler(base, kCurrentState(base), 1));

  if (kOnlineSession(base).get() == 0 && kCurrentState(base) != 1) {
    sub_8250C468(ctx, base);
    if ((ctx.r3 & 0xFF) != 0 && kTitleArmed(base).get() != 0) {
      kTitleRequest(base) = 1;
      sub_8250A728(ctx, base);
    }
  }
  sub_8250BEB0(ctx, base);

  const uint8_t current = kCurrentState(base);
  if (current != kNextState(base) || kRestartRequest(base).get() != 0) {
    call_handler(ctx, base, state_handler(base, current, 2));
    call_handler(ctx, base, state_handler(base, kNextState(base), 0));
    kCurrentState(base) = kNextState(base);
    kRestartRequest(base) = 0;
  }
  if (kStateCopy(base).get() != kCurrentState(base)) kStateCopy(base) = kCurrentState(base);
}
