// The Direct3D call trace: its capture state, the lines of the frame being
// captured and the trace file.
#include "d3d_trace.h"

#include <fmt/format.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "native60_common.h"
#include "native_markers.h"
#include "orun/filesystem.h"
#include "orun/host_sync.h"
#include "seam.h"

namespace velra::native60::d3d_trace {

namespace {

using guest::r32;

constexpr int64_t kCapturePeriodNs = 5'000'000'000;

// Everything here is guarded by g_mutex. One FrameMark sets capturing, RecordCall then fills lines
// and the draw counters, and the next FrameMark writes them out and clears them, so a captured
// frame is what happens between two marks.
struct State {
  bool capturing = false;
  uint64_t frames = 0;
  int64_t next_capture = 0;
  uint32_t indexed_draws = 0;
  uint32_t indices = 0;
  uint32_t inline_draws = 0;
  std::vector<std::string> lines;
  uint64_t dropped_lines = 0;
  // Kept from one captured frame to the next until a reset, so an address that comes back in a
  // later capture is not dumped again.
  std::unordered_set<uint32_t> described;
  std::FILE* file = nullptr;
  std::filesystem::path file_path;
  uint64_t file_bytes = 0;
  bool file_full = false;
};

orun::HostMutex g_mutex;
State g;

void reset_state() {
  std::lock_guard lock(g_mutex);
  // The handle must be closed before the assignment below overwrites it. The fresh State also has
  // an empty path, so the next written frame picks a new file name.
  if (g.file) std::fclose(g.file);
  g = State{};
}
const seam::ResetRegistration g_reset{&reset_state};

void add(std::string line) {
  if (g.lines.size() < kFrameLineLimit) {
    g.lines.push_back(std::move(line));
  } else {
    ++g.dropped_lines;
  }
}

// Runs before each line about a clear, a resolve or a target change, so that the counts stand
// between the events the draws fell between. Three indexed draws of 36, 36 and 6 indices and one
// inline draw give "draws: 3 indexed (78 indices), 1 UP".
void flush_draws() {
  if (g.indexed_draws == 0 && g.inline_draws == 0) return;
  add(fmt::format("  draws: {} indexed ({} indices), {} UP", g.indexed_draws, g.indices,
                  g.inline_draws));
  g.indexed_draws = g.indices = g.inline_draws = 0;
}

std::string format_words(const uint8_t* base, uint32_t address, uint32_t count) {
  // An address outside this range yields text instead of a guest memory read, so a bad pointer in
  // a register still leaves a readable line.
  if (address < 0x40000000u || address > 0x9FFFFFFFu) return "(invalid)";
  std::string text;
  for (uint32_t i = 0; i < count; ++i) {
    if (i) text += ' ';
    text += fmt::format("{:08X}", guest::load_u32(base, address + 4 * i));
  }
  return text;
}

void describe(const uint8_t* base, const char* kind, uint32_t address, uint32_t count) {
  if (address == 0 || !g.described.insert(address).second) return;
  add(fmt::format("  [{} {:08X}] {}", kind, address, format_words(base, address, count)));
}

// Opens the trace file, named once from the time of the first written frame.
bool open_file() {
  if (g.file) return true;
  if (g.file_path.empty()) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    g.file_path = seam::DiagnosticsFolder() / fmt::format("d3d_trace_{}.txt", seconds);
  }
  std::error_code error;
  std::filesystem::create_directories(g.file_path.parent_path(), error);
  // Mode "w" empties an existing file, so this must run only once per trace that succeeds: the
  // handle stays open between frames, and file_full keeps FrameMark from coming back here. After a
  // failure the next captured frame tries the same name again.
  g.file = std::fopen(g.file_path.string().c_str(), "w");
  if (!g.file) {
    ORUN_LOG_LIMITED_AT(CoreLog(), spdlog::level::warn,
                        "VELRA d3d trace: cannot open {}; this frame's lines are lost",
                        orun::filesystem::PathToUtf8(g.file_path));
  }
  return g.file != nullptr;
}

// Needs an open g.file. The whole frame is built as one string first, so the size test below can
// leave it out entirely and the file never ends in half a frame because of the limit.
void write_frame() {
  std::string text = fmt::format("=== frame {}\n", g.frames);
  for (const std::string& line : g.lines) {
    text += line;
    text += '\n';
  }
  if (g.dropped_lines) text += fmt::format("  ({} more lines dropped)\n", g.dropped_lines);
  if (g.file_bytes + text.size() > kFileLimitBytes) {
    const std::string last = fmt::format(
        "=== trace stopped: the file reached its limit of {} MiB\n", kFileLimitBytes >> 20);
    std::fputs(last.c_str(), g.file);
    std::fclose(g.file);
    g.file = nullptr;
    g.file_full = true;
    return;
  }
  std::fwrite(text.data(), 1, text.size(), g.file);
  // Hands each frame to the system at once, so it is not left in the stdio buffer if the process
  // ends abruptly.
  std::fflush(g.file);
  g.file_bytes += text.size();
}

}  // namespace

