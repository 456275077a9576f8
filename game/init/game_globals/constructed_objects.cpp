// Static initialisers that construct or reset global objects of other
// subsystems through those subsystems' own routines: the save-data buffers,
// the casino table, the minigame presentation records, the random generator
// and the graphics lock, the photo mode object, the online session list, the
// network layer's objects and the frame stages' effect players.
#include "orun/kernel/tick_count.h"
#include "platform/kernel/kernel_exports.h"
#include "init/game_globals/generator_setup.h"
#include "init/game_globals/initialiser_rows.h"
#include "velra_pch.h"

namespace {

using velra::game::game_globals::register_exit;
using velra::game::game_globals::seed_generator;

}  // namespace

// The four save-data buffers, 50,192 bytes apart, each reset in turn.
PPC_FUNC_IMPL(__imp__sub_82A08218) {
  guest::Frame frame(ctx, base, 96);
  for (uint32_t k = 0; k < 4; ++k) {
    ctx.r3 = 0x8398A5D8 + 50192 * k;
    sub_82410408(ctx, base);
  }
}

// The casino table object, set up by both casino parts.
PPC_FUNC_IMPL(__imp__sub_82A0B820) {
  constexpr uint32_t kTable = 0x83A8DAD8;
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = kTable;
  sub_82440FC0(ctx, base);
  ctx.r3 = kTable;
  sub_82458410(ctx, base);
  register_exit(ctx, base, 0x82A716E8);
}

// The four minigame presentation records: a cleared word and byte, then five
// 24-byte elements each built by the element constructor.
PPC_FUNC_IMPL(__imp__sub_82A0CBF0) {
  guest::Frame frame(ctx, base, 96);
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t record = 0x83A92150 + 128 * k;
    guest::store_u32(base, record, 0);
    guest::store_u8(base, record + 4, 0);
    ctx.r3 = record + 8;
    ctx.r4 = 24;
    ctx.r5 = 5;
    ctx.r6 = 0x82461358;
    sub_82410000(ctx, base);
  }
}

// The shared random generator: its lock first, then a seed from the low word
// of the time base.
PPC_FUNC_IMPL(__imp__sub_82A0D090) {
  guest::Frame frame(ctx, base, 96);
  seed_generator(ctx, base, 0x83AB3938, static_cast<uint32_t>(orun::QueryGuestTickCount()));
  register_exit(ctx, base, 0x82A71730);
}

// The lock of the graphics resource and model code.
PPC_FUNC_IMPL(__imp__sub_82A0D0E0) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = 0x83AB3918;
  RtlInitializeCriticalSection(ctx, base);
  register_exit(ctx, base, 0x82A71738);
}

// The photo and view mode object.
PPC_FUNC_IMPL(__imp__sub_82A0EF98) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = 0x82E25DD8;
  sub_82500038(ctx, base);
  register_exit(ctx, base, 0x82A71998);
}

// A cleared 112-byte block and the online session list with no entries.
PPC_FUNC_IMPL(__imp__sub_82A0F608) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = 0x83C11D10;
  ctx.r4 = 0;
  ctx.r5 = 112;
  sub_82782250(ctx, base);
  guest::store_u32(base, 0x83C11F90, 0);
  ctx.r3 = 0x83C11F50;
  sub_82519B60(ctx, base);
}

// The network layer's three objects: two constructed (the online user with
// no user index), the third cleared with no handle open.
PPC_FUNC_IMPL(__imp__sub_82A0F8C8) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = 0x82E25ED0;
  sub_825272E0(ctx, base);
  guest::store_u32(base, 0x82E27A5C, 254);  // online user: nobody, nobody requested
  guest::store_u32(base, 0x82E27A60, 254);
  ctx.r3 = 0x82E27A30;
  sub_825262A0(ctx, base);
  guest::store_u32(base, 0x82E27B14, 0);
  for (uint32_t a = 0x82E27B34; a <= 0x82E27B40; a += 4) guest::store_u32(base, a, 0);
  ctx.r3 = 0x82E27B48;
  ctx.r4 = 0;
  ctx.r5 = 84;
  sub_82782250(ctx, base);
  guest::store_u32(base, 0x82E27B9C, 0);
  register_exit(ctx, base, 0x82A71B20);
}

