// Records and helpers of the scene script interpreter that every command
// handler shares: the script thread with its call frames and parameters, the
// pending-script queue, the scene descriptor, the per-character state the
// handlers read, the image constants they use, and the three steps every
// handler starts and ends with (operand decode, actor lookup, completion).
//
// A script is an array of big-endian 16-bit words. A command is a command
// word (bits 15 to 10: length in words, the command word included; bits 9 to
// 0: opcode) followed by its operand words; operand k is the word at the
// command's address + 2k.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::front_end {

using guest::be;

// ---- Globals ----

constexpr uint32_t kLiveScriptThread = 0x833B4C68;
constexpr uint32_t kScriptQueueCount = 0x833B4C5C;  // u16: queue entries in use
constexpr uint32_t kScriptWord = 0x833B4C60;        // i32 script word
constexpr uint32_t kScriptBytes = 0x833B4C64;       // four bytes cleared at start-up
constexpr uint32_t kScriptQueue = 0x833B4E10;       // 20 ScriptQueueEntry records
constexpr uint32_t kScriptQueueCapacity = 20;
constexpr uint32_t kLookAheadScene = 0x833B4BD8;  // a SceneDescriptor

// Game image tables.
constexpr uint32_t kScriptAddressTable = 0x82218B70;   // u32 per script id: first command
constexpr uint32_t kCommandHandlerTable = 0x82C3E148;  // u32 per opcode
constexpr uint32_t kCommandHandlerCount = 170;
constexpr uint32_t kSceneRecordTable = 0x822186E0;  // u32 per script id: scene record

// Image constants read by the handlers.
constexpr uint32_t kZeroConstant = 0x823E9434;   // f32: the value every reset timer gets
constexpr uint32_t kScaleConstant = 0x823EB940;  // f32: integer operands to levels and factors
constexpr uint32_t kFrameStep = 0x833B84CC;      // f32: the game's base speed per frame

constexpr uint32_t kEventModeWord = 0x833B84C8;  // u32, kept by the game flow

// ---- Records ----

// One of the four call frames. An empty frame holds {0xFFFF, -1, zero, -1, -1}.
struct ScriptCallFrame {
  be<uint16_t> script_id;  // the caller's script
  be<uint16_t> unused;
  be<uint32_t> return_address;  // the command after the call
  be<float> script_time;        // the caller's script time
  be<int32_t> time_limit;       // the caller's time limit
  be<int32_t> position_limit;   // the caller's position limit
};
static_assert(sizeof(ScriptCallFrame) == 20);

// One character entry of the parameters.
struct ScriptCharacterParams {
  uint8_t code_override;  // 0xFF = keep the scene's code
  uint8_t value;          // 0xFF
  be<uint16_t> kind;      // 0xFFFF
  be<uint16_t> items[4];  // 0xFFFF = none
};
static_assert(sizeof(ScriptCharacterParams) == 12);

// The parameters a script is opened with.
struct ScriptParams {
  be<uint32_t> options;    // 1; 0 leaves option bit 0x0200 clear at opening
  be<uint32_t> end_sound;  // 1; not 0: the scene end stops sound 5
  ScriptCharacterParams characters[4];
  uint8_t location_override;  // 0xFF = keep the scene's location
  uint8_t variant;            // 4 = the event form of the scene variant
  uint8_t unused[2];
};
static_assert(sizeof(ScriptParams) == 60);
static_assert(offsetof(ScriptParams, characters) == 8 && offsetof(ScriptParams, variant) == 57);

// A waiting script of the queue.
struct ScriptQueueEntry {
  be<uint16_t> script_id;  // 0xFFFF = free
  be<uint16_t> unused;
  ScriptParams params;
};
static_assert(sizeof(ScriptQueueEntry) == 64);

// One character slot of a scene descriptor.
struct SceneCharacterSlot {
  uint8_t code;            // +0 0xFF
  uint8_t choice;          // +1 0xFF
  be<uint16_t> asset;      // +2 0xFFFF
  uint8_t value;           // +4 0xFF
  uint8_t asset_slot;      // +5 0xFF
  be<uint16_t> parameter;  // +6 0xFFFF
  uint8_t second_code;     // +8 0xFF
  uint8_t unset;           // +9
};
static_assert(sizeof(SceneCharacterSlot) == 10);