void RecordCall(uint32_t fn, PPCContext& ctx, uint8_t* base) {
  if (fn == 0x82708CC0) native_markers::WriteTilingEnd(ctx, base);
  // Tested before the lock, so that calls made with the trace off do not take the mutex.
  if (!VELRA_FLAG(velra_d3d_trace)) return;
  std::lock_guard lock(g_mutex);
  if (!g.capturing) return;
  const uint32_t r4 = r32(ctx.r4), r5 = r32(ctx.r5), r6 = r32(ctx.r6), r7 = r32(ctx.r7);
  const uint32_t caller = r32(ctx.lr);
  switch (fn) {
    case 0x826F7BE8:
      flush_draws();
      add(fmt::format("clear flags {:08X} rt {} (caller {:08X})", r4, static_cast<int32_t>(r5),
                      caller));
      break;
    case 0x826F90B0: {
      flush_draws();
      // Both pointers may be null: a null rectangle is logged as "full" and a null point as "0,0".
      // Otherwise the raw words appear in hexadecimal.
      const std::string rectangle = r5 ? format_words(base, r5, 4) : "full";
      const std::string point = r7 ? format_words(base, r7, 2) : "0,0";
      add(
          fmt::format("resolve flags {:08X} src rect [{}] -> texture {:08X} at point [{}] "
                      "(caller {:08X})",
                      r4, rectangle, r6, point, caller));
      describe(base, "texture", r6, 14);
      break;
    }
    case 0x826F9E58: ++g.inline_draws; break;
    case 0x826FA358:
      ++g.indexed_draws;
      g.indices += r7;
      break;
    case 0x82703438:
      flush_draws();
      add(fmt::format("RT{} = {:08X} (caller {:08X})", r4, r5, caller));
      describe(base, "surface", r5, 16);
      break;
    case 0x82703768:
      flush_draws();
      add(fmt::format("DS = {:08X} (caller {:08X})", r4, caller));
      describe(base, "surface", r4, 16);
      break;
    default: break;
  }
}

void FrameMark(uint8_t* base) {
  (void)base;
  if (!VELRA_FLAG(velra_d3d_trace)) return;
  std::lock_guard lock(g_mutex);
  // Counts only the marks made while the flag is on. The first mark makes this 1 and can start a
  // capture; the second makes it 2 and writes that capture under "=== frame 2".
  ++g.frames;
  if (g.capturing) {
    flush_draws();
    if (!g.file_full && open_file()) write_frame();
    // Also reached when the file could not be opened, so a failed frame does not run into the next
    // one.
    g.lines.clear();
    g.dropped_lines = 0;
    g.capturing = false;
  }
  if (g.file_full) return;
  const int64_t now = seam::SteadyNanoseconds();
  if (now >= g.next_capture) {
    g.capturing = true;
    // Counted from the actual start, not from the missed due time, so a long stall is followed by
    // one capture and not by several in a row.
    g.next_capture = now + kCapturePeriodNs;
    g.indexed_draws = g.indices = g.inline_draws = 0;
  }
}

std::filesystem::path FilePathForTest() {
  std::lock_guard lock(g_mutex);
  return g.file_path;
}

}  // namespace velra::native60::d3d_trace
