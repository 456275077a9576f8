// The water slide's smoothing mode (the mode file, F7 and the mode of each
// slide run), its regions and smoothed-word records, the restore of the true
// state for a guest call that must see it, and the intro and phase notes.
#include "slide_smoothing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "native60_common.h"
#include "orun/filesystem.h"
#include "seam.h"
#include "slide_test_hooks.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

constexpr uint32_t kSkeletonAnchor = 0x833FB0EC;
constexpr uint32_t kSkeletonOffset = 12264;
constexpr uint32_t kSkeletonStride = 18424;
// 4606 words of 4 bytes make 18424 bytes, the stride itself, so the four skeleton regions lie end
// to end without a gap.
constexpr uint32_t kSkeletonWords = 4606;
// The order counts: a block's position here is the region index that the modes from 10 up select
// by, and the skeletons follow the blocks.
constexpr SlideRegion kSmallBlocks[kSlideSmallBlocks] = {
    {0x833A10E4, 77}, {0x833B859C, 1},  {0x83426FF4, 1}, {0x834206D8, 26},
    {0x834BD640, 3},  {0x82E2ED64, 10}, {0x83AC5B70, 3}, {0x83AFBCF0, 3},
};

// Intro input: the pad record selected by 0x83426248 while 0x83426238 is set,
// else the plain input word.
constexpr uint32_t kPadSelect = 0x83426238;
constexpr uint32_t kPadIndex = 0x83426248;
constexpr uint32_t kPadRecords = 0x834A3510;
constexpr uint32_t kPlainInput = 0x839848E0;
constexpr uint32_t kSkipBit = 0x10;
// Counted in engine frames since the last intro call; a shorter break still belongs to the same
// run.
constexpr uint64_t kNewRunGap = 61;
constexpr uint32_t kIntroMessages = 300;

struct State {
  int32_t mode = 0;
  std::vector<int32_t> list;
  bool list_read = false;
  bool f7_down = false;
  uint32_t runs = 0;
  uint64_t last_intro_frame = 0;
  int32_t last_intro_state = -1;
  uint32_t intro_messages = 0;
  const char* last_phase = nullptr;
  std::filesystem::path file_for_test;
};
State g;

// A function-local static, because sites are built during static initialisation of other files. It
// is complete before the first site's constructor ends, so it also outlives that site's
// destructor.
std::vector<Native60SlideSmoothingSite*>& sites() {
  static std::vector<Native60SlideSmoothingSite*> list;
  return list;
}

// This clears list_read and the test path too, so the mode file is read afresh and a test has to
// set its path after the reset.
void reset_state() {
  g = State{};
  slide_update_marker.store(~uint64_t{0});
  slide_sim_frame.store(~uint64_t{0});
}
const seam::ResetRegistration g_reset{&reset_state};

bool diagnostics_on() {
  return VELRA_FLAG(velra_native60_counter_scan) || VELRA_FLAG(velra_native60_dev_keys);
}

std::filesystem::path mode_file() {
  if (!g.file_for_test.empty()) return g.file_for_test;
  // The executable sits in out/game under the launcher's folder, the folder
  // the mode file is named from.
  return orun::filesystem::GetExecutableFolder() / "smoothing_mode.txt";
}

// Reading stops at the first token that is no integer, while integers that are no mode are
// skipped: "2 7 12 x 3" gives the list 2, 12 and the mode 2. Without an accepted value the mode
// stays as it was.
void read_mode_file() {
  std::FILE* file = std::fopen(mode_file().string().c_str(), "r");
  if (!file) return;
  int value = 0;
  while (std::fscanf(file, "%d", &value) == 1) {
    if (SlideModeAccepted(value)) g.list.push_back(value);
  }
  std::fclose(file);
  if (!g.list.empty()) g.mode = g.list.front();
  ORUN_LOG_INFO(CoreLog(), "VELRA native60 slide smoothing modes from file: {} (first {})",
                g.list.size(), g.mode);
}

// Puts v back at a, noting the word's value before.
void put_back(std::vector<Native60SlideUndoEntry>& undo, uint8_t* base, uint32_t a, uint32_t v) {
  undo.push_back({a, guest::load_u32(base, a), v});
  guest::store_u32(base, a, v);
}

}  // namespace

void SetSlideModeFileForTest(const std::filesystem::path& path) { g.file_for_test = path; }
uint32_t SlideRunCountForTest() { return g.runs; }

bool SlideRunInProgress() { return WithinFramesOf(slide_update_marker.load(), 2); }
int SlideSimNow() { return slide_sim_frame.load() == EngineFrame() ? 1 : 0; }

// From 100 up the mode is 100 plus a 15-bit mask, hence the top value 100 + 32767. Bits 0 to 11
// stand for the regions; the pacing hooks ask for bits 12 to 14 through SlideModeBit.
bool SlideModeAccepted(int32_t value) {
  return (value >= 0 && value <= 5) || (value >= 10 && value <= 21) ||
         (value >= 100 && value <= 32867);
}