struct SceneLocationEntry {
  uint8_t code;  // 0xFF
  uint8_t unused;
  be<uint16_t> parameter;  // 0xFFFF
};
static_assert(sizeof(SceneLocationEntry) == 4);

struct SceneItemEntry {
  be<uint16_t> item_id;  // 0xFFFF
  uint8_t value;
  uint8_t unused;
};
static_assert(sizeof(SceneItemEntry) == 4);

// What a script's scene needs: built from its scene record and parameters.
struct SceneDescriptor {
  be<uint16_t> script_id;            // +0
  SceneCharacterSlot characters[4];  // +2
  SceneLocationEntry locations[2];   // +42
  SceneItemEntry items[16];          // +50
  uint8_t side_set;                  // +114
  uint8_t codes[4];                  // +115, 0xFF
  uint8_t code_count;                // +119
  be<uint16_t> group_id;             // +120, 0xFFFF
  be<uint16_t> value_122;            // +122, 0xFFFF
  be<uint16_t> value_124;            // +124, 0xFFFF
  be<uint16_t> value_126;            // +126, 0
  be<uint32_t> sound_handle;         // +128, 0xFFFFFFFF
};
static_assert(sizeof(SceneDescriptor) == 132);
static_assert(offsetof(SceneDescriptor, locations) == 42 && offsetof(SceneDescriptor, items) == 50);
static_assert(offsetof(SceneDescriptor, side_set) == 114 &&
              offsetof(SceneDescriptor, group_id) == 120);
static_assert(offsetof(SceneDescriptor, sound_handle) == 128);

// Camera sequence state at thread +292.
struct ScriptCameraSequence {
  be<uint32_t> active;
  be<uint32_t> countdown;
  be<uint32_t> entry;
  be<uint32_t> list;
};
static_assert(sizeof(ScriptCameraSequence) == 16);

// One character's model swap record at thread +308.
struct ScriptSwapRecord {
  be<uint16_t> old_model;
  be<uint16_t> new_model;
  uint8_t old_asset_slot;
  uint8_t new_asset_slot;
};
static_assert(sizeof(ScriptSwapRecord) == 6);

// Stop codes of the dispatch loop.
constexpr uint8_t kStopRun = 0;
constexpr uint8_t kStopWait = 1;  // the current command runs again next frame
constexpr uint8_t kStopHold = 2;  // no time passes; the next frame skips the trigger checks
constexpr uint8_t kStopHalt = 3;  // ends the loop without advancing

// The state of one running script.
struct ScriptThread {
  uint8_t active;                 // +0
  uint8_t stop_code;              // +1
  uint8_t side_set;               // +2
  uint8_t idle;                   // +3
  be<uint16_t> start_script;      // +4
  be<uint16_t> current_script;    // +6
  be<uint16_t> option_bits;       // +8
  be<uint16_t> flag_bits;         // +10
  be<uint32_t> end_request;       // +12
  be<int32_t> value;              // +16
  be<uint32_t> frame_count;       // +20
  be<float> total_time;           // +24
  be<float> script_time;          // +28
  be<float> wait_time;            // +32
  be<float> timer_36;             // +36
  be<float> timer_40;             // +40
  be<int32_t> time_limit;         // +44, -1 = none
  be<int32_t> position_limit;     // +48, -1 = none
  be<uint32_t> command;           // +52, the current command word's address
  ScriptCallFrame frames[4];      // +56
  int8_t call_depth;              // +136
  uint8_t swap_flag;              // +137
  uint8_t order_map[4];           // +138: character of actor 0 to 3
  be<uint16_t> preparation_bits;  // +142
  be<uint16_t> start_words[2];    // +144
  be<int32_t> stream_position;    // +148, -1 = not tracked
  uint8_t value_152;              // +152
  uint8_t pad_153;
  be<uint16_t> id_154;         // +154
  be<uint16_t> flag_bits_156;  // +156
  uint8_t pad_158[2];
  SceneDescriptor scene;                 // +160
  ScriptCameraSequence camera_sequence;  // +292
  ScriptSwapRecord swaps[4];             // +308
  ScriptParams params;                   // +332
  uint8_t model_flags[4];                // +392
  be<float> script_values[4];            // +396
  be<uint32_t> voice_event;              // +412
  be<float> script_value;                // +416
  uint8_t unused_420[4];
};
static_assert(sizeof(ScriptThread) == 424);
static_assert(offsetof(ScriptThread, command) == 52 && offsetof(ScriptThread, frames) == 56);
static_assert(offsetof(ScriptThread, call_depth) == 136 &&
              offsetof(ScriptThread, order_map) == 138);
