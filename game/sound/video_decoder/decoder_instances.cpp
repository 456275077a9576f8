// The video decoder instances: finding a free one, constructing it (table
// pointers, settings, error record, decoding-state block, picture information
// defaults, header-layer words), the instance check every decoder entry runs
// first, destruction, the sixteen settings (per instance, or the library
// defaults that later instances start with), and the small accessors of the
// user-data consumers and the picture user-data buffer. A setting index
// outside 0..15 is refused: it would reach past the settings into the
// instance's other words or past the library record.
#include "sound/movie_player/instance_check.h"
#include "sound/video_decoder/decoder_calls.h"
#include "sound/video_decoder/video_decoder_library_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::video_decoder;
using guest::r32;
using velra::game::movie_player::call_routine;
using Lib = VideoDecoderLibrary;
using I = VideoDecoderInstance;

constexpr uint32_t kCallbackPeriodNone = 0x7FFFFFFF;
constexpr uint32_t kUserDataLevels = 4;
constexpr uint32_t kConsumerSize = 12;

uint32_t library_u32(const uint8_t* base, uint32_t offset) {
  return guest::load_u32(base, decoder_library_word(offset));
}
void put(uint8_t* base, uint32_t instance, uint32_t offset, uint32_t value) {
  guest::store_u32(base, instance + offset, value);
}

// Instance k of the library.
uint32_t instance_at(const uint8_t* base, uint32_t k) {
  return library_u32(base, Lib::kInstances) + I::kSize * k;
}
uint32_t instance_count(const uint8_t* base) {
  const auto count = static_cast<int32_t>(library_u32(base, Lib::kInstanceCount));
  return count > 0 ? static_cast<uint32_t>(count) : 0;
}
uint32_t setting_word(uint32_t instance, uint32_t k) { return instance + I::kOptions + 4 * k; }
uint32_t default_setting_word(uint32_t k) { return decoder_library_word(Lib::kDefaults + 4 * k); }

// Reports code on the default record and answers it in r3.
void refuse(PPCContext& ctx, uint8_t* base, uint32_t code) {
  ctx.r3 = report_decoder_error(ctx, base, 0, code);
}

// Writes setting k of every instance in use.
void broadcast_setting(uint8_t* base, uint32_t k, uint32_t value) {
  const uint32_t count = instance_count(base);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t instance = instance_at(base, i);
    if (guest::load_u32(base, instance + I::kState) == kInstanceInUse) {
      guest::store_u32(base, setting_word(instance, k), value);
    }
  }
}

// Picture information defaults, relative to the record's start.
void picture_info_defaults(uint8_t* base, uint32_t info) {
  guest::fill_guest(base, info, 0, 56);  // +0..+55
  guest::store_u32(base, info + 56, 3);
  for (uint32_t offset : {60u, 64u, 68u}) guest::store_u32(base, info + offset, 1);
  guest::store_u32(base, info + 72, 0);
  guest::store_u32(base, info + 76, 0);
  guest::store_u16(base, info + 80, 0xFFFF);
  guest::store_u16(base, info + 82, 0xFFFF);
  guest::store_u8(base, info + 84, 0);
  for (uint32_t offset : {85u, 86u, 87u}) guest::store_u8(base, info + offset, 0xFF);
  guest::store_u8(base, info + 88, 0);
  guest::store_u8(base, info + 89, 1);
  for (uint32_t offset : {90u, 91u, 92u}) guest::store_u8(base, info + offset, 0);
  for (uint32_t offset : {93u, 94u, 95u, 96u}) guest::store_u8(base, info + offset, 0xFF);
  guest::store_u8(base, info + 97, 0);
  for (uint32_t offset : {98u, 99u, 100u}) guest::store_u8(base, info + offset, 0xFF);
  guest::store_u32(base, info + 104, 0);
}

}  // namespace

// Finds the first free instance: its address, or 0 when all are in use.
PPC_FUNC_IMPL(__imp__sub_829D6058) {
  const uint32_t count = instance_count(base);
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t instance = instance_at(base, k);
    if (guest::load_u32(base, instance + I::kState) == kInstanceFree) {
      ctx.r3 = instance;
      return;
    }
  }
  ctx.r3 = 0;
}

// Creates an instance: the first free one, constructed; 0 (nothing reported)
// when all are in use.
PPC_FUNC_IMPL(__imp__sub_829D6640) {
  sub_829D6058(ctx, base);
  const uint32_t instance = r32(ctx.r3);
  if (instance == 0) return;
  sub_829D6548(ctx, base);
  ctx.r3 = instance;
}

