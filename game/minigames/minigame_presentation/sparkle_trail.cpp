// The card table's kind-9 object: for 21 frames the player's close-view cards
// rest in their row while, from the first frame, a sparkle trail runs from the
// first card's place to the fifth's.
#include "core/engine/shader_state.h"
#include "minigames/casino_games/sparkle_particles.h"
#include "minigames/minigame_presentation/card_placement.h"
#include "minigames/minigame_presentation/presentation_slots.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;
using namespace velra::game::minigame_presentation;

constexpr uint32_t kTrailRecord = kCasinoTableView + 6080;
constexpr uint32_t kLastFrame = 20;  // done once the counter passes it
// Element position tables (16 bytes an entry), by layout; entries 10 to 14
// are the close-view cards' places.
constexpr uint32_t kPlaces[2] = {0x83A96050, 0x83A961E0};
constexpr uint32_t kFirstCard = 10, kFifthCard = 14;
constexpr uint32_t kRowAngles[2] = {0x82E5598C, 0x82E55950};
constexpr uint32_t kRowScale[2] = {0x822894D0, 0x822894C0};
constexpr uint32_t kCloseRowFlag = 1, kCloseSlot = 2;
constexpr uint32_t kVariantBound = 10;  // the trail variant is 10 + 0..10
constexpr uint32_t kVariantBase = 10;
constexpr uint32_t kTrailFrames = 20;

constexpr uint32_t kFrame = 0x60;
constexpr uint32_t kBoundWord = 0x50;

Vec4 device_point(PPCContext& ctx, uint8_t* base, uint32_t entry) {
  engine::set_vreg(ctx, 1, engine::load_vec4(base, entry));
  sub_82445760(ctx, base);
  return engine::vreg(ctx, 1);
}

}  // namespace

// r3 = TablePlayer: one frame of the kind-9 object.
PPC_FUNC_IMPL(__imp__sub_8246E418) {
  const uint32_t player = guest::r32(ctx.r3);
  const uint32_t layout = guest::load_u32(base, kLayoutFlag) & 1;
  const uint32_t places = kPlaces[layout];
  if (guest::load_u32(base, kTrailRecord) == 0) {
    guest::Frame frame(ctx, base, kFrame);
    guest::store_u32(base, frame.local(kBoundWord), kVariantBound);
    ctx.r3 = frame.local(kBoundWord);
    sub_8273FAB8(ctx, base);
    const uint32_t n = guest::r32(ctx.r3);
    const Vec4 end = device_point(ctx, base, places + 16 * kFifthCard);
    const Vec4 start = device_point(ctx, base, places + 16 * kFirstCard);
    ctx.r3 = velra::game::casino_games::kSparkleEffect;
    ctx.r4 = n + kVariantBase;
    ctx.r5 = kTrailFrames;
    engine::set_vreg(ctx, 1, start);
    engine::set_vreg(ctx, 2, end);
    sub_82443C60(ctx, base);
  }
  const uint32_t frames = guest::load_u32(base, kTrailRecord) + 1;
  guest::store_u32(base, kTrailRecord, frames);
  if (frames > kLastFrame) guest::store_u8(base, kTrailRecord + 4, 1);

  ctx.r3 = player;
  ctx.r4 = places + 16 * kFirstCard;
  ctx.r5 = kRowAngles[layout];
  ctx.r6 = kCloseRowFlag;
  ctx.r7 = kCloseSlot;
  engine::set_vreg(ctx, 1, engine::load_vec4(base, kRowScale[layout]));
  sub_8246E738(ctx, base);
}
