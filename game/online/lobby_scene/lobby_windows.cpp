// The lobby windows' shared services: the fade step and window tests of the
// fade pair, the session members as the menus read them, the active pad, the
// menu sounds and the open, run, close sub-state engine.
#include "online/lobby_scene/lobby_windows.h"

#include <algorithm>

#include "online/session/net_records.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace velra::game::online {

using guest::r32;

namespace {

constexpr uint32_t kActivePadRoutine = 0x821E32DC;  // word: routine answering the pad index
constexpr uint32_t kCastRecords = 0x834A3508;       // 44-byte CastRecords
constexpr uint32_t kCastRecordBytes = 44;
constexpr uint32_t kSoundManagerWord = 0x83986698;
constexpr uint32_t kSoundEventTableWord = 0x839866A0;
constexpr uint32_t kLocalIdRoutine = 0x821E2F08;  // word: routine answering the local id
constexpr uint32_t kSessionUserIndex = 7084;      // online session state: local user index

float f0(const uint8_t* base) { return guest::load_f32(base, kFadeZero); }
float f1(const uint8_t* base) { return guest::load_f32(base, kFadeUnit); }

FadePair& fade(uint8_t* base, uint32_t window) { return guest::at<FadePair>(base, window); }
const FadePair& fade(const uint8_t* base, uint32_t window) {
  return guest::at<FadePair>(const_cast<uint8_t*>(base), window);
}

// The sum is narrowed to single precision before the clamp. A channel inside the range whose step
// is zero stays where it is, so fade_step can run on idle windows too.
void step_channel(uint8_t* base, FadeChannel& c) {
  c.value = fade_clamp(base, static_cast<float>(c.value) + static_cast<float>(c.step));
}

}  // namespace

float fade_clamp(const uint8_t* base, float value) {
  // The limits are stored as doubles in the image and narrowed on return.
  if (value < 0.0f) return static_cast<float>(guest::load_f64(base, kFadeLow));
  if (value - f1(base) >= 0.0f) return static_cast<float>(guest::load_f64(base, kFadeHigh));
  return value;
}

void fade_step(uint8_t* base, uint32_t window) {
  FadePair& w = fade(base, window);
  step_channel(base, w.open);
  step_channel(base, w.close);
  // Written as a negated less-than so that a NaN in B also resets A. A's step is left alone: later
  // frames raise A again and this line drops it back, for as long as B stays at or past F1.
  if (!(static_cast<float>(w.close.value) < f1(base))) w.open.value = f0(base);
}

float open_factor(const uint8_t* base, uint32_t window) {
  const FadePair& w = fade(base, window);
  return static_cast<float>(w.open.value) * (f1(base) - static_cast<float>(w.close.value));
}

bool window_open(const uint8_t* base, uint32_t window) {
  const FadePair& w = fade(base, window);
  // Testing B's step rather than its value makes the window count as not open from the moment
  // close_start runs, before the fade has moved.
  return static_cast<float>(w.open.value) >= f1(base) &&
         static_cast<float>(w.close.step) <= f0(base);
}

bool window_closed(const uint8_t* base, uint32_t window) {
  const FadePair& w = fade(base, window);
  // The second case covers a window that was never opened. After open_start A may still be at F0,
  // but its positive step keeps the window from passing as closed.
  return (static_cast<float>(w.close.value) >= f1(base) &&
          static_cast<float>(w.close.step) > f0(base)) ||
         (static_cast<float>(w.open.value) <= f0(base) &&
          static_cast<float>(w.open.step) <= f0(base));
}

void open_start(uint8_t* base, uint32_t window) {
  FadePair& w = fade(base, window);
  // The duration is the divisor, so it must be filled in beforehand: 8 frames give a step of F1 /
  // 8. A's value is not reset, so opening again continues from wherever A stands.
  w.open.step = f1(base) / static_cast<float>(w.open.duration);
  w.close.value = f0(base);
  w.close.step = f0(base);
}

void close_start(uint8_t* base, uint32_t window) {
  FadePair& w = fade(base, window);
  w.close.step = f1(base) / static_cast<float>(w.close.duration);
}

void hidden_now(uint8_t* base, uint32_t window) {
  FadePair& w = fade(base, window);
  w.open.value = f0(base);
  w.open.step = f0(base);
  w.close.value = f1(base);
  w.close.step = f1(base);
}

int32_t member_count_word(const uint8_t* base) {
  return static_cast<int32_t>(guest::load_u32(base, kPeerTable + offsetof(NetPeerTable, count)));
}

uint32_t member_count(const uint8_t* base) {
  // The clamp works on the signed word: 0xFFFFFFFF reads as -1 and gives 0, where an unsigned
  // clamp would give kMaxPeers.
  return static_cast<uint32_t>(std::clamp<int32_t>(member_count_word(base), 0, kMaxPeers));
}

