// The lobby's menu windows: the fade pair every window record starts with and
// the window tests built on it, the records of the member menu, the member
// list, the member card and the message box, the pad and sound services of
// the menus, and the sub-state engine that opens, runs and closes a window.
// Big-endian guest memory; main guest thread only, inside the lobby hub.
#pragma once

#include <cstddef>
#include <cstdint>

#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_scene_record.h"
#include "ppc/guest.h"

namespace velra::game::online {

using guest::be;

// ---- constants of the game image (read at run time) ----
constexpr uint32_t kFadeZero = 0x823E9434;  // f32 F0
constexpr uint32_t kFadeUnit = 0x82063DE0;  // f32 F1
constexpr uint32_t kFadeLow = 0x823EB800;   // f64 taken for a negative value
constexpr uint32_t kFadeHigh = 0x823EB870;  // f64 taken for a value at or past F1

// One fade channel: value, step per frame, duration in frames.
struct FadeChannel {
  be<float> value;
  be<float> step;
  be<float> duration;
};
static_assert(sizeof(FadeChannel) == 12);

// The fade record at the start of every lobby window: channel A opens, B
// closes; the window shows at A × (F1 − B).
struct FadePair {
  FadeChannel open;   // +0
  FadeChannel close;  // +12
};
static_assert(sizeof(FadePair) == 24);
static_assert(offsetof(FadePair, close) == 12);

// Value + step, single precision, kept in the fade range: a negative value
// becomes LOW, a value not below F1 becomes HIGH (NaN stays as it is).
float fade_clamp(const uint8_t* base, float value);
// The fade step of a window: channel A, then B; A falls to F0 once B reached F1.
void fade_step(uint8_t* base, uint32_t window);
// A × (F1 − B), single precision.
float open_factor(const uint8_t* base, uint32_t window);
// A at or past F1 and no close step.
bool window_open(const uint8_t* base, uint32_t window);
// Closed by its B channel, or faded out with no open step left.
bool window_closed(const uint8_t* base, uint32_t window);
// Open step = F1 / A's duration, B's value and step F0.
void open_start(uint8_t* base, uint32_t window);
// Close step = F1 / B's duration.
void close_start(uint8_t* base, uint32_t window);
// A's value and step F0, B's value and step F1.
void hidden_now(uint8_t* base, uint32_t window);

// ---- window records ----

// A message box: fade, then header, body and footer texts.
constexpr uint32_t kHeaderUnits = 256, kBodyUnits = 128, kFooterUnits = 128;
struct LobbyMessageBox {
  FadePair fade;                      // +0
  be<uint16_t> header[kHeaderUnits];  // +24
  be<uint16_t> body[kBodyUnits];      // +536
  be<uint16_t> footer[kFooterUnits];  // +792
};
static_assert(offsetof(LobbyMessageBox, header) == 24);
static_assert(offsetof(LobbyMessageBox, body) == 536);
static_assert(offsetof(LobbyMessageBox, footer) == 792);
static_assert(sizeof(LobbyMessageBox) == 1048);

// The lobby's choice menu: a cursor over a list of three or four item kinds.
struct LobbyChoiceMenu {
  FadePair fade;                    // +0 shown, showStep, showFrames, hidden, hideStep, hideFrames
  be<int32_t> cursor;               // +24 the selected item
  be<uint32_t> items;               // +28 guest address of the item kinds (32-bit words)
  be<int32_t> item_count;           // +32
  be<int32_t> highlight_countdown;  // +36 8 after a cursor move, counted down to 0
};
static_assert(offsetof(LobbyChoiceMenu, cursor) == 24);
static_assert(offsetof(LobbyChoiceMenu, items) == 28);
static_assert(offsetof(LobbyChoiceMenu, item_count) == 32);
static_assert(offsetof(LobbyChoiceMenu, highlight_countdown) == 36);
static_assert(sizeof(LobbyChoiceMenu) == 40);

// The member list: the selected row and its player.
struct MemberListState {
  FadePair fade;        // +0
  be<int32_t> row;      // +24 0x7FFFFFFF without members
  be<int32_t> pop;      // +28 pop countdown, 10 on a new selection
  be<uint64_t> player;  // +32 id of the selected row's player
};
static_assert(offsetof(MemberListState, row) == 24);
static_assert(offsetof(MemberListState, pop) == 28);
static_assert(offsetof(MemberListState, player) == 32);

// The member card of one player and its page.
struct MemberCardState {
  FadePair fade;          // +0
  be<uint64_t> player;    // +24 0 = none
  be<int32_t> slot;       // +32 the player's peer slot, -1 when not found
  be<int32_t> page;       // +36 0..3, or 4 on the local player's own card
  be<int32_t> countdown;  // +40 10 after a change of player or page
};
static_assert(offsetof(MemberCardState, player) == 24);
static_assert(offsetof(MemberCardState, slot) == 32);
static_assert(offsetof(MemberCardState, page) == 36);
static_assert(offsetof(MemberCardState, countdown) == 40);

// The member count and ids as the member list last saw them.
struct PeerSnapshot {
  be<int32_t> count;  // +0
  uint8_t pad4[4];
  be<uint64_t> ids[4];  // +8
};
static_assert(offsetof(PeerSnapshot, ids) == 8);

constexpr uint32_t kLobbyMenu = 0x82E2AE44;      // LobbyChoiceMenu
constexpr uint32_t kMemberCard = 0x82E2A890;     // MemberCardState
constexpr uint32_t kMemberList = 0x82E2A8C0;     // MemberListState
constexpr uint32_t kLeaveBox = 0x82E2A928;       // LobbyMessageBox
constexpr uint32_t kOptionsWindow = 0x82E2A648;  // the options window (FadePair first)
constexpr uint32_t kPeerSnapshot = 0x8349E100;
constexpr uint32_t kMenuRepeat = 0x83479290;  // the member menu's direction repeat
constexpr uint32_t kMenuRepeatDelay = 15, kMenuRepeatInterval = 8;
constexpr uint32_t kRepeatDy = 4;  // direction repeat +4: the vertical step

// ---- the session's members ----
// The member count, capped at the four peer records: a larger word never
// makes a list or a walk reach past them.
uint32_t member_count(const uint8_t* base);
// The raw member count word (signed).
int32_t member_count_word(const uint8_t* base);
// Peer i's player id.
uint64_t member_id(const uint8_t* base, uint32_t i);
// Peer i's record is in use (its first name byte is not 0).
bool member_in_use(const uint8_t* base, uint32_t i);
// The local player's id (the routine named by the word 0x821E2F08).
uint64_t lobby_local_id(PPCContext& ctx, uint8_t* base);
// The local user index of the online session state (0 without one).
int32_t session_user_index(const uint8_t* base);

// ---- texts ----
// The language column: byte +4 of the save data, 0 without save data or for
// a byte past the nine columns.
uint32_t language_column(const uint8_t* base);
// The guest address of localized text `id` in the current language.
uint32_t localized_text(const uint8_t* base, uint32_t id);

// ---- pad and sounds ----
// Word `field` (+0 held, +8 pressed, +16 further directions) of the active
// pad's cast record; the active-pad routine is asked again for every read.
uint32_t pad_word(PPCContext& ctx, uint8_t* base, uint32_t field);
// Bit newly pressed this frame.
bool pad_pressed(PPCContext& ctx, uint8_t* base, uint32_t bit);
// Which direction masks the held word selects: 0x8/0x4/0x2/0x1 or the
// 0x80000/0x40000/0x20000/0x10000 set.
enum class PadDirection { right, left, down, up };
bool pad_direction(PPCContext& ctx, uint8_t* base, uint32_t field, PadDirection d);
// Plays the event at byte `offset` of the sound-event table once.
constexpr uint32_t kSoundMove = 444, kSoundAccept = 448, kSoundCancel = 452, kSoundRefused = 456;
void play_menu_sound(PPCContext& ctx, uint8_t* base, uint32_t offset);
// Six words cleared, delay and interval set.
void reset_direction_repeat(uint8_t* base, uint32_t record, uint32_t delay, uint32_t interval);

// ---- the open, run, close sub-state engine ----
//
// A window's flow: 0 prepare (then 1 in the same frame), 1 wait until the
// window is open, 2 run, 3 and 7 wait until the window is closed and finish;
// 4 to 6 and other values do nothing. The row's steps are plain functions.
struct WindowFlow {
  uint32_t open_window;    // tested in state 1
  uint32_t closed_window;  // tested in states 3 and 7
  void (*prepare)(PPCContext&, uint8_t*);
  void (*opened)(PPCContext&, uint8_t*);
  // Runs one frame; answers the next state (2 stays). It starts the close
  // itself.
  uint32_t (*run)(PPCContext&, uint8_t*);
  // The window closed in state 3 or 7.
  void (*finished)(PPCContext&, uint8_t*, uint32_t state);
};
// One frame of the flow whose state word is at `state_word`.
void step_window_flow(PPCContext& ctx, uint8_t* base, uint32_t state_word, const WindowFlow& flow);

// ---- the leave box (free mode and the member menu's item 3) ----
// Texts of the question and the open fade.
void leave_box_prepare(PPCContext& ctx, uint8_t* base);
// Confirm (0x10, 0x100): state 7; cancel (0x20, 0x200): state 3; either
// starts the close.
uint32_t leave_box_run(PPCContext& ctx, uint8_t* base);
// The box's fade step, and its draw while its open factor is above F0.
void leave_box_frame_end(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::online