std::string_view SlideSmoothingModeName(int32_t mode) {
  switch (mode) {
    case 0: return "all";
    case 1: return "skeleton only (no small blocks)";
    case 2: return "small blocks only (no skeleton)";
    case 3: return "off";
    case 4: return "slide gameplay only (no intro/countdown/drop/win pose smoothing)";
    default: return "";
  }
}

// With diagnostics off, neither the file nor the key is looked at. One press moves the mode one
// step however often this is called while the key is down.
int32_t Native60SlideSmoothing() {
  if (!diagnostics_on()) return g.mode;
  if (!g.list_read) {
    g.list_read = true;  // a missing file is not looked for again
    read_mode_file();
  }
  const bool down = seam::KeyDown(seam::kKeyF7);
  if (down && !g.f7_down) {
    // Steps 0, 1, 2, 3, 4 and back to 0; a mode above 4, as the file can set, also goes to 0.
    g.mode = g.mode < 4 ? g.mode + 1 : 0;
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 slide smoothing (F7): {}",
                  SlideSmoothingModeName(g.mode));
  }
  g.f7_down = down;
  return g.mode;
}

void Native60SlideNextSessionMode() {
  if (g.list.empty()) return;
  // Runs past the end of the list keep its last mode: with the list 0, 3 the first run gets 0, the
  // second and all later ones 3.
  g.mode = g.list[std::min<size_t>(g.runs, g.list.size() - 1)];
  ORUN_LOG_INFO(CoreLog(), "VELRA native60 slide run {} smoothing mode {}", g.runs + 1, g.mode);
  ++g.runs;
}

std::vector<SlideRegion> Native60SlideSmoothingRegions(const uint8_t* base) {
  std::vector<SlideRegion> regions(std::begin(kSmallBlocks), std::end(kSmallBlocks));
  const uint32_t anchor = guest::load_u32(base, kSkeletonAnchor);
  // Without a plausible pointer only the small blocks are returned. The upper bound leaves room
  // for the four skeletons, which end 85960 bytes past the anchor, so the addresses can't wrap.
  if (anchor >= 0x40000000 && anchor <= 0xBFEFFFFF) {
    for (uint32_t k = 0; k < 4; ++k) {
      regions.push_back({anchor + kSkeletonOffset + kSkeletonStride * k, kSkeletonWords});
    }
  }
  return regions;
}

// Mode 10 + n leaves out region n alone; mode 105 has the mask 5 and so smooths regions 0 and 2
// only. The ride argument matters in mode 4 alone.
bool SlideRegionEnabled(int32_t mode, size_t index, bool ride) {
  const bool skeleton = index >= kSlideSmallBlocks;
  if (mode >= 100) return ((mode - 100) >> index & 1) != 0;
  if (mode >= 10 && mode <= 21) return index != static_cast<size_t>(mode - 10);
  switch (mode) {
    case 1: return skeleton;
    case 2: return !skeleton;
    case 3: return false;
    case 4: return ride;
    default: return true;
  }
}

bool SlideMidpoint(uint32_t before, uint32_t after, bool full, uint32_t& midpoint) {
  // Small integers read as floats are tiny denormals, so the lower limit keeps counters and flags
  // from being averaged. Minus zero fails as well, since only the all-zero bits pass as zero.
  const auto usable = [](uint32_t bits) {
    const float v = std::bit_cast<float>(bits);
    if (!std::isfinite(v)) return false;
    return bits == 0 || (std::fabs(v) > 1e-6f && std::fabs(v) < 1e6f);
  };
  if (!usable(before) || !usable(after)) return false;
  const float b = std::bit_cast<float>(before);
  const float a = std::bit_cast<float>(after);
  float d = a - b;
  const float change = std::fabs(d);
  // A change of 50 or more counts as a jump and gets no midpoint.
  if (!(change < 50.0f)) return false;
  // The stricter test for watched words of unknown meaning: -0.9 to 0.9 changes by 1.8 and is
  // refused, as the midpoint 0 would be a value far from both ends.
  if (full) {
    if (std::fabs(b) <= 1.5f && std::fabs(a) <= 1.5f && change > 1.0f) return false;
    if (std::fabs(b) <= 3.2f && std::fabs(a) <= 3.2f && change > 3.0f) return false;
  }
  constexpr float kPi = 3.1415927f;
  constexpr float kTwoPi = 6.2831855f;
  if (change > kPi) {
    const float turns = d / kTwoPi;
    // Rounds to the nearest whole turn, as the cast truncates towards zero.
    const auto k = static_cast<int32_t>(turns + (turns < 0 ? -0.49999997f : 0.49999997f));
    if (k != 0) {
      const float wrapped = d - kTwoPi * static_cast<float>(k);
      // Taken as an angle only if little remains without the full turns. From -3.1 to 3.1, with
      // full off, d goes from 6.2 to about -0.083 and the midpoint is near -3.142, not 0. From 10
      // to 14 about -2.28 would remain, so d stays 4 and the midpoint is 12.
      if (std::fabs(wrapped) < 0.5f) d = wrapped;
    }
  }
  const float mid = b + 0.5f * d;
  if (!std::isfinite(mid)) return false;
  midpoint = std::bit_cast<uint32_t>(mid);
  return true;
}

