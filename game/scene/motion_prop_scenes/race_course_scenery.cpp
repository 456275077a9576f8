// The race course's scenery instances: copies of a few props whose world
// matrices come from the race's placement tables, gathered into one instance
// set and two standalone batches. The first worker thread refills them every
// work cycle during the race; the batches keep three fill buffers, so a fill
// for the next frame leaves the one being drawn alone, and the fill holds the
// scenery lock, which the scenery draw takes too.
#include "scene/motion_prop_scenes/race_course_scenery.h"

#include <emmintrin.h>

#include <cstring>

#include "guest.h"
#include "orun/host_sync.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kSceneryInstanceSet = 0x82E38070;
constexpr uint32_t kUpperBatch = 0x82E38088;  // table B records above the threshold
constexpr uint32_t kLowerBatch = 0x82E38150;  // the others
constexpr uint32_t kBatchFillState = 24;      // reset with the current buffer
constexpr uint32_t kBatchCurrentBuffer = 28;
constexpr uint32_t kBatchPrepareSlot = 2;
constexpr uint32_t kBatchBeginSlot = 12;  // r4 = buffer
constexpr uint32_t kBatchAddSlot = 13;    // r4 = matrix, f1 = the instance's float

constexpr uint32_t kSceneryPrepared = 0x83985218;
constexpr uint32_t kSceneryCamera = 0x82B80F50;
constexpr uint32_t kSceneryObjects[] = {22, 33, 32};  // in the order they get the camera
constexpr uint32_t kObjectSize = 40;
constexpr uint32_t kObjectCamera = 16;

constexpr uint32_t kPlacementBlock = 0x83CA4FD0;
constexpr uint32_t kTableACount = 60;
constexpr uint32_t kTableBCount = 64;
constexpr uint32_t kTableA = 0x834DE7E0;
constexpr uint32_t kTableAStride = 64;
constexpr uint32_t kTableB = 0x834DA180;
constexpr uint32_t kTableBStride = 112;
constexpr uint32_t kTableBPosition = 16;
constexpr uint32_t kTableBHeading = 80;
constexpr uint32_t kTableBSelector = 84;

constexpr uint32_t kInstanceFloat = 0x82063DE0;
constexpr uint32_t kSelectorThreshold = 0x823E9434;

constexpr uint32_t kSetBeginFill = 0x825DF280;
constexpr uint32_t kSetAddInstance = 0x825DF300;
constexpr uint32_t kRotationY = 0x82417A58;
constexpr uint32_t kSetPhaseDispatch = 0x825ACE88;
constexpr uint32_t kBatchUpload = 0x825AC548;

// Frame: the 64-byte matrix at +0x60 (16-byte aligned).
constexpr uint32_t kFillFrame = 0xC0;
constexpr uint32_t kMatrix = 0x60;

// The big-endian image of the identity: the last row is replaced by a
// translation row.
constexpr uint8_t kIdentityBytes[64] = {
    0x3F, 0x80, 0, 0, 0,    0,    0, 0, 0,    0,    0, 0, 0,    0,    0, 0,  //
    0,    0,    0, 0, 0x3F, 0x80, 0, 0, 0,    0,    0, 0, 0,    0,    0, 0,  //
    0,    0,    0, 0, 0,    0,    0, 0, 0x3F, 0x80, 0, 0, 0,    0,    0, 0,  //
    0,    0,    0, 0, 0,    0,    0, 0, 0,    0,    0, 0, 0x3F, 0x80, 0, 0};
// 1.0f as it lies in guest memory, read as a host word.
constexpr uint32_t kOneWord = 0x0000803Fu;

// A position's three words as they lie in guest memory, in the low 12 bytes
// of a host register (the rest zero): moved, not converted. A range across
// the high region's start goes byte by byte.
inline __m128i position_words(const uint8_t* base, uint32_t address) {
  if (!guest::crosses_high_region(address, 12)) {
    uint64_t low;
    uint32_t high;
    std::memcpy(&low, guest::host_ptr(base, address), 8);
    std::memcpy(&high, guest::host_ptr(base, address + 8), 4);
    return _mm_set_epi64x(high, static_cast<int64_t>(low));
  }
  alignas(16) uint8_t bytes[16] = {};
  for (uint32_t i = 0; i < 12; ++i) bytes[i] = guest::load_u8(base, address + i);
  return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
}
inline void put_row(uint8_t* base, uint32_t address, __m128i row) {
  if (!guest::crosses_high_region(address, 16)) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(guest::host_ptr(base, address)), row);
    return;
  }
  alignas(16) uint8_t bytes[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(bytes), row);
  for (uint32_t i = 0; i < 16; ++i) guest::store_u8(base, address + i, bytes[i]);
}

