// Shared steps of joining a found session and of the moves to a new host:
// the Matchmaker's state change by code, its cancel and clear, the network
// layer's local player id and the host-migration state write. Used by the
// join and host-migration files only.
#pragma once

#include <cstdint>

#include "online/network/network_root.h"
#include "ppc/ppc_context.h"

namespace velra::game::online::session_moves {

constexpr uint32_t kOk = 0;
constexpr uint32_t kBusy = 170;
constexpr uint32_t kNoSignedInUser = 1245;
constexpr uint32_t kGeneralFailure = 0x80004005;

// Matchmaking codes (the state reached is code + 1).
constexpr uint32_t kCodeInSession = 1;
constexpr uint32_t kCodeClientCreate = 68;
constexpr uint32_t kCodeJoinSent = 71;
constexpr uint32_t kCodeJoinFailed = 132;
constexpr uint32_t kCodeNoAnswer = 135;

// Migration states.
constexpr uint32_t kMigrationNone = 0;
constexpr uint32_t kMigrationBecomingHost = 5;
constexpr uint32_t kMigrationHostReady = 6;
constexpr uint32_t kMigrationHostFailed = 7;
constexpr uint32_t kMigrationMoving = 9;
constexpr uint32_t kMigrationMoveFailed = 11;

constexpr uint32_t kJoinFailed = 1;  // failure reason: the join failed

constexpr uint32_t kSessionDescription = 0x83C13BE0;  // the session layer's description
constexpr uint32_t kDescriptionSize = 38;
constexpr uint32_t kSessionInfoSize = 60;
constexpr uint32_t kAddressSize = 36;

inline Matchmaker& matchmaker(uint8_t* base, uint32_t mm) {
  return guest::at<Matchmaker>(base, mm);
}

// The state change with `code` (state code + 1).
void change_state(PPCContext& ctx, uint8_t* base, uint32_t mm, uint32_t code);
// Cancels every request of the Matchmaker and clears it.
void cancel_and_clear(PPCContext& ctx, uint8_t* base, uint32_t mm);
// The local player's id from the network layer's provider (0 without one).
uint64_t network_local_id(PPCContext& ctx, uint8_t* base);
// Writes migration state `state` into the record at `record` when it differs:
// 0 also zeroes the frame counter, 6 first stamps the record and announces.
void set_migration_state(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t state);
// Platform handle word `handle_word` of the Matchmaker deleted (0xFFFFFFFF).
void delete_session(PPCContext& ctx, uint8_t* base, uint32_t mm, uint32_t handle_word);

}  // namespace velra::game::online::session_moves