// The list holds this address, so a site must not move while it lives.
Native60SlideSmoothingSite::Native60SlideSmoothingSite() { sites().push_back(this); }

Native60SlideSmoothingSite::~Native60SlideSmoothingSite() { std::erase(sites(), this); }

const std::vector<Native60SlideSmoothingSite*>& Native60SlideSmoothingSites() { return sites(); }

// Leaves the active and written flags alone: the midpoints come back through SlideUndo, and the
// pacing's own restore is still due later.
void Native60SlideRestoreRaw(std::vector<Native60SlideUndoEntry>& undo, uint8_t* base) {
  const Native60SlideHoldState& hold = SlideHoldState();
  if (hold.active) {
    for (uint32_t k = 0; k < 8; ++k) {
      const uint32_t a = kSlidePlayerWords + 4 * k;
      if (guest::load_u32(base, a) != hold.player[k]) put_back(undo, base, a, hold.player[k]);
    }
    if (hold.block) {
      for (uint32_t k = 0; k < 256; ++k) {
        const uint32_t a = kSlideFloatBlock + 4 * k;
        if (guest::load_u32(base, a) != hold.floats[k]) put_back(undo, base, a, hold.floats[k]);
      }
    }
    if (hold.regions_smoothed) {
      size_t i = 0;
      for (const SlideRegion& r : hold.regions) {
        for (uint32_t w = 0; w < r.words && i < hold.selected.size(); ++w, ++i) {
          if (!hold.selected[i]) continue;
          const uint32_t a = r.address + 4 * w;
          const uint32_t now = guest::load_u32(base, a);
          // A word that no longer holds the midpoint was written since, and that newer value
          // stays.
          if (now == hold.written[i] && now != hold.raw[i]) put_back(undo, base, a, hold.raw[i]);
        }
      }
    }
  }
  for (const Native60SlideSmoothingSite* site : sites()) {
    if (!site->written) continue;
    size_t i = 0;
    for (const SlideRegion& r : site->regions) {
      for (uint32_t w = 0; w < r.words && i < site->applied.size(); ++w, ++i) {
        if (!site->applied[i]) continue;
        const uint32_t a = r.address + 4 * w;
        const uint32_t now = guest::load_u32(base, a);
        if (now == site->smoothed[i] && site->raw[i] != now) put_back(undo, base, a, site->raw[i]);
      }
    }
  }
}

void SlideUndo(const std::vector<Native60SlideUndoEntry>& undo, uint8_t* base) {
  for (const Native60SlideUndoEntry& e : undo) {
    // A word the guest call changed itself keeps its new value; only untouched ones get the
    // midpoint back.
    if (guest::load_u32(base, e.address) == e.written)
      guest::store_u32(base, e.address, e.previous);
  }
}

void Native60SlideNoteIntro(PPCContext& ctx, uint8_t* base) {
  const auto intro = static_cast<uint32_t>(ctx.r3);
  const uint64_t f = EngineFrame();
  const uint32_t state = guest::load_u32(base, intro + 4);
  const uint32_t countdown = guest::load_u32(base, intro + 8);
  const uint32_t input =
      guest::load_u32(base, kPadSelect) != 0
          ? guest::load_u32(base, kPadRecords + 44 * guest::load_u32(base, kPadIndex))
          : guest::load_u32(base, kPlainInput);
  const int skip = (input & kSkipBit) != 0 ? 1 : 0;

  if (f != g.last_intro_frame + 1) {
    g.last_intro_state = -1;
    if (g.last_intro_frame == 0 || f - g.last_intro_frame >= kNewRunGap) {
      // Called for its side effect: the mode file must be read before the next line picks this
      // run's mode from the list.
      Native60SlideSmoothing();
      Native60SlideNextSessionMode();
    }
  }
  g.last_intro_frame = f;
  if (diagnostics_on() &&
      (static_cast<int32_t>(state) != g.last_intro_state || countdown % 20 == 0 || skip != 0)) {
    if (++g.intro_messages <= kIntroMessages) {
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA native60 slide intro: frame={} state={} countdown={} skip_bit={}", f,
                    state, countdown, skip);
    }
  }
  g.last_intro_state = static_cast<int32_t>(state);
}

void Native60SlideNoteCall(const char* name) {
  // Compares pointers, not text, and keeps the pointer, so callers should pass string literals.
  if (name == g.last_phase) return;
  g.last_phase = name;
  ORUN_LOG_INFO(CoreLog(), "VELRA native60 slide phase {} at engine_frame={}", name, EngineFrame());
}

}  // namespace velra::native60
