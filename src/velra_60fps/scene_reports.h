// Read-only reports that hooks run around a translated call to see what the
// call changed: the 24 script-fiber slots, the two camera-publication input
// matrices and the selected scene camera object. Each is a snapshot taken
// before the body and a report routine called after it with the snapshot.
// None of them writes guest memory.
#pragma once

#include <array>
#include <cstdint>

namespace velra::native60 {

// Scene-timeline player: the slot array pointer and the current slot index.
constexpr uint32_t kSceneSlotArray = 0x839BC490;
constexpr uint32_t kSceneSlotIndex = 0x839BC4B8;
constexpr uint32_t kSceneSlotSize = 4144;
constexpr uint32_t kSceneSlotCount = 8;
constexpr uint32_t kSceneSlotMode = 3580;
constexpr uint32_t kSceneSlotActive = 3620;

// FNV-style hash of the sixteen big-endian words of a 64-byte block; serves
// only to tell a change.
uint64_t HashBlock64(const uint8_t* base, uint32_t address);

// ---- Script-fiber slots ----

struct SchedulerSnapshot {
  std::array<uint32_t, 24> flags{};
  std::array<int32_t, 24> waits{};
};
// All zero unless velra_time_source_probe is on.
SchedulerSnapshot Native60SchedulerSnapshot(const uint8_t* base);
void ReportNative60Scheduler(const uint8_t* base, const SchedulerSnapshot& before);

// ---- Camera-publication inputs ----

struct CameraSourceSnapshot {
  uint64_t first = 0;
  uint64_t second = 0;
  uint32_t first_position = 0;  // bits of the first matrix's element 12
};
// All zero unless velra_time_source_probe is on.
CameraSourceSnapshot Native60CameraSourceSnapshot(const uint8_t* base);
// Counts per thread and column (0 to 8) the calls and the changes of each
// input; read-only.
void ReportNative60Camera(const uint8_t* base, const char* name, const CameraSourceSnapshot& before,
                          uint32_t column);

// ---- Selected scene camera object ----

// The current slot when any of the four camera-probe flags is on, the slot
// index is below 8 and the array pointer is set; else 0.
uint32_t Native60SelectedCameraObject(const uint8_t* base);
// The current slot (index below 8, array set) whatever the flags; else 0.
uint32_t Native60CurrentSceneSlot(const uint8_t* base);
// Whether `address` is one of the eight slots and in use (active word set).
bool Native60IsCameraObject(const uint8_t* base, uint32_t address);

struct Native60CameraObjectRecord {
  // matrix A, matrix B, source, evaluated, auxiliary, basis, target
  std::array<uint64_t, 7> hashes{};
  // timeline, motion A, motion B, blend A, blend B
  std::array<uint32_t, 5> words{};
  bool operator==(const Native60CameraObjectRecord&) const = default;
};
// All zero for object 0.
Native60CameraObjectRecord Native60CameraObjectSnapshot(const uint8_t* base, uint32_t object);
// Counts per thread and column (0 to 16) the calls that changed the object.
void ReportNative60ObjectCamera(const uint8_t* base, const char* name, uint32_t object,
                                const Native60CameraObjectRecord& before, uint32_t column);

// Reading the per-thread counts (tests).
uint64_t ObjectCameraChanges(uint32_t column);
struct CameraSourceCounts {
  uint64_t calls = 0, first_changes = 0, second_changes = 0;
};
CameraSourceCounts CameraSourceCountsOf(uint32_t column);
struct SchedulerCounts {
  uint64_t calls = 0, decrements = 0, resumes = 0, active_calls = 0;
};
SchedulerCounts SchedulerCountsOfThisThread();

}  // namespace velra::native60