static_assert(offsetof(ScriptThread, stream_position) == 148);
static_assert(offsetof(ScriptThread, scene) == 160 &&
              offsetof(ScriptThread, camera_sequence) == 292);
static_assert(offsetof(ScriptThread, swaps) == 308 && offsetof(ScriptThread, params) == 332);
static_assert(offsetof(ScriptThread, model_flags) == 392 &&
              offsetof(ScriptThread, script_value) == 416);

// The order map of the live thread, addressed absolutely by the handlers.
constexpr uint32_t kLiveOrderMap = kLiveScriptThread + offsetof(ScriptThread, order_map);

// The per-character records the handlers read (152 bytes each).
struct CharacterState {
  uint8_t unknown_0;
  uint8_t code;  // +1 character code
  uint8_t unknown_2;
  uint8_t model_slot;     // +3
  uint8_t own_slot;       // +4: one of the four 16-byte asset slots at 0x839473A0
  uint8_t asset_slot;     // +5: one of the 20-byte asset slot records at 0x839473E0
  be<uint16_t> asset_id;  // +6
  uint8_t rest[144];
};
static_assert(sizeof(CharacterState) == 152);
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterCount = 4;
inline uint32_t character_state_address(uint32_t character) {
  return kCharacterStates + 152 * character;
}

inline ScriptThread& script_thread(uint8_t* base, uint32_t thread) {
  return guest::at<ScriptThread>(base, thread);
}

// Empties a call frame: {0xFFFF, -1, zero constant, -1, -1}.
inline void empty_call_frame(const uint8_t* base, ScriptCallFrame& frame) {
  frame.script_id = 0xFFFF;
  frame.return_address = 0xFFFFFFFFu;
  frame.script_time = guest::load_f32(base, kZeroConstant);
  frame.time_limit = -1;
  frame.position_limit = -1;
}

// ---- Command decode ----

// Bytes from a command word to the next command: 2 x the length field.
constexpr uint32_t command_bytes(uint16_t word) { return (word >> 9) & 0x7E; }
constexpr uint32_t command_opcode(uint16_t word) { return word & 0x3FF; }

inline uint32_t command_address(const uint8_t* base, uint32_t thread) {
  return guest::load_u32(base, thread + offsetof(ScriptThread, command));
}
// Operand k (1, 2, ...) of the thread's current command.
inline uint16_t operand_u16(const uint8_t* base, uint32_t thread, uint32_t k) {
  return guest::load_u16(base, command_address(base, thread) + 2 * k);
}
inline int32_t operand_s16(const uint8_t* base, uint32_t thread, uint32_t k) {
  return static_cast<int16_t>(operand_u16(base, thread, k));
}

// The actor operand: the low byte of operand 1.
inline uint32_t actor_operand(const uint8_t* base, uint32_t thread) {
  return guest::load_u8(base, command_address(base, thread) + 3);
}

// The character an actor stands for: the byte at the live thread's order map
// + actor. Actors are bytes, so an actor above 3 reads a byte of the thread's
// own fields after the map, inside the record. Gives false for a mapped
// character outside 0 to 3: the handlers then complete without effect rather
// than write past the four records.
inline bool actor_character(const uint8_t* base, uint32_t actor, uint32_t& character) {
  character = guest::load_u8(base, kLiveOrderMap + (actor & 0xFF));
  return character < kCharacterCount;
}
// The character of the current command's actor operand.
inline bool command_character(const uint8_t* base, uint32_t thread, uint32_t& character) {
  return actor_character(base, actor_operand(base, thread), character);
}

// Completes the current command: wait time = the zero constant, command
// pointer past the command; the stop code stays 0 so the next command runs
// in the same frame.
inline void complete_command(uint8_t* base, uint32_t thread) {
  guest::store_u32(base, thread + offsetof(ScriptThread, wait_time),
                   guest::load_u32(base, kZeroConstant));
  const uint32_t at = command_address(base, thread);
  guest::store_u32(base, thread + offsetof(ScriptThread, command),
                   at + command_bytes(guest::load_u16(base, at)));
}

// Makes the current command run again next frame.
inline void wait_command(uint8_t* base, uint32_t thread) {
  guest::store_u8(base, thread + offsetof(ScriptThread, stop_code), kStopWait);
}

}  // namespace velra::game::front_end