// The frame stages' two effect players; only the second takes its class
// table here, the first keeps the image's.
PPC_FUNC_IMPL(__imp__sub_82A12DE0) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = 0x82E2F1B0;
  ctx.r4 = 0x82E2ECC8;
  sub_825C9B00(ctx, base);
  guest::store_u32(base, 0x82E2F620, 0x823BFDFC);
  ctx.r3 = 0x82E2F620;
  ctx.r4 = 0x82E2ED00;
  sub_825C9B00(ctx, base);
}

namespace {

// Clears an array of 44-byte render-resource records and registers the exit
// routine that releases them.
void clear_resource_records(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t count,
                            uint32_t destructor) {
  for (uint32_t a = first; a < first + 44 * count; a += 4) guest::store_u32(base, a, 0);
  ctx.r3 = destructor;
  sub_829ECB08(ctx, base);
}

}  // namespace

namespace velra::game::game_globals {

void seed_generator(PPCContext& ctx, uint8_t* base, uint32_t generator, uint32_t seed) {
  ctx.r3 = generator + 2504;
  RtlInitializeCriticalSection(ctx, base);
  ctx.r3 = generator;
  ctx.r4 = seed;
  sub_824707C0(ctx, base);
}

}  // namespace velra::game::game_globals

// The render-resource records of the main loop, the screens and photo mode.
PPC_FUNC_IMPL(__imp__sub_82A0EBA8) { clear_resource_records(ctx, base, 0x83C10C38, 3, 0x82A718E8); }
PPC_FUNC_IMPL(__imp__sub_82A0ED18) { clear_resource_records(ctx, base, 0x82E25CE4, 5, 0x82A71940); }
PPC_FUNC_IMPL(__imp__sub_82A11B58) {
  clear_resource_records(ctx, base, 0x83C44A98, 12, 0x82A71FF8);
}

// The worker-thread counts of hardware threads 1 to 5, all 0.
PPC_FUNC_IMPL(__imp__sub_82A117A8) {
  for (uint32_t i = 0; i < 5; ++i) guest::store_u32(base, 0x83C43A48 + 4 * i, 0);
  register_exit(ctx, base, 0x82A71FB8);
}

// The main loop's generator, seeded from the calendar seconds.
PPC_FUNC_IMPL(__imp__sub_82A0F300) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = 0;
  sub_829EE950(ctx, base);
  const uint32_t seconds = guest::r32(ctx.r3);
  seed_generator(ctx, base, 0x83C10DC8, seconds);
  register_exit(ctx, base, 0x82A719B0);
}

// The game-flow screens' generator, seeded from the low word of the time base.
PPC_FUNC_IMPL(__imp__sub_82A11980) {
  guest::Frame frame(ctx, base, 96);
  seed_generator(ctx, base, 0x83C43AB0, static_cast<uint32_t>(orun::QueryGuestTickCount()));
  register_exit(ctx, base, 0x82A71FD8);
}

// The casino games' shared record at 0x83A404A0.
PPC_FUNC_IMPL(__imp__sub_82A0AD68) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = 0x83A404A0;
  sub_82443B70(ctx, base);
  register_exit(ctx, base, 0x82A71670);
}

// The model-instance code's second lock.
PPC_FUNC_IMPL(__imp__sub_82A0DA48) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = 0x83C0DFF8;
  RtlInitializeCriticalSection(ctx, base);
  register_exit(ctx, base, 0x82A71840);
}

// The online screens' shared record at 0x83C227F8.
PPC_FUNC_IMPL(__imp__sub_82A100E8) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = 0x83C227F8;
  sub_8255B3A0(ctx, base);
  register_exit(ctx, base, 0x82A71D18);
}

// The game-flow screen object at 0x82E2AEC0: constructed, its screen words
// and the two shared flow words cleared, then started through slot 1 of its
// class table.
PPC_FUNC_IMPL(__imp__sub_82A11A58) {
  constexpr uint32_t kScreen = 0x82E2AEC0;
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = kScreen;
  sub_82593B88(ctx, base);
  const uint32_t object = guest::r32(ctx.r3);
  guest::store_u32(base, 0x834A3AA8, 0);
  for (uint32_t offset : {10532u, 10536u, 10552u, 10608u, 12u, 16u})
    guest::store_u32(base, object + offset, 0);
  guest::store_u32(base, 0x834A3AAC, 0);
  ctx.r3 = object;
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, guest::load_u32(base, guest::load_u32(base, object) + 4));
  register_exit(ctx, base, 0x82A71FE0);
}
