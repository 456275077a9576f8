// What the session screens share: the session list record's search
// values and found sessions, the session kind flag that picks one of the two
// hosting screens, the network search they start, and the row types of the
// status routines, leave steps and back handlers that differ only in their
// numbers. Big-endian guest memory; main guest thread only.
#pragma once

#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"

namespace velra::game::online {

// ---- session list record ----
constexpr uint32_t kSessionList = 0x83C227F8;           // +0 search value (entry << 3 | variant)
constexpr uint32_t kSearchSecond = 0x83C227FC;          // +4 second search value
constexpr uint32_t kSearchThird = 0x83C22800;           // +8 third search value, 0 to 2
constexpr uint32_t kFoundSessions = 0x83C22804;         // +12 the found-session entries
constexpr uint32_t kFoundSessionCount = 0x83C24A64;     // +8812 rows of the session list
constexpr uint32_t kSessionKindFlag = 0x83C24AC0;       // word after the record
constexpr uint32_t kHostingScreenPlain = 0x83C24C14;    // hosting screen of kind flag 0
constexpr uint32_t kHostingScreenFlagged = 0x83C226E4;  // and of any other kind flag
constexpr uint32_t kFoundSessionsInRoot = 304;          // NetworkRoot: the found-session block
constexpr uint32_t kNetworkOperation = 32;              // NetworkRoot: the operation block

// Sound-event table offsets of the session screens' cues.
constexpr uint32_t kCursorCue = 444, kDecideCue = 448, kCancelCue = 452;

// The hosting screen the session kind flag chooses.
inline uint32_t hosting_screen(const uint8_t* base) {
  return guest::load_u32(base, kSessionKindFlag) == 0 ? kHostingScreenPlain : kHostingScreenFlagged;
}

// True while the UI window bound to `slot` is opening or open.
bool window_shown(uint8_t* base, uint32_t slot);

// The network search over the list record's search values: the request's
// three high bytes are the kind byte, the third value less one (0 travels
// as 255) and the second value.
uint64_t session_search_request(const uint8_t* base, uint32_t kind);
void start_session_search(PPCContext& ctx, uint8_t* base, uint32_t kind);

// ---- status routines ----
// A status answer (0 waiting, 1 succeeded, 2 failed) from the session state:
// states in `waiting` answer 0, in `failed` 2, in `by_status` follow the
// peer table's status word, in `by_found` succeed when sessions were found;
// every other state (and any state of 32 or more) answers `other`.
struct StateStatusRow {
  uint32_t waiting = 0;    // bit s: state s
  uint32_t failed = 0;     //
  uint32_t by_status = 0;  //
  uint32_t by_found = 0;   //
  uint32_t other = 0;
};
void state_status(PPCContext& ctx, uint8_t* base, const StateStatusRow& row);

// ---- leave steps ----
enum class LeaveWindow : uint32_t {
  none,        // no window closes
  always,      // the window closes over `frames`
  when_shown,  // only while it is opening or open
  by_invite,   // over `frames` while no invitation is held, else at once
};
// A leave step: the common leave work, one window closed, then the extras:
// the help window's close, the network step when the screen is left back to
// any screen but `spared`, the screen's word +156 set to -1.
struct LeaveRow {
  void (*common)(PPCContext&, uint8_t*) = nullptr;
  uint32_t slot = 0;
  uint32_t frames = 0;
  LeaveWindow window = LeaveWindow::none;
  uint32_t help_close = 0;
  uint32_t network_step = 0;
  uint32_t spared = 0;
  uint32_t forget_row = 0;
};
void leave_step(PPCContext& ctx, uint8_t* base, const LeaveRow& row);

// ---- back handlers ----
// Goes back with the cancel cue: the back link set first unless `link` is
// 0, the cue before or after the request; r3 = 1.
struct BackCueRow {
  uint32_t link = 0;
  uint32_t cue_first = 0;
};
void back_with_cue(PPCContext& ctx, uint8_t* base, const BackCueRow& row);

}  // namespace velra::game::online