uint64_t member_id(const uint8_t* base, uint32_t i) {
  // The index is not checked here, so callers must keep it below kMaxPeers.
  return guest::load_u64(base, kPeerTable + sizeof(NetPeer) * i + offsetof(NetPeer, id));
}

bool member_in_use(const uint8_t* base, uint32_t i) {
  return guest::load_u8(base, kPeerTable + sizeof(NetPeer) * i) != 0;
}

uint64_t lobby_local_id(PPCContext& ctx, uint8_t* base) {
  guest::call_indirect(ctx, base, guest::load_u32(base, kLocalIdRoutine));
  return ctx.r3;
}

int32_t session_user_index(const uint8_t* base) {
  const uint32_t state = guest::load_u32(base, kNetStatePointer);
  // A result of 0 can mean either user 0 or no session state.
  return state ? static_cast<int32_t>(guest::load_u32(base, state + kSessionUserIndex)) : 0;
}

uint32_t language_column(const uint8_t* base) {
  return ui_text::language_column(base, ui_text::player_language(base));
}

uint32_t localized_text(const uint8_t* base, uint32_t id) {
  return ui_text::localized_text(base, static_cast<int32_t>(id), language_column(base));
}

uint32_t pad_word(PPCContext& ctx, uint8_t* base, uint32_t field) {
  guest::call_indirect(ctx, base, guest::load_u32(base, kActivePadRoutine));
  // The index is used unchecked. For pad 2 and field 8 the word lies 44 * 2 + 8 = 96 bytes into
  // the table.
  return guest::load_u32(base, kCastRecords + kCastRecordBytes * r32(ctx.r3) + field);
}

bool pad_pressed(PPCContext& ctx, uint8_t* base, uint32_t bit) {
  // A mask of several bits passes when at least one of them is pressed.
  return (pad_word(ctx, base, 8) & bit) != 0;
}

bool pad_direction(PPCContext& ctx, uint8_t* base, uint32_t field, PadDirection d) {
  // The held word chooses the set of masks, afresh for every test.
  const bool second_set = (pad_word(ctx, base, 0) & 0x000F0000u) != 0;
  // Indexed by PadDirection, so the order must match the enum.
  static constexpr uint32_t kFirst[] = {0x8, 0x4, 0x2, 0x1};
  // Left is 0x4, or 0x40000 while one of bits 16 to 19 is held; the other set is then ignored.
  const uint32_t mask = kFirst[static_cast<int>(d)] << (second_set ? 16 : 0);
  return (pad_word(ctx, base, field) & mask) != 0;
}

void play_menu_sound(PPCContext& ctx, uint8_t* base, uint32_t offset) {
  ctx.r3 = guest::load_u32(base, kSoundManagerWord);
  ctx.r4 = guest::load_u32(base, guest::load_u32(base, kSoundEventTableWord) + offset);
  ctx.r6 = 1;
  ctx.r7 = ~uint64_t{0};
  ctx.f1 = f1(base);
  sub_82666EB0(ctx, base);
}

void reset_direction_repeat(uint8_t* base, uint32_t record, uint32_t delay, uint32_t interval) {
  // The 24 bytes cleared include the vertical step at kRepeatDy, so no old step survives the
  // reset.
  guest::fill_guest(base, record, 0, 24);
  guest::store_u32(base, record + 24, delay);
  guest::store_u32(base, record + 28, interval);
}

void step_window_flow(PPCContext& ctx, uint8_t* base, uint32_t state_word, const WindowFlow& flow) {
  uint32_t state = guest::load_u32(base, state_word);
  if (state == 0) {
    // State 1 is stored after prepare returns, so a state written by prepare itself is lost.
    if (flow.prepare) flow.prepare(ctx, base);
    state = 1;
    guest::store_u32(base, state_word, state);
  }
  switch (state) {
    case 1:
      if (window_open(base, flow.open_window)) {
        // Stored before the callback, so a state that opened writes stays in force. The first run
        // comes with the next call.
        guest::store_u32(base, state_word, 2);
        if (flow.opened) flow.opened(ctx, base);
      }
      break;
    case 2:
      // Unlike prepare and opened, run and finished are not tested for null and must be set.
      if (const uint32_t next = flow.run(ctx, base); next != 2)
        guest::store_u32(base, state_word, next);
      break;
    case 3:
    case 7:
      // The engine leaves the state word as it is here, so finished must change it; otherwise it
      // is called again every frame while the window stays closed.
      if (window_closed(base, flow.closed_window)) flow.finished(ctx, base, state);
      break;
    default: break;
  }
}

}  // namespace velra::game::online
