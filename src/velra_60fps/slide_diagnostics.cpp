// The water slide's read-only diagnostics: the ride dump (three guest blocks
// sampled on every ride update and, at its end, every changed word with all
// its samples), the outro trace and the flicker trace.
#include "slide_diagnostics.h"

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "native60_common.h"
#include "seam.h"
#include "slide_smoothing.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

constexpr uint32_t kDumpSamples = 1200;
constexpr uint32_t kDumpIdleUpdates = 30;
constexpr uint32_t kStateBlock = 0x83957D00;
constexpr uint32_t kPlayerRecord = 0x833B8520;
constexpr uint32_t kSkeletonAnchor = 0x833FB0EC;
constexpr uint32_t kTrackSlots = 0x839BC490;
constexpr uint32_t kTrackIndex = 0x839BC4B8;
constexpr uint32_t kTrackSlotBytes = 4144;

using DumpBlock = Native60DumpBlock;

// Limits how many lines a trace writes. A last_line of all ones means that no line has been
// written yet.
struct Trace {
  uint64_t last_line = ~uint64_t{0};
  uint32_t lines = 0;
  // Whether a line may be written now: a burst ends after a pause of over
  // 600 frames; within one at most `cap` lines.
  bool admit(uint64_t f, uint32_t cap) {
    if (last_line != ~uint64_t{0} && f - last_line <= 600) {
      // A refused line leaves last_line alone, so the pause is measured from the last line
      // admitted. With a cap of 400 and a call per frame from frame 0, frames 0 to 399 are
      // written, 400 to 999 are refused, and frame 1000 starts a new burst.
      if (++lines > cap) return false;
    } else {
      lines = 1;
    }
    last_line = f;
    return true;
  }
};

// The ride dump's progress and the two traces' limits. It has no lock of its own.
struct State {
  std::vector<DumpBlock> blocks;
  uint32_t samples = 0;
  uint32_t calls = 0;
  uint32_t idle = 0;
  bool started = false;
  Trace outro;
  Trace flicker;
};
State g;
SlideStamps g_stamps;

void reset_state() { g = State{}; }
const seam::ResetRegistration g_reset{&reset_state};

// Guesses whether a word holds a float: exact zero, or a finite magnitude from 1e-6 to 1e6. Small
// integers fail because their bits read as tiny denormals; the integer 5 is about 7e-45.
bool float_like(uint32_t bits) {
  const float v = std::bit_cast<float>(bits);
  return std::isfinite(v) && std::fabs(v) <= 1e6f && (bits == 0 || std::fabs(v) >= 1e-6f);
}

// Clearing the started flag makes the next sample open a new dump, which also replaces the blocks
// and drops their old samples.
void dump_write() {
  g.started = false;
  ORUN_LOG_INFO(CoreLog(), "VELRA native60 slide dump: {} samples over {} calls", g.samples,
                g.calls);
  Native60LogDumpWords(g.blocks, g.samples, 6, "VELRA native60 slide ");
  g.samples = 0;
}

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

}  // namespace

// Hands out the shared object itself, so stamps written through the reference are what the outro
// trace reads.
SlideStamps& SlideStampsNow() { return g_stamps; }

void Native60LogDumpWords(const std::vector<Native60DumpBlock>& blocks, uint32_t samples,
                          int precision, std::string_view prefix) {
  // A change needs two samples to compare.
  if (samples < 2) return;
  for (const Native60DumpBlock& b : blocks) {
    const uint32_t words = b.bytes / 4;
    // Skips a block shorter than one word or holding fewer samples than claimed, which would put
    // the indexing below out of range.
    if (words == 0 || b.samples.size() < size_t{samples} * words) continue;
    for (uint32_t w = 0; w < words; ++w) {
      bool changed = false;
      bool floats = true;
      for (uint32_t k = 0; k < samples; ++k) {
        // Samples lie one after another, each with all the block's words. In a 512-byte block of
        // 128 words, word 3 of sample 2 is at index 2 * 128 + 3 = 259.
        const uint32_t v = b.samples[size_t{k} * words + w];
        if (k > 0 && v != b.samples[size_t{k - 1} * words + w]) changed = true;
        // One sample that does not look like a float turns the word's whole line to hexadecimal,
        // so a line never mixes the two forms.
        if (!float_like(v)) floats = false;
      }
      if (!changed) continue;
      std::string text;
      for (uint32_t k = 0; k < samples; ++k) {
        const uint32_t v = b.samples[size_t{k} * words + w];
        text += floats ? fmt::format(" {:.{}g}", std::bit_cast<float>(v), precision)
                       : fmt::format(" {:08X}", v);
      }
      ORUN_LOG_INFO(CoreLog(), "{}{}+{}:{}", prefix, b.name, 4 * w, text);
    }
  }
}

