// Digital directions of the pad of input slot 0: each test compares one
// analog axis of its pad record with one threshold and returns r3 = 1 or 0.
// The four tests are one table: axis, comparison, threshold.
#include "guest.h"
#include "velra_pch.h"

namespace {

// Pad record of input slot 0: the default record while slot 0 has no cast
// word, else the CastRecord of its index.
constexpr uint32_t kCastWord = 0x83426238;
constexpr uint32_t kCastIndex = 0x83426248;
constexpr uint32_t kDefaultRecord = 0x839848D8;
constexpr uint32_t kCastRecords = 0x834A3508;
constexpr uint32_t kCastRecordSize = 44;

constexpr uint32_t kAxisX = 28;
constexpr uint32_t kAxisY = 32;
constexpr uint32_t kUpper = 0x8228BBA8;
constexpr uint32_t kLower = 0x820B8E8C;

enum class Comparison { kAbove, kBelow };

struct AxisTest {
  uint32_t axis;
  Comparison comparison;
  uint32_t threshold;
};

constexpr AxisTest kUp{kAxisY, Comparison::kAbove, kUpper};
constexpr AxisTest kDown{kAxisY, Comparison::kBelow, kLower};
constexpr AxisTest kRight{kAxisX, Comparison::kAbove, kUpper};
constexpr AxisTest kLeft{kAxisX, Comparison::kBelow, kLower};

uint32_t pad_record(const uint8_t* base) {
  if (guest::load_u32(base, kCastWord) == 0) return kDefaultRecord;
  return kCastRecords + kCastRecordSize * guest::load_u32(base, kCastIndex);
}

// The strict comparison (a NaN gives 0). Leaves what the guest code leaves:
// f0 = threshold, f13 = axis value, r11 = the threshold's address high half,
// cr6 = threshold compared with the value.
void run(PPCContext& ctx, const uint8_t* base, const AxisTest& test) {
  const float value = guest::load_f32(base, pad_record(base) + test.axis);
  const float threshold = guest::load_f32(base, test.threshold);
  ctx.f0 = threshold;
  ctx.f13 = value;
  ctx.r11 = (test.threshold + 0x8000u) & 0xFFFF0000u;
  ctx.cr6.compare_double(threshold, value);
  const bool hit = test.comparison == Comparison::kAbove ? value > threshold : value < threshold;
  ctx.r3 = hit ? 1 : 0;
}

}  // namespace

// ---- Up: axis Y above the upper threshold. No arguments; r3 = 1 or 0.
PPC_FUNC_IMPL(__imp__sub_82429C50) { run(ctx, base, kUp); }
// ---- Down: axis Y below the lower threshold.
PPC_FUNC_IMPL(__imp__sub_82429BF8) { run(ctx, base, kDown); }
// ---- Right: axis X above the upper threshold.
PPC_FUNC_IMPL(__imp__sub_82429BA0) { run(ctx, base, kRight); }
// ---- Left: axis X below the lower threshold.
PPC_FUNC_IMPL(__imp__sub_82429B48) { run(ctx, base, kLeft); }
