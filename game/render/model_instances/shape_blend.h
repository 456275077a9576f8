// Shape blending of the characters' models: the jobs that name the shapes to
// blend and their weights, the two-list queue the shape-blend workers take
// them from, the shape sets the builders read, the shape files and packs
// they come in, and the per-slot record that holds a slot's fifth job.
//
// Every record is guest memory, big-endian, viewed in place through
// guest::at. Offsets are asserted where other code relies on them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "velra_pch.h"

namespace velra::game::shape_blend {

using guest::be;

// Image constants: the start and end values of the blend weights.
constexpr uint32_t kK0 = 0x823E9434;
constexpr uint32_t kK1 = 0x82063DE0;

// The buffer set the builders write: 0 or 1, flipped once a frame.
constexpr uint32_t kBufferParity = 0x83C0A828;

// ---- Jobs ----

constexpr uint32_t kListPairs = 8;

// One blend of a model part: three shapes (A, B, C) with three weights, or
// a list of up to eight index/weight pairs when `list_count` is above 0.
struct ShapeBlendJob {
  be<uint32_t> shape_set;   // ShapeSet; 0 = nothing to blend
  be<int32_t> shape_count;  // kept by the blend-slot code
  be<uint32_t> model;       // model object whose buffers are written
  be<int32_t> index[8];     // A, B, C or the listed shapes; negative = none
  be<float> weight[8];      // their weights
  be<int32_t> list_count;   // > 0 selects the list form
  be<uint32_t> pending;     // bit p: still to run for buffer parity p
};
static_assert(sizeof(ShapeBlendJob) == 84);
static_assert(offsetof(ShapeBlendJob, index) == 12 && offsetof(ShapeBlendJob, weight) == 44);
static_assert(offsetof(ShapeBlendJob, list_count) == 76 && offsetof(ShapeBlendJob, pending) == 80);

// ---- The queue ----

// Two lists of job addresses; the producers fill the current one while the
// workers take from it. The lock guards pushes, takes and the switch.
struct ShapeBlendQueue {
  be<uint32_t> jobs[2][20];
  be<int32_t> count[2];
  be<int32_t> read[2];
};
static_assert(sizeof(ShapeBlendQueue) == 176);
constexpr uint32_t kQueue = 0x833B3A18;
constexpr uint32_t kQueueCurrent = 0x833A234C;  // index of the current list
constexpr uint32_t kQueueLock = 0x83C0DFF8;
constexpr int32_t kQueueCapacity = 20;

inline ShapeBlendQueue& queue(uint8_t* base) { return guest::at<ShapeBlendQueue>(base, kQueue); }

// ---- Shape data ----

// A set of shapes of one model part, all with the same vector order; the
// scatter list says where each vector goes.
struct ShapeSet {
  uint8_t magic[4];  // 'M', 'P', 'P', 0
  be<uint32_t> unknown4;
  be<uint32_t> relocated;  // 0 = offsets, 1 = addresses
  be<uint32_t> part;       // part index of the mesh work records
  be<uint32_t> layout;     // 0 = 12-byte vectors, 2 = 24-byte vectors
  be<int32_t> count;       // shapes
  be<uint32_t> scatter;    // scatter list
  be<uint32_t> shapes[1];  // vector array of shape i (count entries)
};
static_assert(offsetof(ShapeSet, part) == 12 && offsetof(ShapeSet, count) == 20);
static_assert(offsetof(ShapeSet, scatter) == 24 && offsetof(ShapeSet, shapes) == 28);

// A file of shape sets, loaded with offsets from its start.
struct ShapeFile {
  uint8_t magic[4];  // 'M', 'P', 'V', 0
  be<uint32_t> unknown4;
  be<uint32_t> relocated;
  be<uint32_t> unknown12[5];
  be<int32_t> count;
  be<uint32_t> sets[1];  // ShapeSet, 0 = none (count entries)
};
static_assert(offsetof(ShapeFile, relocated) == 8 && offsetof(ShapeFile, count) == 32);
static_assert(offsetof(ShapeFile, sets) == 36);

// A pack of key tables (or of plain entries), loaded with offsets from a
// base the loader names.
struct ShapePack {
  be<uint32_t> kind;  // kKeyPack or kPlainPack, with '!' once relocated
  be<int32_t> count;
  be<uint32_t> entries[1];
};
static_assert(offsetof(ShapePack, entries) == 8);
constexpr uint32_t kKeyPack = 0x00617061, kPlainPack = 0x00767061;
constexpr uint32_t kRelocatedPack = 0x21000000;

// An entry of a key pack.
struct ShapePackEntry {
  be<uint32_t> count;  // keys of the table
  be<uint32_t> table;  // key table
  be<int32_t> records;
  be<uint32_t> record_table;  // 8-byte records, an offset at +4
};
static_assert(sizeof(ShapePackEntry) == 16);

// ---- Slot records ----

constexpr uint32_t kSlots = 4;

struct SlotJobRecord {
  ShapeBlendJob job;  // the slot's fifth job
  be<float> values[6];
  be<uint32_t> word108;
  be<uint32_t> reset_mark;  // raised by every reset, consumed by the slot update
};
static_assert(sizeof(SlotJobRecord) == 116);
static_assert(offsetof(SlotJobRecord, values) == 84 && offsetof(SlotJobRecord, reset_mark) == 112);
constexpr uint32_t kSlotJobRecords = 0x833B3848;

inline uint32_t slot_job_record(uint32_t slot) { return kSlotJobRecords + 116 * slot; }

}  // namespace velra::game::shape_blend