// Returns the number of samples in the current dump, this one included, or 0 while the flag is
// off. Each call stores 128 + 256 + 38 = 422 words, so a full dump of 1,200 samples holds about 2
// MB.
uint32_t Native60SlideDumpSample(uint8_t* base, uint32_t manager) {
  if (!VELRA_FLAG(velra_native60_counter_scan)) return 0;
  g.idle = 0;
  if (!g.started) {
    g.started = true;
    g.calls = 0;
    // The manager's address is fixed when the dump starts; a different one passed later does not
    // move the block.
    g.blocks = {{"mgr", manager, 512, {}},
                {"state", kStateBlock, 1024, {}},
                {"player0", kPlayerRecord, 152, {}}};
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 slide dump start: manager={:08X}", manager);
  }
  ++g.calls;
  for (DumpBlock& b : g.blocks) {
    for (uint32_t w = 0; w < b.bytes / 4; ++w)
      b.samples.push_back(guest::load_u32(base, b.address + 4 * w));
  }
  // The count is copied before dump_write sets it back to zero, so the call that fills the dump
  // returns 1200.
  const uint32_t count = ++g.samples;
  if (count == kDumpSamples) dump_write();
  return count;
}

void Native60SlideDumpIdle() {
  if (!g.started) return;
  // Each sample sets the idle count back to zero, so only 30 idle updates in a row end the dump.
  // Shorter gaps stay inside one dump and leave no mark in it.
  if (++g.idle == kDumpIdleUpdates) dump_write();
}

void Native60SlideOutroTrace(uint8_t* base) {
  if (!VELRA_FLAG(velra_native60_counter_scan)) return;
  const uint64_t f = EngineFrame();
  // True for a stamp of this frame or the one before. The all-ones value needs its own test
  // because the unsigned subtraction wraps: at frame 0 it would give 1 and pass as recent.
  const auto recent = [&](uint64_t stamp) { return stamp != ~uint64_t{0} && f - stamp < 2; };
  const char* phase = recent(g_stamps.result_scene) ? "results"
                      : recent(g_stamps.end_phase)  ? "end"
                                                    : nullptr;
  // The phase is tested first, so frames outside the outro do not count against the 400 lines.
  // When both stamps are recent, "results" wins.
  if (!phase || !g.outro.admit(f, 400)) return;
  float track = 0.0f, track_word = 0.0f;
  const uint32_t slots = guest::load_u32(base, kTrackSlots);
  const uint32_t index = guest::load_u32(base, kTrackIndex);
  // Without a slot table or with an index of 8 or more, both track values are logged as zero. For
  // index 2 the slot starts 8,288 bytes into the table, and the values are read at 9,248 and
  // 9,440.
  if (slots != 0 && index < 8) {
    const uint32_t slot = slots + kTrackSlotBytes * index;
    track = f32(base, slot + 960);
    track_word = f32(base, slot + 1152);
  }
  const uint32_t anchor = guest::load_u32(base, kSkeletonAnchor);
  // The player values start 12 bytes into the player record, and p7c is the word at offset 0x7C of
  // it. The bone values at 0x2FE8 are the first four of the words the flicker trace reads at
  // 12264, the same offset in decimal.
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 outro trace: frame={} phase={} step={} cam=({:.4f},{:.4f},{:.4f}) "
                "tgt=({:.4f},{:.4f},{:.4f}) track={:.3f}/{:.3f} "
                "player=({:.4f},{:.4f},{:.4f},{:.4f}) bone=({:.4f},{:.4f},{:.4f},{:.4f}) "
                "head=({:.4f},{:.4f},{:.4f}) p7c={:.4f}",
                f, phase, g_stamps.step == f ? 1 : 0, f32(base, 0x839BC200), f32(base, 0x839BC204),
                f32(base, 0x839BC208), f32(base, 0x839BC210), f32(base, 0x839BC214),
                f32(base, 0x839BC218), track, track_word, f32(base, 0x833B852C),
                f32(base, 0x833B8530), f32(base, 0x833B8534), f32(base, 0x833B8538),
                f32(base, anchor + 0x2FE8), f32(base, anchor + 0x2FEC), f32(base, anchor + 0x2FF0),
                f32(base, anchor + 0x2FF4), f32(base, 0x833A10E8), f32(base, 0x833A10EC),
                f32(base, 0x833A10F0), f32(base, 0x833B859C));
}

void Native60SlideFlickerTrace(uint8_t* base) {
  // Either flag is enough here, whereas the dump and the outro trace need the counter scan.
  if (!VELRA_FLAG(velra_native60_counter_scan) && !VELRA_FLAG(velra_native60_dev_keys)) return;
  const uint64_t f = EngineFrame();
  const uint64_t sim = slide_sim_frame.load();
  // Traces the simulated frame and the four after it: with the last simulation in frame 100,
  // frames 100 to 104 pass and 105 does not. All ones means no simulation yet.
  if (sim == ~uint64_t{0} || f - sim >= 5) return;
  if (!g.flicker.admit(f, 4000)) return;
  std::string text;
  for (uint32_t w = 0; w < 16; ++w)
    text += fmt::format(" {:.5g}", f32(base, kPlayerRecord + 4 * w));
  text += " |";
  const uint32_t bones = guest::load_u32(base, kSkeletonAnchor) + 12264;
  for (uint32_t w = 0; w < 32; ++w) text += fmt::format(" {:.5g}", f32(base, bones + 4 * w));
  ORUN_LOG_INFO(CoreLog(), "VELRA native60 flicker trace: frame={} sim={}{}", f, sim == f ? 1 : 0,
                text);
}

}  // namespace velra::native60
