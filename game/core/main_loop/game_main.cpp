// The game's main routine and its one-time initialisation.
//
// The platform start-up calls the main routine on the guest main thread once
// the static initialisers have run; it initialises the game, sets up tasks and
// workers and then runs the timing call, the frame and the present call
// forever. Globals owned by the initialisation: the utility-drive flag
// 0x83CFF8C0 and the volume figures 0x83CAF880..0x83CAF890, the starting
// gamma components, the worker events of `WorkerSync`, the matrix-stack
// header, the present words and the stream handle 0x83CAF860.
#include "core/main_loop/main_loop.h"

using namespace velra::game;

namespace {

constexpr uint32_t kUtilityDriveFlag = 0x83CFF8C0;
constexpr uint32_t kVolumeFreeToCaller = 0x83CAF880;
constexpr uint32_t kVolumeTotal = 0x83CAF888;
constexpr uint32_t kVolumeTotalFree = 0x83CAF890;
constexpr uint32_t kVolumePath = 0x823E58D4;
constexpr uint32_t kStreamName = 0x823E58C8;
constexpr uint32_t kPadInputBlock = 0x83DC78F8;
constexpr uint32_t kGammaRamp = 0x834A2C28;

// Mounts the utility drive (format: wipe it first); true on success.
bool mount_utility_drive(PPCContext& ctx, uint8_t* base, uint32_t format) {
  ctx.r3 = format;
  ctx.r4 = 0x10000;
  ctx.r5 = 0xFF000;
  sub_82783CC8(ctx, base);
  return r32(ctx.r3) == 0;
}

void apply_gamma_ramp(PPCContext& ctx, uint8_t* base, uint32_t device) {
  sub_8258BF50(ctx, base);
  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = kGammaRamp;
  sub_82703A48(ctx, base);
}

void copy_word(uint8_t* base, uint32_t from, uint32_t to) {
  guest::store_u32(base, to, guest::load_u32(base, from));
}

}  // namespace

// Main routine: never returns; the title ends when the host terminates it.
PPC_FUNC_IMPL(__imp__sub_8258DD38) {
  sub_8258DD60(ctx, base);
  sub_8258E1C0(ctx, base);
  for (;;) {
    sub_8258E000(ctx, base);
    sub_8258E500(ctx, base);
    sub_8258E0D8(ctx, base);
  }
}

// Game initialisation, once, before any worker thread or script fiber exists.
PPC_FUNC_IMPL(__imp__sub_8258DD60) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t path = frame.local(0x50);

  ctx.r3 = 0;
  sub_829A53D0(ctx, base);
  ctx.r3 = 0;
  ctx.r4 = 0;
  sub_829A6178(ctx, base);
  sub_829A5510(ctx, base);

  // The utility drive: a failed mount is retried once with formatting.
  uint32_t drive = 1;
  if (!mount_utility_drive(ctx, base, 0) && !mount_utility_drive(ctx, base, 1)) drive = 0;

  std::array<uint8_t, 8> name{};
  guest::copy_from_guest(base, kVolumePath, name.data(), name.size());
  guest::copy_to_guest(base, path, name.data(), name.size());
  ctx.r3 = path;
  ctx.r4 = kVolumeFreeToCaller;
  ctx.r5 = kVolumeTotal;
  ctx.r6 = kVolumeTotalFree;
  sub_82784670(ctx, base);
  if (r32(ctx.r3) == 0) drive = mount_utility_drive(ctx, base, 1) ? 1 : 0;

  ctx.r3 = 0x400000;
  sub_82783F00(ctx, base);
  guest::store_u32(base, kUtilityDriveFlag, drive);

  sub_8258C178(ctx, base);

  // Gamma: the presentation component, then the settings component.
  copy_word(base, kConstOne, 0x834A2C20);
  copy_word(base, kConstZero, 0x834A3230);
  copy_word(base, kConstZero, 0x834A3238);
  apply_gamma_ramp(ctx, base, kGpuDevicePointer(base));
  copy_word(base, kConstOne, 0x834A322C);
  copy_word(base, kConstZero, 0x834A3240);
  copy_word(base, kConstZero, 0x834A2C1C);
  guest::store_u32(base, 0x834A323C, 0);
  guest::store_u32(base, 0x834A2C24, 0);
  apply_gamma_ramp(ctx, base, guest::load_u32(base, kRenderContext + 72));

  ctx.r3 = kCastRecords;
  ctx.r4 = 0;
  ctx.r5 = 44 * kCastRecordCount;
  sub_829F0480(ctx, base);

  for (uint32_t pad = 0; pad < 4; ++pad) {
    ctx.r3 = kPadInputBlock;
    ctx.r4 = pad;
    ctx.f1 = guest::load_f32(base, 0x823EB99C);
    ctx.f2 = guest::load_f32(base, 0x82064494);
    sub_8274BCA0(ctx, base);
  }

  // Worker events: the start events double as the first chain ends; the gates
  // begin open.
  for (uint32_t i = 0; i < 5; ++i) {
    ctx.r3 = 0;
    ctx.r4 = 0;
    ctx.r5 = 0;
    ctx.r6 = 0;
    sub_82782ED8(ctx, base);
    worker_sync(base).start[i] = r32(ctx.r3);
    worker_sync(base).chain_end[i] = r32(ctx.r3);
  }
  for (uint32_t i = 0; i < 5; ++i) {
    ctx.r3 = 0;
    ctx.r4 = 1;
    ctx.r5 = 1;
    ctx.r6 = 0;
    sub_82782ED8(ctx, base);
    worker_sync(base).gate[i] = r32(ctx.r3);
  }
  worker_sync(base).closed_gates = 3;

  sub_8265E328(ctx, base);
  ctx.r3 = guest::load_u32(base, 0x82E27BD8);
  sub_8252A9F8(ctx, base);

  guest::store_u32(base, 0x83986368, 0x834C0C30);
  guest::store_u32(base, 0x8398636C, 8);
  guest::store_u32(base, 0x83986370, 8);
  sub_82669C10(ctx, base);
  sub_8266E418(ctx, base);

  guest::store_u32(base, 0x834A3918, 0);
  guest::store_u32(base, 0x834A391C, 0);
  guest::store_u64(base, 0x834A3920, 0);
  ctx.r3 = kMovieRecord;
  sub_826B2270(ctx, base);

  copy_word(base, kConstOne, 0x83961314);
  copy_word(base, kConstZero, 0x83961308);
  copy_word(base, kConstZero, 0x83961310);
  ctx.r3 = kStreamName;
  ctx.r4 = 0xFFFFFFFFu;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_829A7BE0(ctx, base);
  guest::store_u32(base, 0x83CAF860, r32(ctx.r3));
}
