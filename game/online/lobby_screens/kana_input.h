// The kana input method's shared steps: its active test, the queue of
// asynchronous engine requests, its binding tables and the conversion
// actions' row form. Main guest thread only.
#pragma once

#include <cstdint>

#include "online/lobby_screens/text_entry.h"

namespace velra::game::online {

// Engine answers: accepted, completes through its request record.
constexpr uint32_t kEngineAccepted = 996;
// The commit query's answer while no committed text is ready.
constexpr uint32_t kNothingCommitted = 21;
// The byte that shows the kana method composing (+75 of the session).
constexpr uint32_t kKanaComposing = kKanaSession + offsetof(KanaSession, ready);

// Space a routine reserves in its frame for queueing a request: the zeroed
// 28-byte record and the position pair.
constexpr uint32_t kRequestScratch = 40;

// 1 when the kana method is active (its open mode 0 on a Japanese console).
bool kana_active(PPCContext& ctx, uint8_t* base);
// Appends a zeroed request to the session's queue (`scratch` = frame space
// of kRequestScratch bytes) and answers the address of the record in the
// last node, the one an engine call fills.
uint32_t kana_queue_request(PPCContext& ctx, uint8_t* base, uint32_t session, uint32_t scratch);
// Drops the request that the last engine call did not accept.
void kana_drop_request(PPCContext& ctx, uint8_t* base, uint32_t session);
// Total characters of the current conversion segments, 0 when there are none.
uint32_t kana_segment_characters(PPCContext& ctx, uint8_t* base, uint32_t session);

// Binding entry of the kana method's tables, 16 bytes.
struct KanaBinding {
  be<uint16_t> key;       // +0 virtual key
  be<uint16_t> required;  // +2 modifier flags
  be<uint16_t> ignored;   // +4
  be<uint16_t> pad6;
  be<uint32_t> argument;  // +8
  be<uint32_t> action;    // +12 guest routine (session, entry), 0 = an input code
};
static_assert(sizeof(KanaBinding) == 16);

// ---- The conversion actions: one row each over one request engine ----

// What an action does before its engine call.
enum class KanaBefore : uint8_t {
  none,
  convert,               // segments: conversion state 1; none: committed text ready, no call
  commit_if_converting,  // composing in state 1 or 2: commit and state 0
  state0,
  state2,
};
// The engine call: the character input, or one service with the request.
enum class KanaCall : uint8_t { character, service };
// Where the character input's character and code come from.
enum class KanaValue : uint8_t { zero, fixed, argument };
// Where the character input's mode comes from.
enum class KanaMode : uint8_t { current, fixed };
// What follows the call.
enum class KanaAfter : uint8_t { none, finish, mark, unmark };

struct KanaActionRow {
  KanaBefore before = KanaBefore::none;
  KanaCall call = KanaCall::service;
  void (*service)(PPCContext&, uint8_t*) = nullptr;
  uint32_t r3 = 0;  // service arguments before the request; the request
  uint32_t r4 = 0;  // goes in the register `record_in` (3 to 6)
  uint32_t r5 = 0;
  uint32_t record_in = 3;
  KanaValue character = KanaValue::zero;
  KanaValue code = KanaValue::fixed;
  uint32_t code_value = 0;
  KanaMode mode = KanaMode::current;
  uint32_t mode_value = 0;
  KanaAfter after = KanaAfter::none;
};
// r3 = session, r4 = the binding entry; r3 = the engine's answer.
void kana_action(PPCContext& ctx, uint8_t* base, const KanaActionRow& row);

}  // namespace velra::game::online
