// The lobby effect pool: 48 nodes of 160 bytes at 0x83C25380, each on exactly
// one of two doubly linked lists (active, free; both pushed at the head), an
// effect element constructed in place in a node's first 64 bytes, and the
// seven 48-byte effect kind records the elements read. Big-endian guest
// memory; main guest thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::online {

using guest::be;

constexpr uint32_t kLobbyEffectPool = 0x83C25380;
constexpr uint32_t kLobbyEffectNodes = 48;
constexpr uint32_t kLobbyEffectKinds = 0x8346B240;  // 7 LobbyEffectKind records
constexpr uint32_t kLastEffectKind = 7;             // kind 7 is built without a kind record
constexpr uint32_t kEffectStamp = 0x839427B4;       // word copied into every new element
constexpr uint32_t kEffectUnit = 0x821CB16C;        // float of the placed elements

// Element classes (method tables) built in a node.
constexpr uint32_t kFollowingEffectClass = 0x823BEC2C;  // kinds 0-6, follows a record
constexpr uint32_t kPlacedEffectClass = 0x823BEC48;     // kinds 0-6, at a fixed position
constexpr uint32_t kKind7EffectClass = 0x823BEC64;      // kind 7, either way

struct LobbyEffectNode {
  uint8_t element[64];           // +0 the element object constructed in place
  be<uint32_t> element_address;  // +64 the element (the node itself), 0 = none
  be<int32_t> age;               // +68 0 when the node is taken
  uint8_t pad72[8];              // +72
  uint8_t world[64];             // +80 the element's world matrix, written by its draw
  be<uint32_t> prev;             // +144 previous node of its list, 0 = none
  be<uint32_t> next;             // +148 next node of its list, 0 = none
  uint8_t pad152[8];             // +152
};
static_assert(offsetof(LobbyEffectNode, element_address) == 64);
static_assert(offsetof(LobbyEffectNode, world) == 80);
static_assert(offsetof(LobbyEffectNode, prev) == 144);
static_assert(sizeof(LobbyEffectNode) == 160);

struct LobbyEffectPool {
  LobbyEffectNode nodes[kLobbyEffectNodes];  // +0
  be<uint32_t> active;                       // +7680 first active node, 0 = none
  be<uint32_t> free;                         // +7684 first free node, 0 = none
};
static_assert(offsetof(LobbyEffectPool, active) == 7680);
static_assert(sizeof(LobbyEffectPool) == 7688);

// Element of kinds 0-6 that follows a record (a LobbyActor in the lobby).
struct FollowingEffect {
  be<uint32_t> method_table;  // +0 kFollowingEffectClass
  be<uint32_t> stamp;         // +4 the word at kEffectStamp at construction
  uint8_t pad8[8];            // +8
  be<float> offset[4];        // +16 {f2, f3, K, K}
  be<uint32_t> followed;      // +32 the followed record
  be<uint32_t> kind;          // +36 its LobbyEffectKind
  be<float> value;            // +40 f1
};
static_assert(offsetof(FollowingEffect, followed) == 32);
static_assert(offsetof(FollowingEffect, value) == 40);

// Element of kinds 0-6 at a fixed position.
struct PlacedEffect {
  be<uint32_t> method_table;  // +0 kPlacedEffectClass
  be<uint32_t> stamp;         // +4
  uint8_t pad8[8];            // +8
  uint8_t position[16];       // +16 the position vector
  be<uint32_t> kind;          // +32 its LobbyEffectKind
  be<float> value;            // +36 the float at kEffectUnit
};
static_assert(offsetof(PlacedEffect, kind) == 32);

// Element of kind 7: a position copied once, and its parameters.
struct Kind7Effect {
  be<uint32_t> method_table;  // +0 kKind7EffectClass
  be<uint32_t> stamp;         // +4
  uint8_t pad8[8];            // +8
  be<float> position[4];      // +16
  be<float> offset[4];        // +32
  be<float> value;            // +48
};
static_assert(offsetof(Kind7Effect, value) == 48);

// The per-kind parameters built from a source record S: two scaled integer
// triples, two words, the total duration of the frame list at S + 32 and
// its address.
struct LobbyEffectKind {
  be<float> first[4];    // +0 {s x S+0, s x S+4, s x S+8, K}
  be<float> second[4];   // +16 {s x S+12, s x S+16, s x S+20, K}
  be<uint32_t> word32;   // +32 S+24
  be<uint32_t> word36;   // +36 S+28
  be<int32_t> duration;  // +40 total of the frame list's durations
  be<uint32_t> frames;   // +44 S + 32: {s32 value, s32 duration} pairs
};
static_assert(offsetof(LobbyEffectKind, duration) == 40);
static_assert(sizeof(LobbyEffectKind) == 48);

inline LobbyEffectPool& lobby_effect_pool(uint8_t* base, uint32_t pool) {
  return guest::at<LobbyEffectPool>(base, pool);
}
inline LobbyEffectNode& lobby_effect_node(uint8_t* base, uint32_t node) {
  return guest::at<LobbyEffectNode>(base, node);
}

}  // namespace velra::game::online
