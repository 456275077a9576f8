// The write-attribution scopes, their per-thread nesting and the writer
// statistics with their report.
#include "write_attribution.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "native60_common.h"
#include "orun/host_sync.h"
#include "seam.h"
#include "velra_pch.h"
#include "write_attribution_wrappers.h"

namespace velra::native60 {

namespace {

// Guest layout of the watched data: four character records of 152 bytes with three position words
// from +12, and eight slots of 4144 bytes reached through a pointer word and an index word. Camera
// group 3 lies at a fixed address, so it can be read even when no slot is usable.
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kSlotArrayPointer = 0x839BC490;
constexpr uint32_t kSlotIndex = 0x839BC4B8;
constexpr uint32_t kSlotSize = 4144;
constexpr uint32_t kSlotCount = 8;
constexpr uint32_t kSlotCameraMode = 3580;
constexpr uint32_t kCameraGroup3 = 0x838FB650;

// Nesting of the active scopes on one thread. Entry d collects what the
// scopes directly inside the scope of depth d saw change (66 entries: levels
// 0 to 64 are used, one spare).
struct ThreadState {
  // Number of active scopes on this thread. The outermost scope has depth 1, so entry 0 gathers
  // what the outermost scopes saw and no scope ever subtracts it.
  int32_t depth = 0;
  std::array<bool, kMaxWriterScopeDepth + 2> nested_positions{};
  std::array<uint32_t, kMaxWriterScopeDepth + 2> nested_groups{};
  std::array<uint32_t, kMaxWriterScopeDepth + 2> nested_timers{};
};
thread_local ThreadState t_state;

// Names compare by the identity of their string.
using Name = const char*;
// Two equal texts at different addresses make separate entries. The pointer is stored, not the
// text, so a name must stay alive as long as the statistics do. std::less orders unrelated
// pointers, which plain < does not guarantee.
struct CameraKey {
  Name name;
  uint32_t mode;
  uint32_t group;
  bool operator<(const CameraKey& o) const {
    if (name != o.name) return std::less<Name>{}(name, o.name);
    return std::tie(mode, group) < std::tie(o.mode, o.group);
  }
};
struct TimerKey {
  Name name;
  uint32_t index;
  bool operator<(const TimerKey& o) const {
    if (name != o.name) return std::less<Name>{}(name, o.name);
    return index < o.index;
  }
};

struct Stats {
  std::map<Name, Native60WriterCounts, std::less<Name>> positions;
  std::map<CameraKey, Native60WriterCounts> camera;
  std::map<TimerKey, Native60WriterCounts> timers;
  std::map<uint32_t, uint64_t> camera_modes;
};
Stats g_stats;
// Atomic because it is raised in the catch blocks, where the statistics mutex is not held and may
// be what failed.
std::atomic<uint64_t> g_dropped{0};

// Clears the nesting of the calling thread only; t_state of other threads keeps its values.
void reset_state() {
  std::lock_guard lock(Native60WriterStatsMutex());
  g_stats = Stats{};
  g_dropped.store(0);
  t_state = ThreadState{};
}
const seam::ResetRegistration g_reset{&reset_state};

void read_positions(const uint8_t* base, std::array<uint32_t, 12>& out) {
  for (uint32_t r = 0; r < 4; ++r) {
    for (uint32_t w = 0; w < 3; ++w) {
      // Character r has words 3r to 3r + 2: r = 1, w = 2 fills out[5] from 0x833B8520 + 152 + 12 +
      // 8 = 0x833B85CC.
      out[3 * r + w] =
          guest::load_u32(base, kCharacterStates + kCharacterStateSize * r + 12 + 4 * w);
    }
  }
}

void read_timers(const uint8_t* base, std::array<uint32_t, 16>& out) {
  for (size_t k = 0; k < out.size(); ++k) {
    out[k] = guest::load_u32(base, Native60WatchedTimerAddresses[k]);
  }
}

uint32_t camera_mode(const uint8_t* base) {
  const uint32_t pointer = guest::load_u32(base, kSlotArrayPointer);
  const uint32_t index = guest::load_u32(base, kSlotIndex);
  // Without a usable slot the mode is reported as 0, so such calls share the statistics of a real
  // mode 0.
  if (pointer == 0 || index >= kSlotCount) return 0;
  return guest::load_u32(base, pointer + index * kSlotSize + kSlotCameraMode);
}

// Compares with the last frame only: writes in frames 7, 7, 8 add two frames, but 7, 8, 7 would
// add three.
void count_frame(Native60WriterCounts& c, uint64_t frame) {
  if (c.last_frame != frame) {
    ++c.frames;
    c.last_frame = frame;
  }
}

void count_write(Native60WriterCounts& c, uint64_t frame) {
  ++c.calls;
  ++c.writes;
  count_frame(c, frame);
}

// Also forgets last_frame, so a frame that spans a report can count once on each side of it.
void zero(Native60WriterCounts& c) { c = Native60WriterCounts{}; }

}  // namespace

// The position in this table is the timer's identity: bit k of the timer masks and TimerKey::index
// both refer to it. Reordering entries changes what an index means to callers of
// TimerWriterCounts.
const std::array<uint32_t, 16> Native60WatchedTimerAddresses = {
    0x833A2FC4, 0x833A30C8, 0x833A3210, 0x833A3314, 0x833A313C, 0x833A3388, 0x833B3BDC, 0x833B3C8C,
    0x833B3D3C, 0x838FCD14, 0x833B4338, 0x833B433C, 0x833B4368, 0x833A2F48, 0x833A3298, 0x833B3B44,
};

orun::HostMutex& Native60WriterStatsMutex() {
  static orun::HostMutex mutex;
  return mutex;
}

// Sixteen words per group: 0 to 2 from the current slot, 3 from the fixed address. Without a
// usable slot, groups 0 to 2 stay zero, so a slot index that changes between two snapshots also
// shows up as changed words.
WriterSnapshot& Native60WriterSnapshot(WriterSnapshot& out, const uint8_t* base) {
  out.fill(0);
  const uint32_t index = guest::load_u32(base, kSlotIndex);
  const uint32_t pointer = guest::load_u32(base, kSlotArrayPointer);
  const uint32_t slot = pointer + index * kSlotSize;
  for (uint32_t k = 0; k < 16; ++k) out[48 + k] = guest::load_u32(base, kCameraGroup3 + 4 * k);
  if (index >= kSlotCount || pointer == 0 || slot == 0) return out;
  for (uint32_t i = 0; i < 16; ++i) {
    out[i] = guest::load_u32(base, slot + 512 + 4 * i);
    // Group 1 is two runs of eight words: +32 to +63, then, as i = 8 gives 64 + 32, +96 to +127.
    // The 32 bytes between them are left out.
    out[16 + i] = guest::load_u32(base, slot + (i < 8 ? 32 : 64) + 4 * i);
    out[32 + i] = guest::load_u32(base, slot + 192 + 4 * i);
  }
  return out;
}

// Decides once whether the scope counts; End follows active_, so switching the flag during the
// body cannot unbalance the depth.
void Native60WriterScope::Begin(uint8_t* base) {
  depth_ = 0;
  active_ = false;
  if (!VELRA_FLAG(velra_native60_counter_scan)) return;
  ThreadState& t = t_state;
  if (t.depth >= kMaxWriterScopeDepth) return;
  active_ = true;
  read_positions(base, positions_);
  Native60WriterSnapshot(camera_, base);
  read_timers(base, timers_);
  depth_ = ++t.depth;
  // An earlier scope at this depth left its inner scopes' changes here; uncleared, they would be
  // subtracted from this scope's own.
  t.nested_positions[depth_] = false;
  t.nested_groups[depth_] = 0;
  t.nested_timers[depth_] = 0;
}

// Credits the scope with the changes its directly nested scopes did not report, then hands all
// changes it saw to the enclosing level. Only differing values count, so a word rewritten with the
// same value goes unseen. Scopes on a thread must end in reverse order of their start, since
// depth_ picks the entries.
void Native60WriterScope::End(uint8_t* base, const char* name) noexcept {
  if (!active_) return;
  // Makes a second End on the same scope do nothing, so the depth is lowered once.
  active_ = false;
  ThreadState& t = t_state;
  --t.depth;
  const int32_t d = depth_;

  std::array<uint32_t, 12> positions;
  read_positions(base, positions);
  const bool positions_changed = positions != positions_;
  WriterSnapshot camera;
  Native60WriterSnapshot(camera, base);
  uint32_t groups = 0;
  for (uint32_t g = 0; g < 4; ++g) {
    for (uint32_t i = 0; i < 16; ++i) {
      if (camera[16 * g + i] != camera_[16 * g + i]) groups |= 1u << g;
    }
  }
  // Read after the body, so changes are filed under the mode in force at the end of the call.
  const uint32_t mode = camera_mode(base);
  // If this scope sees groups 0b0011 and an inner one reported 0b0010, its own are 0b0001. A group
  // both changed is credited to the inner scope alone.
  const uint32_t own_groups = groups & ~t.nested_groups[d];
  if (positions_changed) {
    Native60NoteWriter(name, !t.nested_positions[d], own_groups, mode);
    t.nested_positions[d - 1] = true;
  } else {
    // Noted even without a position change, so that calls counts every ended scope and camera
    // groups are still recorded.
    Native60NoteWriter(name, false, own_groups, mode);
  }
  t.nested_groups[d - 1] |= groups;

  std::array<uint32_t, 16> timers;
  read_timers(base, timers);
  uint32_t timer_mask = 0;
  for (uint32_t k = 0; k < 16; ++k) {
    if (timers[k] != timers_[k]) timer_mask |= 1u << k;
  }
  Native60NoteWriterFields(name, timer_mask & ~t.nested_timers[d]);
  t.nested_timers[d - 1] |= timer_mask;
}

// A wrapper's attribution path is the hooks' scope around the body: one
// protocol on one stack, and the scope's destructor lowers the depth also
// when the body leaves by an exception. At the limit the body runs plain.
void Native60AttributeWritesWatched(PPCContext& ctx, uint8_t* base, const char* name,
                                    PPCFunc* body) {
  if (t_state.depth >= kMaxWriterScopeDepth) {
    body(ctx, base);
    return;
  }
  Native60WriterScope scope(base, name);
  body(ctx, base);
}

// The notes run inside scope destructors, on the way back into translated
// code: a failure to lock or to make an entry drops the note and counts it.
void Native60NoteWriter(const char* name, bool positions_written, uint32_t group_mask,
                        uint32_t camera_mode) {
  try {
    const uint64_t frame = EngineFrame();
    std::lock_guard lock(Native60WriterStatsMutex());
    Native60WriterCounts& p = g_stats.positions[name];
    ++p.calls;
    if (positions_written) {
      ++p.writes;
      count_frame(p, frame);
    }
    for (uint32_t g = 0; g < 4; ++g) {
      // If making a camera entry fails here, the position counts above stay, although the note
      // counts as dropped.
      if (group_mask & (1u << g))
        count_write(g_stats.camera[CameraKey{name, camera_mode, g}], frame);
    }
  } catch (...) {
    g_dropped.fetch_add(1, std::memory_order_relaxed);
  }
}

void Native60NoteWriterFields(const char* name, uint32_t timer_mask) {
  // Leaves before taking the mutex when no timer changed.
  if (timer_mask == 0) return;
  try {
    const uint64_t frame = EngineFrame();
    std::lock_guard lock(Native60WriterStatsMutex());
    for (uint32_t k = 0; k < 16; ++k) {
      if (timer_mask & (1u << k)) count_write(g_stats.timers[TimerKey{name, k}], frame);
    }
  } catch (...) {
    g_dropped.fetch_add(1, std::memory_order_relaxed);
  }
}

void Native60CountCameraModeStep(const uint8_t* base) {
  const uint32_t mode = camera_mode(base);
  try {
    std::lock_guard lock(Native60WriterStatsMutex());
    ++g_stats.camera_modes[mode];
  } catch (...) {
    g_dropped.fetch_add(1, std::memory_order_relaxed);
  }
}

// Logs and restarts the counts under one lock, so no note falls between the two. The 600 in the
// texts is fixed wording; the caller's interval has to match it.
void ReportNative60PosWriters() {
  std::lock_guard lock(Native60WriterStatsMutex());
  std::string modes;
  for (const auto& [mode, steps] : g_stats.camera_modes) {
    modes += fmt::format(" [mode={} updates={}]", mode, steps);
  }
  ORUN_LOG_INFO(CoreLog(), "VELRA native60 camera mode updates (600 updates):{}", modes);
  g_stats.camera_modes.clear();

  std::string text;
  for (auto& [name, c] : g_stats.positions) {
    if (c.writes > 0) {
      text += fmt::format(" [{} calls={} writes={} frames={}]", name, c.calls, c.writes, c.frames);
    }
    // Runs for unlisted writers too. The entry itself stays, so a later lookup returns zero counts
    // rather than nullopt.
    zero(c);
  }
  if (!text.empty()) {
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 player position writers (600 updates):{}", text);
  }
  text.clear();
  for (auto& [key, c] : g_stats.camera) {
    if (c.writes > 0) {
      text += fmt::format(" [{} mode={} group={} writes={} frames={}]", key.name, key.mode,
                          key.group, c.writes, c.frames);
    }
    zero(c);
  }
  if (!text.empty()) {
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 camera object matrix writers (600 updates):{}", text);
  }
  text.clear();
  for (auto& [key, c] : g_stats.timers) {
    if (c.writes > 0) {
      text += fmt::format(" [{} addr={:08X} writes={} frames={}]", key.name,
                          Native60WatchedTimerAddresses[key.index], c.writes, c.frames);
    }
    zero(c);
  }
  if (!text.empty()) {
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 watched timer writers (600 updates):{}", text);
  }
}

// Finds an entry only by the same pointer the notes used; returns a copy made under the lock.
std::optional<Native60WriterCounts> PosWriterCounts(const char* name) {
  std::lock_guard lock(Native60WriterStatsMutex());
  auto it = g_stats.positions.find(name);
  if (it == g_stats.positions.end()) return std::nullopt;
  return it->second;
}

std::optional<Native60WriterCounts> CameraWriterCounts(const char* name, uint32_t group,
                                                       uint32_t camera_mode) {
  std::lock_guard lock(Native60WriterStatsMutex());
  // The key takes mode before group, the reverse of the parameter order; both are uint32_t, so a
  // swap would compile.
  auto it = g_stats.camera.find(CameraKey{name, camera_mode, group});
  if (it == g_stats.camera.end()) return std::nullopt;
  return it->second;
}

std::optional<Native60WriterCounts> TimerWriterCounts(const char* name, uint32_t index) {
  std::lock_guard lock(Native60WriterStatsMutex());
  auto it = g_stats.timers.find(TimerKey{name, index});
  if (it == g_stats.timers.end()) return std::nullopt;
  return it->second;
}

uint64_t DroppedWriterNotes() { return g_dropped.load(std::memory_order_relaxed); }

int WriterScopeDepth() { return t_state.depth; }

// Level 0 is not cleared by Begin and accumulates until reset_state runs on this thread; higher
// levels keep their last values after their scopes end. at() throws for a level outside the
// arrays.
WriterLevel WriterStackLevel(int level) {
  const ThreadState& t = t_state;
  return WriterLevel{t.nested_positions.at(level), t.nested_groups.at(level),
                     t.nested_timers.at(level)};
}

}  // namespace velra::native60