// Constructs the instance r3 and puts it in use (state 2).
PPC_FUNC_IMPL(__imp__sub_829D6548) {
  const uint32_t instance = r32(ctx.r3);
  sub_829D61A8(ctx, base);
  put(base, instance, I::kWord396, 0);
  guest::copy_guest(base, setting_word(instance, 0), default_setting_word(0), 4 * kSettingCount);
  put(base, instance, I::kOutputB, 0);
  put(base, instance, I::kOutputC, 0);
  put(base, instance, I::kOutputA, kCallbackPeriodNone);
  call_routine(ctx, base, sub_829D98F0, instance + I::kErrorCallback);
  call_routine(ctx, base, sub_829DE960, instance);
  call_routine(ctx, base, sub_829D62D8, instance);
  call_routine(ctx, base, sub_829D5F28, instance + I::kPictureInfo);
  for (uint32_t offset : {I::kResyncPending, I::kResyncCount, I::kStreamKind, I::kTagValues}) {
    put(base, instance, offset, 0);
  }
  put(base, instance, I::kCallbackCountdown, guest::load_u32(base, instance + I::kOutputA));
  for (uint32_t offset : {I::kTagValues + 4, I::kTagValues + 8, I::kUserDataOption}) {
    put(base, instance, offset, 0);
  }
  guest::fill_guest(base, instance + I::kUserDataSinks, 0, kUserDataLevels * kConsumerSize);
  for (uint32_t offset : {I::kPictureUserData, I::kPictureUserDataCapacity,
                          I::kPictureUserDataLength, I::kPicturesDone, I::kStopRequest}) {
    put(base, instance, offset, 0);
  }
  sub_829DEB28(ctx, base);
  put(base, instance, I::kWord5424, 0);  // the default callback's answer
  put(base, instance, I::kState, kInstanceInUse);
}

// Table pointers of the instance r3: seven code tables from the directory
// (entry 21; 17 - 16; 11 - 32; 20 - 32; 0; 1; 19: the biases make the code
// itself the entry number), the three work-area B tables and the clip
// centre; then the reconstruction words and the sample-block addresses.
PPC_FUNC_IMPL(__imp__sub_829D61A8) {
  const uint32_t instance = r32(ctx.r3);
  struct CodeTable {
    uint32_t entry, bias;
  };
  constexpr CodeTable kTables[] = {{21, 0}, {17, 16}, {11, 32}, {20, 32}, {0, 0}, {1, 0}, {19, 0}};
  for (uint32_t i = 0; i < 7; ++i) {
    put(base, instance, I::kCodeTables + 4 * i,
        guest::load_u32(base, code_table_entry(kTables[i].entry)) - kTables[i].bias);
  }
  const uint32_t area_b = library_u32(base, Lib::kAreaB);
  put(base, instance, I::kMaskTable, area_b + DecoderWorkArea::kMaskTable);
  put(base, instance, I::kWorkTable56, area_b + DecoderWorkArea::kTable4576);
  put(base, instance, I::kEscapeTable, area_b + DecoderWorkArea::kEscapeTable);
  put(base, instance, I::kClipCentre, guest::load_u32(base, kClipCentre));
  sub_829D5ED0(ctx, base);
}

// Reconstruction words of the instance r3 (the clip centre, its sample
// buffer, prediction buffers A and B) and the sample blocks of Y0..Y3, Cb, Cr.
PPC_FUNC_IMPL(__imp__sub_829D5ED0) {
  const uint32_t instance = r32(ctx.r3);
  put(base, instance, I::kReconstruction, guest::load_u32(base, instance + I::kClipCentre));
  put(base, instance, I::kReconstruction + 4, instance + I::kSampleBuffer);
  put(base, instance, I::kReconstruction + 8, instance + I::kPredictionA);
  put(base, instance, I::kReconstruction + 12, instance + I::kPredictionB);
  constexpr uint32_t kBlocks[] = {256, 384, 512, 640, 0, 128};
  for (uint32_t i = 0; i < 6; ++i) {
    put(base, instance, I::kOutputBlocks + 4 * i, instance + I::kSampleBuffer + kBlocks[i]);
  }
}

// Picture information defaults in the record r3 (instance +476).
PPC_FUNC_IMPL(__imp__sub_829D5F28) { picture_info_defaults(base, r32(ctx.r3)); }

// Decoding-state block of the instance r3 (at +120), then its buffer words.
PPC_FUNC_IMPL(__imp__sub_829D62D8) {
  const uint32_t instance = r32(ctx.r3);
  call_routine(ctx, base, sub_829DE238, instance + I::kDecodingState);
  call_routine(ctx, base, sub_829D6098, instance);
}

// Buffer words of the decoding-state block of the instance r3: coefficient
// blocks (+1792), sample-block table (+904), prediction buffer A (+3840).
PPC_FUNC_IMPL(__imp__sub_829D6098) {
  const uint32_t instance = r32(ctx.r3);
  put(base, instance, I::kCoefBlocksWord, instance + I::kCoefBlocks);
  put(base, instance, I::kDestTableWord, instance + I::kOutputBlocks);
  put(base, instance, I::kPredictionWord, instance + I::kPredictionA);
}

