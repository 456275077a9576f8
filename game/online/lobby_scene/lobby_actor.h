// The lobby characters: 17 records of 1,696 bytes from 0x834721F0, one per
// character shown in the 3D lobby (index 0 is the local player). Big-endian
// guest memory; main guest thread only. Fields are named as far as the lobby
// code reads or writes them; the animation player at +108 has its own header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::online {

using guest::be;

constexpr uint32_t kLobbyActorBase = 0x834721F0;
constexpr uint32_t kLobbyActorRecords = 17;
constexpr uint32_t kLobbyActorBytes = 1696;
constexpr uint32_t kLobbySceneBlock = 0x83C27194;   // passed unchanged along the set-up chain
constexpr uint32_t kLobbySceneRecord = 0x83C29A58;  // the hub's record; +48 host start request
constexpr uint32_t kLobbyPeerStates = 0x8349DEF8;   // 17 ActorStateRecords of 30 bytes
constexpr uint32_t kLobbyJointCapacity = 24;        // joints per matrix block kind
constexpr uint32_t kLobbyAttachJoints = 64;         // attached-part joint arrays
constexpr uint32_t kLobbyPartKinds = 10;

struct LobbyActor {
  uint8_t present;                   // +0 shown
  uint8_t index;                     // +1 own index 0-16
  uint8_t body_flag;                 // +2
  uint8_t skinned;                   // +3 skinned-body flag
  uint8_t skip_move;                 // +4 skip one move
  uint8_t spawn_pending;             // +5 spawned with a pending action
  uint8_t pad6;                      // +6
  uint8_t walking;                   // +7
  be<uint16_t> action_code;          // +8
  be<uint16_t> action_counter;       // +10
  be<float> walk_speed;              // +12
  be<uint32_t> heading;              // +16 movement heading
  be<uint32_t> joint_list;           // +20
  be<float> x;                       // +24
  be<float> y;                       // +28 height
  be<float> z;                       // +32
  be<uint32_t> yaw;                  // +36 16-bit angle in the low half
  be<float> checked_x;               // +40 last collision-checked position
  be<float> checked_z;               // +44
  be<float> body_values[3];          // +48 (+48 the contact radius)
  uint8_t pad60[4];                  // +60
  uint8_t spawn_root[32];            // +64 spawn root offset and its copy
  uint8_t pad96[8];                  // +96
  be<uint32_t> target_yaw;           // +104
  uint8_t anim_player[188];          // +108 LobbyAnimPlayer (+200 animation number, +292 end flag)
  be<uint32_t> motion_tables[4];     // +296 first, third, second, fourth table entries
  be<uint32_t> matrix_block;         // +312 0x83C29D20 + 6144 x index
  be<uint32_t> work_block;           // +316 0x8346BA98 + 1536 x index
  be<uint32_t> word320;              // +320
  be<uint32_t> part_mask;            // +324
  be<int32_t> angle;                 // +328
  be<float> motion_params[6];        // +332 .. +352
  be<uint16_t> half356;              // +356
  uint8_t pad358[10];                // +358
  be<float> spawn_x;                 // +368 spawn and walk-end positions
  be<float> spawn_z;                 // +372
  be<float> walk_end_x;              // +376
  be<float> walk_end_z;              // +380
  be<float> previous_x;              // +384
  uint8_t pad388[4];                 // +388
  be<float> previous_z;              // +392
  be<float> motion_params2[2];       // +396, +400
  be<float> body_value4;             // +404
  be<float> part_value;              // +408
  be<int16_t> adjusted_joints[2];    // +412, +414 -1 = none
  be<float> joint_offsets[12];       // +416 .. +460 offsets and rotation angles
  uint8_t slot_in_use;               // +464
  uint8_t body_requested;            // +465
  uint8_t model_loaded;              // +466 set once the slot's model has loaded
  uint8_t body_built;                // +467
  uint8_t body_id;                   // +468 255 = none
  uint8_t part_ids[10];              // +469 kinds 0-9
  uint8_t hidden;                    // +479 non-zero: not shown, no overlays, cues muted
  uint8_t requested_action;          // +480
  uint8_t byte481;                   // +481
  uint8_t running_action;            // +482
  uint8_t pad483[2];                 // +483
  uint8_t contact_index;             // +485 facing-contact index (record 0)
  uint8_t byte486;                   // +486
  uint8_t colour_index;              // +487 bubble colour entry; published with +488 in one byte
  uint8_t option_b;                  // +488 second option value of the local character
  uint8_t pad489[3];                 // +489
  be<uint32_t> group_a_block;        // +492
  uint8_t group_a_selectors[5];      // +496
  uint8_t flags501[5];               // +501
  uint8_t group_a_flags[5];          // +506 switch flags: set when the delay ran out
  uint8_t group_a_delays[5];         // +511 switch delay counters
  be<uint16_t> group_a_requests[5];  // +516
  uint8_t group_a_slots[10];         // +526 two slot numbers per slot
  be<uint16_t> group_a_held[10];     // +536 two held values per slot
  be<uint32_t> group_a_regions[10];  // +556 regions at +556, +564, ... (+8 each)
  uint8_t group_b_selectors[5];      // +596
  uint8_t group_b_pending[5];        // +601
  be<uint16_t> group_b_requests[5];  // +606
  be<uint16_t> group_b_held[10];     // +616 two held ids per slot
  be<uint16_t> slot2_base_ids[2];    // +636
  be<uint32_t> group_b_block;        // +640
  be<uint32_t> group_b_buffers[10];  // +644 two words per region
  be<uint32_t> joint_flags;          // +684 the body file's joint flag list
  be<uint32_t> kind_table;           // +688 the body's kind table in the catalogue
  be<uint32_t> part_list_table;      // +692 the body's part-list table in the catalogue
  be<uint32_t> part_holders[64];     // +696 attached part holders per joint
  uint8_t pad952[256];               // +952
  be<float> joint_scales[64];        // +1208
  uint8_t part_nodes[64];            // +1464 node numbers of the attached parts
  uint8_t kinds_done[10];            // +1528 covered flags of the ten appearance items
  uint8_t pad1538[2];                // +1538
  be<int32_t> joint_count;           // +1540
  be<uint32_t> second_pass_node;     // +1544 first node of the second draw pass
  uint8_t pad1548[40];               // +1548
  be<uint64_t> player_id;            // +1588 the member the slot belongs to
  uint8_t pad1596[100];              // +1596
};
static_assert(offsetof(LobbyActor, action_code) == 8);
static_assert(offsetof(LobbyActor, joint_list) == 20);
static_assert(offsetof(LobbyActor, yaw) == 36);
static_assert(offsetof(LobbyActor, body_values) == 48);
static_assert(offsetof(LobbyActor, spawn_root) == 64);
static_assert(offsetof(LobbyActor, target_yaw) == 104);
static_assert(offsetof(LobbyActor, anim_player) == 108);
static_assert(offsetof(LobbyActor, motion_tables) == 296);
static_assert(offsetof(LobbyActor, matrix_block) == 312);
static_assert(offsetof(LobbyActor, angle) == 328);
static_assert(offsetof(LobbyActor, half356) == 356);
static_assert(offsetof(LobbyActor, spawn_x) == 368);
static_assert(offsetof(LobbyActor, previous_x) == 384);
static_assert(offsetof(LobbyActor, previous_z) == 392);
static_assert(offsetof(LobbyActor, body_value4) == 404);
static_assert(offsetof(LobbyActor, adjusted_joints) == 412);
static_assert(offsetof(LobbyActor, joint_offsets) == 416);
static_assert(offsetof(LobbyActor, slot_in_use) == 464);
static_assert(offsetof(LobbyActor, part_ids) == 469);
static_assert(offsetof(LobbyActor, hidden) == 479);
static_assert(offsetof(LobbyActor, requested_action) == 480);
static_assert(offsetof(LobbyActor, colour_index) == 487);
static_assert(offsetof(LobbyActor, contact_index) == 485);
static_assert(offsetof(LobbyActor, option_b) == 488);
static_assert(offsetof(LobbyActor, group_a_block) == 492);
static_assert(offsetof(LobbyActor, group_a_requests) == 516);
static_assert(offsetof(LobbyActor, group_a_slots) == 526);
static_assert(offsetof(LobbyActor, group_a_held) == 536);
static_assert(offsetof(LobbyActor, group_a_regions) == 556);
static_assert(offsetof(LobbyActor, group_b_selectors) == 596);
static_assert(offsetof(LobbyActor, group_b_requests) == 606);
static_assert(offsetof(LobbyActor, group_b_held) == 616);
static_assert(offsetof(LobbyActor, slot2_base_ids) == 636);
static_assert(offsetof(LobbyActor, group_b_block) == 640);
static_assert(offsetof(LobbyActor, group_b_buffers) == 644);
static_assert(offsetof(LobbyActor, joint_flags) == 684);
static_assert(offsetof(LobbyActor, kind_table) == 688);
static_assert(offsetof(LobbyActor, part_list_table) == 692);
static_assert(offsetof(LobbyActor, part_holders) == 696);
static_assert(offsetof(LobbyActor, joint_scales) == 1208);
static_assert(offsetof(LobbyActor, part_nodes) == 1464);
static_assert(offsetof(LobbyActor, kinds_done) == 1528);
static_assert(offsetof(LobbyActor, joint_count) == 1540);
static_assert(offsetof(LobbyActor, second_pass_node) == 1544);
static_assert(offsetof(LobbyActor, player_id) == 1588);
static_assert(sizeof(LobbyActor) == kLobbyActorBytes);

