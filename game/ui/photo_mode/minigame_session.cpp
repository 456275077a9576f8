// The minigame session block (0x834204C0): its clearing at a minigame's start,
// with the first-play record, and the entry of its four participants.
#include "ui/photo_mode/minigame_session.h"
#include "velra_pch.h"

using namespace velra::game::minigame;

// r3 = minigame id (low byte): clears the session, its four participants
// (code none, channel = entry index) and the presence bytes +10 of the four
// CharacterState records, sets both location ids to none and the popup words
// and session words to 0. Unless the override word is set, a minigame whose
// bit in the played mask (byte 0x8398A38A; ids 0-7 fit) is clear is marked
// played and the first-play flag is set; a larger id counts as a first play
// at every entry.
PPC_FUNC_IMPL(__imp__sub_824FED98) {
  const uint32_t id = guest::r32(ctx.r3) & 0xFF;
  MinigameSession& session = kSession(base);
  session.id = static_cast<uint8_t>(id);
  session.participants[0].channel = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    MinigameParticipant& p = session.participants[i];
    p.code = 0xFF;
    p.costume = 0;
    p.item = 0;
    p.parameter = 0;
    p.channel = static_cast<uint8_t>(i);
    guest::store_u8(base, character_state(i) + 10, 0);
  }
  session.locations[0] = 0xFF;
  session.locations[1] = 0xFF;
  kSessionByte(base) = 0;
  kPopupPending(base) = 0;
  kPopupStep(base) = 0;
  session.tasks_suspended = 0;
  session.first_play = 0;
  session.intro_frames = 0;
  if (kOverrideWord(base).get() != 0) return;
  const uint32_t bit = id < 32 ? 1u << id : 0;
  const uint32_t mask = kPlayedMinigames(base);
  if ((mask & bit) == 0) {
    kPlayedMinigames(base) = static_cast<uint8_t>(mask | bit);
    session.first_play = 1;
  }
}

// Enters participant r3 (0-3): r4 = character code (255: the code of the
// CharacterState record r3), r5 = parameter, r6 = costume (255: chosen, the
// extra asset's entry when r5 asks for it). The worn item is the character's
// first kind-2 item, else (and always while the override word is set) the
// worn or override item. Ends with the refresh of the character's model.
// The block has four participants: a larger r3 would write past them and
// enters nothing.
PPC_FUNC_IMPL(__imp__sub_824FEE70) {
  const uint32_t index = guest::r32(ctx.r3);
  const uint32_t code_arg = guest::r32(ctx.r4);
  const uint32_t parameter = guest::r32(ctx.r5);
  const uint32_t costume_arg = guest::r32(ctx.r6);
  if (index >= 4) return;
  MinigameParticipant& p = kSession(base).participants[index];
  p.code = static_cast<uint8_t>(
      (code_arg & 0xFF) == 255 ? guest::load_u8(base, character_state(index) + 1) : code_arg);
  const uint32_t profile = guest::load_u8(base, kProfileIndexTable + p.code);
  const bool overridden = kOverrideWord(base).get() != 0;
  uint16_t item = 0xFFFF;
  if (!overridden) {
    ctx.r3 = profile;
    sub_82504A78(ctx, base);
    item = static_cast<uint16_t>(ctx.r3);
  }
  if (overridden || item == 0xFFFF) {
    ctx.r3 = profile;
    ctx.r7 = profile;
    sub_82503680(ctx, base);
    item = static_cast<uint16_t>(ctx.r3);
  }
  p.item = item;
  p.parameter = parameter;
  if ((costume_arg & 0xFF) == 255) {
    p.costume = 0;
    if (parameter != 0 && !overridden) {
      ctx.r3 = index;
      ctx.r4 = p.code;
      ctx.r5 = 0;
      sub_8266E238(ctx, base);
      p.costume = static_cast<uint8_t>(ctx.r3);
    }
  } else {
    p.costume = static_cast<uint8_t>(costume_arg);
  }
  ctx.r3 = index;
  sub_824B0490(ctx, base);
}
