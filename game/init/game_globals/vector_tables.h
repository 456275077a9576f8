// Vector-table builders: static initialisers that fill a table of four-float
// vectors (16 bytes each, lanes x, y, z, w as big-endian words) with copies of
// words of the image's constant area. A builder computes nothing; it fixes
// only which source word goes into which lane, given as a run table: one run
// per range of consecutive entries, each lane with the source of the range's
// first entry and its step in bytes per entry. Every w lane comes from the
// word at 0x823E9434.
//
// The engine runs the builders' common guest procedure: register save
// (sub_829EFDE4, or the shorter saves of a row's `saved`), the switch to scalar float mode, every
// lane through one of the four scratch words at r1-80 .. r1-68 (no frame: r1 stays), left-
// justified vector loads gathered into one vector, one aligned 16-byte store
// per entry in ascending order, and exit through the matching register
// restore (sub_829EFE34). Lanes move by bit pattern: denormals, -0.0 and signalling
// NaNs arrive unchanged.
//
// State on return: r1, r27-r31 and LR as on entry; r11 = the table base
// (sign-extended), r12 = the return address; the scratch words hold the last
// entry's four words in that entry's scratch order; f11, f12 = entry 0's x
// and y, f13 = the last word loaded for an entry before the last (entry 0's
// z when there is none), f0 = the last entry's last word other than the w
// word (or the w word); v0, v11, v12, v13 the last entry's working vectors
// (v0 the entry); the float mode word has 0x8040 clear.
#pragma once

#include <cstdint>
#include <span>

#include "guest.h"

namespace velra::game::game_globals {

// The word every w lane is copied from.
inline constexpr uint32_t kVectorTableW = 0x823E9434;

// One lane of a run: the source word of the run's first entry and the step of
// the source address from one entry to the next (0: the same word).
struct VectorLane {
  uint32_t source = 0;
  int32_t step = 0;
};

// Entries first..last (inclusive) of a table.
struct VectorRun {
  uint32_t first = 0;
  uint32_t last = 0;
  VectorLane x, y, z;
};

struct VectorTableRow {
  uint32_t table = 0;  // entry 0; a multiple of 16
  uint32_t count = 0;  // entries
  std::span<const VectorRun> runs;
  // The lowest register the builder saves and restores (27, 28 or 29: the
  // save routine sub_829EFDE4, sub_829EFDE8 or sub_829EFDEC and its restore
  // counterpart); only the registers from it to r31 come back restored.
  uint32_t saved = 27;
  // A stack frame of this many bytes (0: none, r1 stays) opened after the
  // register save and closed before the restore; the scratch words then lie
  // below the frame's stack pointer.
  uint32_t frame = 0;
  // A routine registered with the exit list after the last entry (0: none),
  // inside the frame; the registration's result is not examined.
  uint32_t at_exit = 0;
};

// The source words of entry i's x, y and z lanes (entry i must lie in a run).
struct VectorSources {
  uint32_t x, y, z;
};
VectorSources vector_sources(const VectorTableRow& row, uint32_t entry);

// Where each lane of entry i passes through: offsets below r1 (-80 .. -68).
struct ScratchLanes {
  int32_t x, y, z, w;
};
ScratchLanes scratch_lanes(uint32_t entry);

void vector_table(PPCContext& ctx, uint8_t* base, const VectorTableRow& row);

}  // namespace velra::game::game_globals
