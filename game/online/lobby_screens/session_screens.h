// The session screens between the lobby and a game: the static screens they
// move between, the waiting timer, and the steps they share (the host's
// reply-wait record and start message, the stage step, the caption clear,
// the frame yield bounded by the session's life). Big-endian guest memory;
// main guest thread only, inside the online task's fiber.
#pragma once

#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::online {

// ---- static screens ----
constexpr uint32_t kScreenOnlineMenu = 0x82E28884;  // the online menu (a fixed back target)
constexpr uint32_t kScreenHostCancelled = 0x82E28A68;
constexpr uint32_t kScreenLobby = 0x82E2923C;
constexpr uint32_t kScreenGameStart = 0x82E292DC;  // stage 8
constexpr uint32_t kScreenStage5 = 0x82E29378;
constexpr uint32_t kScreenSessionLost = 0x82E29414;
constexpr uint32_t kScreenWaiting = 0x82E294B0;  // stages 2, 4 and 6

// ---- screen fields of the lobby and game-start screens ----
constexpr uint32_t kSceneFinished = 156;  // lobby screen u8: the hub reported done
constexpr uint32_t kListed = 157;         // lobby screen u8: the local player is listed

// ---- waiting timer (0x82E28708) ----
constexpr uint32_t kWaitTimerStart = 0x82E28718;    // +16 tick in milliseconds
constexpr uint32_t kWaitTimerLimit = 0x82E2871C;    // +20 limit in seconds
constexpr uint32_t kWaitTimerRunning = 0x82E28720;  // +24 u8
constexpr uint32_t kWaitSeconds = 60;

// ---- session words the screens use ----
constexpr uint32_t kSessionLostCode = 1423;          // SessionBlock: unaligned u32, not 0 = lost
constexpr uint32_t kSessionPlayerList = 1354;        // SessionBlock: the player list (id list)
constexpr uint32_t kHostStartRequest = 0x83C29A88;   // lobby scene record +48
constexpr uint32_t kFinishingCallback = 0x821FC464;  // word: the network layer's routine
constexpr uint32_t kSecondLegend = 0x82E282E0;       // the legend shown beside message boxes
constexpr uint32_t kGameFlowRunning = 0x833B8DE8;    // game-flow bytes cleared at a game's
constexpr uint32_t kGameFlowByte = 0x833B8514;       // start and return

// Sound events of the sound table (the word 0x839866A0).
constexpr uint32_t kDecideSound = 448;

// The session's lost-session code (0 while the session lives).
uint32_t lost_session_code(const uint8_t* base);
// True when a session wait must end: the online session state fell to 0 or 2
// (signed out, offline) or the session is lost. The host of a session can
// vanish at any time; no wait outlives its session.
bool session_vanished(uint8_t* base);
// The players in the session's player list (its unaligned count word).
uint32_t session_player_count(uint8_t* base);
// The local player's 1-based place in the session's player list, 0 when absent.
uint32_t local_list_position(PPCContext& ctx, uint8_t* base);
// The host test of the network layer: 1 host, 0 listed elsewhere, -1 not listed.
int32_t session_host_test(PPCContext& ctx, uint8_t* base);

// A new reply-wait record for the listed players (0 when the allocation
// fails), the old one freed, and the session message of `kind` sent with it.
void refresh_reply_wait(PPCContext& ctx, uint8_t* base, uint32_t kind);
// The host's start announcement: the start bit of the settings, the cleared
// start bytes, the start counter raised and the type-17 message stored for
// the peers, and the presence published when the session has one.
void send_start_message(PPCContext& ctx, uint8_t* base);
// The extra-data resend while member 0's host mark (bit 0x20) is set.
void resend_extra_data(PPCContext& ctx, uint8_t* base);
// The network layer's finishing callback, when the session asks for it.
void run_finishing_callback(PPCContext& ctx, uint8_t* base);
// Both stage words at once (the host's move of every member).
void set_session_stage(uint8_t* base, uint32_t stage);
// The stage step of a member: the requested stage applied when it differs;
// the current stage afterwards.
uint32_t follow_session_stage(PPCContext& ctx, uint8_t* base);
// The caption message cleared (id -1, change bit 0) and the legends set to
// (0, `legend`).
void clear_caption(PPCContext& ctx, uint8_t* base, uint32_t legend);
// The waiting timer started now with its limit of 60 seconds.
void start_wait_timer(PPCContext& ctx, uint8_t* base);
// The decide sound of the online screens.
void play_decide_sound(PPCContext& ctx, uint8_t* base);
// Requests of the online screen manager: open `target` from `screen`; go back.
void open_screen(PPCContext& ctx, uint8_t* base, uint32_t screen, uint32_t target);
void go_back(PPCContext& ctx, uint8_t* base, uint32_t screen);
// Back to `target`: the screen's back link first, then the request.
void go_back_to(PPCContext& ctx, uint8_t* base, uint32_t screen, uint32_t target);
// One frame's wait of the online task's fiber.
void yield_frame(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::online