// Row 3 = the position's three words as they stand, then 1.0f.
__m128i translation_row(const uint8_t* base, uint32_t position) {
  return _mm_or_si128(position_words(base, position),
                      _mm_set_epi32(static_cast<int>(kOneWord), 0, 0, 0));
}
void store_translation_row(uint8_t* base, uint32_t matrix, uint32_t position) {
  put_row(base, matrix + 48, translation_row(base, position));
}

// The identity with the translation row of `position`: the same 64 bytes as
// the identity's store followed by store_translation_row, in address order.
void store_translation(uint8_t* base, uint32_t matrix, uint32_t position) {
  const __m128i row3 = translation_row(base, position);
  for (uint32_t i = 0; i < 3; ++i)
    put_row(base, matrix + 16 * i,
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(kIdentityBytes + 16 * i)));
  put_row(base, matrix + 48, row3);
}

void begin_batch_fill(PPCContext& ctx, uint8_t* base, uint32_t batch) {
  ctx.r4 = load_u32(base, batch + kBatchCurrentBuffer);
  guest::call_virtual(ctx, base, batch, kBatchBeginSlot);
}

}  // namespace

namespace velra::game::location_scenes {

orun::HostRecursiveMutex& race_scenery_lock() {
  static orun::HostRecursiveMutex lock;
  return lock;
}

}  // namespace velra::game::location_scenes

// Prepares the scenery batches once per class set-up (r3 = the class
// object) and makes their first fill, all under the scenery lock.
PPC_FUNC_IMPL(__imp__sub_825E2990) {
  if (load_u32(base, kSceneryPrepared) != 0) return;
  std::lock_guard lock(velra::game::location_scenes::race_scenery_lock());
  const uint32_t objects = load_u32(base, guest::r32(ctx.r3) + 4);
  for (const uint32_t k : kSceneryObjects) {
    store_u32(base, objects + kObjectSize * k + kObjectCamera, kSceneryCamera);
  }
  const uint32_t batches = load_u32(base, kSceneryInstanceSet);
  const uint32_t count = load_u32(base, kSceneryInstanceSet + 4);
  for (uint32_t i = 0; i < count; ++i) {
    guest::call_virtual(ctx, base, batches + 200 * i, kBatchPrepareSlot);
  }
  for (const uint32_t batch : {kUpperBatch, kLowerBatch}) {
    store_u32(base, batch + kBatchFillState, 0);
    store_u32(base, batch + kBatchCurrentBuffer, 0);
  }
  store_u32(base, kSceneryPrepared, 1);
  sub_825E2AA8(ctx, base);
}

// Fills the scenery batches from the placement tables: table A's positions
// into the set, table B's placed and turned copies into one of the two
// standalone batches by their selector; then the set's phase dispatch and
// both uploads. r3 is not read. The whole fill holds the scenery lock: the
// worker thread runs it while the main thread draws the batches.
PPC_FUNC_IMPL(__imp__sub_825E2AA8) {
  std::lock_guard lock(velra::game::location_scenes::race_scenery_lock());
  guest::Frame frame(ctx, base, kFillFrame);
  const uint32_t matrix = frame.local(kMatrix);
  ctx.r3 = kSceneryInstanceSet;
  guest::call_indirect(ctx, base, kSetBeginFill);
  const float w = load_f32(base, kInstanceFloat);

  const uint32_t a_count = load_u32(base, kPlacementBlock + kTableACount);
  for (uint32_t i = 0; i < a_count; ++i) {
    store_translation(base, matrix, kTableA + kTableAStride * i);
    ctx.r3 = kSceneryInstanceSet;
    ctx.r4 = matrix;
    ctx.f1 = w;
    guest::call_indirect(ctx, base, kSetAddInstance);
  }

  begin_batch_fill(ctx, base, kUpperBatch);
  begin_batch_fill(ctx, base, kLowerBatch);

  const float threshold = load_f32(base, kSelectorThreshold);
  const uint32_t b_count = load_u32(base, kPlacementBlock + kTableBCount);
  for (uint32_t i = 0; i < b_count; ++i) {
    const uint32_t record = kTableB + kTableBStride * i;
    // Equal, smaller or unordered selectors go to the lower batch.
    const uint32_t batch =
        load_f32(base, record + kTableBSelector) > threshold ? kUpperBatch : kLowerBatch;
    ctx.r3 = matrix;
    ctx.f1 = load_f32(base, record + kTableBHeading);
    guest::call_indirect(ctx, base, kRotationY);
    store_translation_row(base, matrix, record + kTableBPosition);
    ctx.r4 = matrix;
    ctx.f1 = w;
    guest::call_virtual(ctx, base, batch, kBatchAddSlot);
  }

  ctx.r3 = kSceneryInstanceSet;
  guest::call_indirect(ctx, base, kSetPhaseDispatch);
  for (const uint32_t batch : {kUpperBatch, kLowerBatch}) {
    ctx.r3 = batch;
    guest::call_indirect(ctx, base, kBatchUpload);
  }
}