inline uint32_t lobby_actor_address(uint32_t index) {
  return kLobbyActorBase + kLobbyActorBytes * index;
}
inline LobbyActor& lobby_actor(uint8_t* base, uint32_t index) {
  return guest::at<LobbyActor>(base, lobby_actor_address(index));
}

// The yaw after one frame's turn of the actor loop from `yaw` toward
// `target` (16-bit angles in 32-bit words): at most 30 degrees (5,461 units)
// the shorter way, the target word itself once it is nearer than that.
uint32_t turned_yaw(uint32_t yaw, uint32_t target);

// The published state of one lobby character: 17 records of 30 bytes from
// 0x8349DEF8. Record 0 is built from the local character and handed to the
// session; the others keep the last state applied to slot k from its peer.
// A peer's copy of its own record (NetPeer +62) has the same layout, its
// first word being the session's stamp.
struct ActorStateRecord {
  be<uint32_t> built;         // +0 1 once built; a peer's copy: non-zero with a state
  uint8_t status;             // +4 kStatus* bits
  uint8_t appearance[11];     // +5 LobbyActor +468 .. +478
  uint8_t animation_request;  // +16 LobbyActor +480
  uint8_t look;               // +17 (+487 low 4 bits) x 16 + (+488 low 4 bits)
  be<int16_t> animation;      // +18 low half of the animation word (LobbyActor +200)
  be<int16_t> clock;          // +20 low half of the animation clock (+124); negative: none
  be<int16_t> x;              // +22 position in units of the float at 0x823EB994
  be<int16_t> z;              // +24
  be<uint32_t> target_yaw;    // +26 written as the halfwords +26 (upper) and +28 (lower)
};
static_assert(sizeof(ActorStateRecord) == 30);
static_assert(offsetof(ActorStateRecord, status) == 4);
static_assert(offsetof(ActorStateRecord, appearance) == 5);
static_assert(offsetof(ActorStateRecord, animation_request) == 16);
static_assert(offsetof(ActorStateRecord, look) == 17);
static_assert(offsetof(ActorStateRecord, animation) == 18);
static_assert(offsetof(ActorStateRecord, x) == 22);
static_assert(offsetof(ActorStateRecord, target_yaw) == 26);

constexpr uint8_t kStatusLoadingOther = 0x01;  // another member's character is still loading
constexpr uint8_t kStatusShown = 0x02;         // set on every copy received from a peer
constexpr uint8_t kStatusHidden = 0x10;        // the character is not shown
constexpr uint8_t kStatusTyping = 0x20;        // a keyboard entry is pending
constexpr uint8_t kStatusMenuOpen = 0x40;      // a lobby menu is open
constexpr uint8_t kStatusPresent = 0x80;       // the member is in the lobby

inline uint32_t actor_state_address(uint32_t slot) { return kLobbyPeerStates + 30 * slot; }
inline ActorStateRecord& actor_state(uint8_t* base, uint32_t slot) {
  return guest::at<ActorStateRecord>(base, actor_state_address(slot));
}

}  // namespace velra::game::online