// Instance check of r3: remembers it at 0x82E91CC8; 0 when it is not 0 and
// in use, else -1.
PPC_FUNC_IMPL(__imp__sub_829D6128) {
  const uint32_t instance = r32(ctx.r3);
  guest::store_u32(base, kCheckedDecoder, instance);
  const bool ok = instance != 0 && guest::load_u32(base, instance + I::kState) == kInstanceInUse;
  ctx.r3 = ok ? 0 : guest::sign_extend(-1);
}

// Destroys the instance r3: it becomes free, 0; an instance that is 0 or not
// in use reports and answers 0xFF030201.
PPC_FUNC_IMPL(__imp__sub_829D6310) {
  const uint32_t instance = r32(ctx.r3);
  if (!decoder_valid(ctx, base, instance)) {
    refuse(ctx, base, kErrDestroyNotInUse);
    return;
  }
  sub_829DEB28(ctx, base);
  sub_829DEB28(ctx, base);
  put(base, instance, I::kState, kInstanceFree);
  ctx.r3 = 0;
}

// Setting r4 of the instance r3 := r5. Instance 0 sets it in every instance
// in use and in the library default, which later instances start with. 0; an
// instance not in use, or an index outside 0..15, reports and answers
// 0xFF030202 and changes nothing.
PPC_FUNC_IMPL(__imp__sub_829D6388) {
  const uint32_t instance = r32(ctx.r3), k = r32(ctx.r4), value = r32(ctx.r5);
  if (k >= kSettingCount) {
    refuse(ctx, base, kErrSettingSetNotInUse);
    return;
  }
  if (instance == 0) {
    call_routine(ctx, base, sub_829D60D0, k, value);
    guest::store_u32(base, default_setting_word(k), value);
  } else {
    if (!decoder_valid(ctx, base, instance)) {
      refuse(ctx, base, kErrSettingSetNotInUse);
      return;
    }
    guest::store_u32(base, setting_word(instance, k), value);
  }
  call_routine(ctx, base, sub_829DEB28, instance, k);
  ctx.r3 = 0;
}

// Setting r4 of the instance r3 (0: the library default) into the word r5;
// 0. An instance not in use, or an index outside 0..15, reports and answers
// 0xFF030210, the word unchanged.
PPC_FUNC_IMPL(__imp__sub_829D6418) {
  const uint32_t instance = r32(ctx.r3), k = r32(ctx.r4), result = r32(ctx.r5);
  if (k >= kSettingCount || (instance != 0 && !decoder_valid(ctx, base, instance))) {
    refuse(ctx, base, kErrSettingGetNotInUse);
    return;
  }
  const uint32_t word = instance == 0 ? default_setting_word(k) : setting_word(instance, k);
  guest::store_u32(base, result, guest::load_u32(base, word));
  ctx.r3 = 0;
}

// Setting r3 := r4 in every instance in use; an index outside 0..15 changes
// nothing.
PPC_FUNC_IMPL(__imp__sub_829D60D0) {
  const uint32_t k = r32(ctx.r3);
  if (k < kSettingCount) broadcast_setting(base, k, r32(ctx.r4));
}

// The two words +144 and +148 of the instance r3 into the words r4 and r5.
PPC_FUNC_IMPL(__imp__sub_829D60B8) {
  const uint32_t instance = r32(ctx.r3);
  guest::store_u32(base, r32(ctx.r4), guest::load_u32(base, instance + 144));
  guest::store_u32(base, r32(ctx.r5), guest::load_u32(base, instance + 148));
}

// User-data consumer of header level r4 (0..3) of the instance r3 := {sink
// r5, callback r6, user word r7}; another level changes nothing.
PPC_FUNC_IMPL(__imp__sub_829D67D0) {
  const uint32_t instance = r32(ctx.r3), level = r32(ctx.r4);
  if (level >= kUserDataLevels) return;
  const uint32_t consumer = instance + I::kUserDataSinks + kConsumerSize * level;
  guest::store_u32(base, consumer, r32(ctx.r5));
  guest::store_u32(base, consumer + 4, r32(ctx.r6));
  guest::store_u32(base, consumer + 8, r32(ctx.r7));
}

// Picture user-data buffer of the instance r3 := {address r4, capacity r5},
// nothing copied into it yet.
PPC_FUNC_IMPL(__imp__sub_829D67F0) {
  const uint32_t instance = r32(ctx.r3);
  put(base, instance, I::kPictureUserData, r32(ctx.r4));
  put(base, instance, I::kPictureUserDataCapacity, r32(ctx.r5));
  put(base, instance, I::kPictureUserDataLength, 0);
}

// The picture user-data buffer of the instance r3: its address into the word
// r4 and the bytes copied for the current picture into the word r5, each only
// when its word's address is not 0.
PPC_FUNC_IMPL(__imp__sub_829D6808) {
  const uint32_t instance = r32(ctx.r3), address = r32(ctx.r4), length = r32(ctx.r5);
  if (address != 0) {
    guest::store_u32(base, address, guest::load_u32(base, instance + I::kPictureUserData));
  }
  if (length != 0) {
    guest::store_u32(base, length, guest::load_u32(base, instance + I::kPictureUserDataLength));
  }
}
