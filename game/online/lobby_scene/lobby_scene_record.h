// The lobby's control record (one LobbyScene at kLobbySceneRecord, driven by the hub
// once a frame) and the lobby's one-line caption with its claim word.
// Big-endian guest memory; main guest thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "online/lobby_scene/lobby_actor.h"
#include "ppc/guest.h"

namespace velra::game::online {

using guest::be;

// Hub states (word +0).
enum LobbyHubState : uint32_t {
  kHubBegin = 0,
  kHubWaitStream = 1,
  kHubStreamReady = 2,
  kHubLoadBundle = 3,
  kHubWaitOpen = 4,
  kHubOpen = 5,
  kHubFadeIn = 6,
  kHubRunning = 7,
  kHubFadeOut = 8,
  kHubLeave = 9,
  kHubRelease = 10,
  kHubDone = 11,
};

struct LobbyScene {
  be<uint32_t> state;            // +0 hub state
  be<uint32_t> menu_mode;        // +4 0 free, 1 member menu, 2 member card, 3 leave box
  be<uint32_t> menu_item;        // +8 item word under the member menu's cursor
  be<uint32_t> menu_step;        // +12 sub-state of the menu mode
  be<uint32_t> item_step;        // +16 sub-state of the member menu's item action
  be<uint32_t> member_phase;     // +20 member-menu phase: 1 choosing, 2 action, 0 finished
  be<uint32_t> word24;           // +24 cleared by the reset only
  be<uint32_t> suspended;        // +28 non-zero: no actor loop, no flag and pool steps
  be<uint32_t> shown;            // +32 the render root draws the lobby
  be<uint32_t> word36;           // +36 cleared by the reset only
  be<uint32_t> published;        // +40 the local state went out this call
  be<uint32_t> tick;             // +44 ms tick of the latest unsuspended call
  be<uint32_t> start_request;    // +48
  be<uint32_t> start_allowed;    // +52 first result of the session countdown
  be<uint32_t> countdown_word;   // +56 second result of the session countdown
  be<uint32_t> publish_request;  // +60 a peer's loading flag rose
  be<uint32_t> word64;           // +64 cleared by the reset only
  be<int32_t> gesture_latch;     // +68 the local player's last stick gesture, -1 = none
  be<uint32_t> words72[2];       // +72 cleared by the reset only
  be<uint32_t> typed_pending;    // +80 a typed line is still to be sent
  be<uint32_t> chat_taken;       // +84 the menus took the chat entry this frame
  be<uint32_t> frames;           // +88 transition frames; full-session counter
  be<uint32_t> selected_slot;    // +92 slot of the selected character
  be<uint32_t> display_toggle;   // +96 the menus' toggle: name tags hidden, the selection stays
  be<uint32_t> selected_active;  // +100 1 once the selected slot was seen active
  be<uint32_t> local_shown;      // +104 the local character is shown
  be<int32_t> local_slot;        // +108 slot of the local character, -1 = none
  be<uint32_t> opening;          // +112 1 until the opening transition ran
  be<uint32_t> leave_request;    // +116 non-zero asks the running lobby to close
  be<uint32_t> menu_result;      // +120 non-zero while a menu or the keyboard is up
  uint8_t pad124[8];             // +124
  be<uint32_t> keyboard_status;  // +132 997 while the keyboard call is pending
};
static_assert(offsetof(LobbyScene, suspended) == 28);
static_assert(offsetof(LobbyScene, published) == 40);
static_assert(offsetof(LobbyScene, publish_request) == 60);
static_assert(offsetof(LobbyScene, typed_pending) == 80);
static_assert(offsetof(LobbyScene, frames) == 88);
static_assert(offsetof(LobbyScene, selected_slot) == 92);
static_assert(offsetof(LobbyScene, local_slot) == 108);
static_assert(offsetof(LobbyScene, leave_request) == 116);
static_assert(offsetof(LobbyScene, menu_result) == 120);
static_assert(offsetof(LobbyScene, keyboard_status) == 132);
static_assert(sizeof(LobbyScene) == 136);

// The words the menus, the countdown and the characters address by offset.
constexpr uint32_t kSceneMenuMode = offsetof(LobbyScene, menu_mode);
constexpr uint32_t kSceneMenuItem = offsetof(LobbyScene, menu_item);
constexpr uint32_t kSceneSubState = offsetof(LobbyScene, menu_step);
constexpr uint32_t kSceneActionState = offsetof(LobbyScene, item_step);
constexpr uint32_t kSceneMenuPhase = offsetof(LobbyScene, member_phase);
constexpr uint32_t kSceneStartRequest = offsetof(LobbyScene, start_request);
constexpr uint32_t kSceneStartAllowed = offsetof(LobbyScene, start_allowed);
constexpr uint32_t kSceneKeyboardPending = offsetof(LobbyScene, typed_pending);
constexpr uint32_t kSceneTagsHidden = offsetof(LobbyScene, display_toggle);
constexpr uint32_t kSceneLeaveConfirmed = offsetof(LobbyScene, leave_request);
constexpr uint32_t kSceneKeyboardBlock = offsetof(LobbyScene, keyboard_status);
static_assert(kSceneMenuMode == 4 && kSceneMenuItem == 8 && kSceneSubState == 12);
static_assert(kSceneActionState == 16 && kSceneMenuPhase == 20);
static_assert(kSceneStartRequest == 48 && kSceneStartAllowed == 52);
static_assert(offsetof(LobbyScene, countdown_word) == 56);
static_assert(offsetof(LobbyScene, gesture_latch) == 68);
static_assert(kSceneKeyboardPending == 80 && offsetof(LobbyScene, chat_taken) == 84);
static_assert(offsetof(LobbyScene, shown) == 32 && offsetof(LobbyScene, tick) == 44);
static_assert(kSceneTagsHidden == 96);

inline LobbyScene& lobby_scene(uint8_t* base, uint32_t scene = kLobbySceneRecord) {
  return guest::at<LobbyScene>(base, scene);
}

// The caption: 256 UTF-16 characters (character 255 is always 0) and a
// claim word. Within one frame the lowest claim wins and, among equal
// claims, the first writer; the hub shows the caption once a frame and then
// clears it.
constexpr uint32_t kLobbyCaption = 0x82E2A688;
constexpr uint32_t kCaptionUnits = 256;
constexpr int32_t kCaptionFree = 0x7FFFFFFF;

struct LobbyCaption {
  be<uint16_t> text[kCaptionUnits];  // +0
  be<int32_t> claim;                 // +512
};
static_assert(offsetof(LobbyCaption, claim) == 512);

inline LobbyCaption& lobby_caption(uint8_t* base) {
  return guest::at<LobbyCaption>(base, kLobbyCaption);
}

// Empties the caption: no text, no claim.
inline void clear_lobby_caption(uint8_t* base) {
  LobbyCaption& caption = lobby_caption(base);
  caption.text[0] = 0;
  caption.claim = kCaptionFree;
}

// Offers the UTF-16 text at `text` with claim `claim`: taken while the
// caption's claim is above it. The text is copied up to its terminator (at
// most 255 characters) and the rest of the caption filled with 0, so the
// caption reads as the whole 512-byte copy would without reading past the
// offered text.
inline void offer_lobby_caption(uint8_t* base, uint32_t text, int32_t claim) {
  LobbyCaption& caption = lobby_caption(base);
  if (caption.claim.get() <= claim) return;
  bool ended = false;
  for (uint32_t i = 0; i < kCaptionUnits; ++i) {
    const uint16_t unit = ended || i == kCaptionUnits - 1 ? 0 : guest::load_u16(base, text + 2 * i);
    if (unit == 0) ended = true;
    caption.text[i] = unit;
  }
  caption.claim = claim;
}

}  // namespace velra::game::online
