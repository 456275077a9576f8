// Decoding a picture into a picture entry and completing the entry (time
// record, sequence number, data positions, field pairing, reference holding,
// recovery state, the notice to the movie layer), and passing over a picture
// the skip decision refused.
#include "sound/movie_player/picture_calls.h"
#include "sound/movie_player/time_records.h"

namespace {

using namespace velra::game::movie_player;
using namespace velra::game::movie_player::pictures;
using guest::r32;
using VDI = MoviePlayer;

constexpr uint32_t kOptDecodeB = 4;
constexpr uint32_t kStatisticsRecords = 6;  // TimingStats of 32 bytes at instance +13776

// Running count of bytes the chunk buffer has passed back as consumed.
uint32_t consumed_count(PPCContext& ctx, uint8_t* base, uint32_t buffer) {
  ctx.r3 = buffer;
  ctx.r4 = 0;
  ctx.r5 = 1;
  sub_829A87D8(ctx, base);
  return r32(ctx.r3);
}

uint64_t now_ticks(PPCContext& ctx, uint8_t* base, uint32_t instance) {
  ctx.r3 = instance;
  sub_829D3498(ctx, base);
  return ctx.r3;
}

// Maps the core's status (consumed bytes, code for a failure) and counts the
// consumed bytes of the input; answers the recorded error or 0.
uint32_t decode_result(PPCContext& ctx, uint8_t* base, uint32_t instance, uint32_t status,
                       uint32_t consumed, uint32_t code) {
  ctx.r3 = instance;
  ctx.r4 = status;
  ctx.r5 = consumed;
  ctx.r6 = code;
  sub_829C76A0(ctx, base);
  const uint32_t error = r32(ctx.r3);
  ctx.r3 = instance;
  ctx.r4 = consumed;
  sub_829C7648(ctx, base);
  return error;
}

void notify(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t instance, int32_t type) {
  ctx.r3 = instance;
  ctx.r4 = 1;
  ctx.r5 = guest::sign_extend(type);
  fn(ctx, base);
}

}  // namespace

// Data positions of the references of the picture about to be decoded (r3 =
// instance, r4 = store, r5 / r6 = out first / second; r3 = second): with the
// references held in entries (mode 3), a P picture takes words +64/+68 of the
// older reference, a B picture the sums of both references' words; else 0, 0.
PPC_FUNC_IMPL(__imp__sub_829C8290) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t store = r32(ctx.r4);
  uint32_t first = 0;
  uint32_t second = 0;
  if (sword(base, instance + VDI::kReferenceMode) == 3) {
    const auto add = [&](uint32_t entry) {
      if (entry == 0) return;
      first += word(base, entry + PictureBuffer::kPosition0);
      second += word(base, entry + PictureBuffer::kPosition1);
    };
    const int32_t type = coding_type(base, store);
    if (type == kPictureP || type == kPictureB)
      add(word(base, store + PictureStore::kOlderReference));
    if (type == kPictureB) add(word(base, store + PictureStore::kNewerReference));
  }
  put(base, r32(ctx.r5), first);
  put(base, r32(ctx.r6), second);
  ctx.r3 = second;
}

// Copies the region r4 {address, length} into the buffer of the slot r3
// {address, length} and sets the slot's length. A slot without a buffer
// (more entries than user-data buffers) receives nothing and length 0.
PPC_FUNC_IMPL(__imp__sub_829C8460) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t source = r32(ctx.r4);
  const uint32_t address = word(base, slot);
  uint32_t length = word(base, source + 4);
  if (address == 0) {
    length = 0;
  } else if (length != 0) {
    guest::copy_guest(base, address, word(base, source), length);
  }
  put(base, slot + 4, length);
}

// First-output time record of the instance r3, filled once: the current
// picture's time code (its extra picture count cleared unless B pictures are
// still waiting or switched off) converted to ticks from the base and ticks
// per second.
PPC_FUNC_IMPL(__imp__sub_829C8310) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t record = instance + VDI::kFirstOutput;
  if (word(base, record + TimeRecord::kValid) != 0) return;
  const uint32_t store = store_of(base, instance);
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t code = frame.local(0x50);
  guest::copy_guest(base, code, instance + VDI::kCurrentRecord + TimeRecord::kCode,
                    TimeCode::kSize);
  if (sword(base, store + PictureStore::kDecodeState) != kSkipB &&
      instance_option(base, instance, kOptDecodeB) != 0) {
    put(base, code + TimeCode::kExtra, 0);
  }
  put(base, frame.local(0x70), 0);
  put(base, frame.local(0x74), 1);
  ctx.r3 = code;
  ctx.r4 = frame.local(0x70);
  ctx.r5 = frame.local(0x74);
  sub_829C57B8(ctx, base);
  put(base, record + TimeRecord::kValid, 1);
  guest::copy_guest(base, record + TimeRecord::kCode, code, TimeCode::kSize);
  put(base, record + TimeRecord::kTicks,
      word(base, frame.local(0x70)) - word(base, instance + VDI::kTickBase));
  put(base, record + TimeRecord::kRate, word(base, frame.local(0x74)));
}

// Decodes the picture at the head of the input chunk buffer r4 for the
// instance r3 into a picture entry and completes it: r3 = 0, or the recorded
// error. Without a free entry the picture waits for a later step.
PPC_FUNC_IMPL(__imp__sub_829CA610) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t buffer = r32(ctx.r4);
  const uint32_t store = store_of(base, instance);
  guest::Frame frame(ctx, base, 0xD0);
  const uint32_t descriptor = frame.local(0x50);  // 64-byte frame descriptor
  const uint32_t entry_word = frame.local(0x90);
  const uint32_t first_word = frame.local(0x94);
  const uint32_t second_word = frame.local(0x98);
  guest::fill_guest(base, descriptor, 0, 64);
  put(base, entry_word, 0);

  ctx.r3 = instance;
  ctx.r4 = store + PictureStore::kHeader;
  ctx.r5 = descriptor;
  ctx.r6 = entry_word;
  sub_829C8050(ctx, base);
  const uint32_t entry = word(base, entry_word);
  if (r32(ctx.r3) != 0 || entry == 0) {
    ctx.r3 = 0;
    return;
  }

  ctx.r3 = instance;
  ctx.r4 = store;
  ctx.r5 = first_word;
  ctx.r6 = second_word;
  sub_829C8290(ctx, base);
  ctx.r3 = word(base, entry + PictureBuffer::kUserDataSlot);
  ctx.r4 = store + PictureStore::kUserData + UserDataTable::kScratch;
  sub_829C8460(ctx, base);
  ctx.r3 = instance;
  sub_829C8310(ctx, base);

  const uint32_t core = word(base, store + PictureStore::kCore);
  const int32_t type = coding_type(base, store);
  const uint64_t started = now_ticks(ctx, base, instance);
  const uint32_t before = consumed_count(ctx, base, buffer);
  ctx.r3 = core;
  ctx.r4 = buffer;
  ctx.r5 = descriptor;
  sub_829D95E0(ctx, base);
  const uint32_t status = r32(ctx.r3);
  const uint32_t consumed = consumed_count(ctx, base, buffer) - before;
  const uint64_t elapsed = now_ticks(ctx, base, instance) - started;
  // The statistics block holds six records: a coding type past them adds nothing.
  if (type >= 0 && static_cast<uint32_t>(type) < kStatisticsRecords) {
    ctx.r3 =
        instance + VDI::kStatistics + StatisticsBlock::kRecordSize * static_cast<uint32_t>(type);
    ctx.r4 = elapsed;
    sub_829D35D0(ctx, base);
  }
  put(base, instance + VDI::kFrameTotal0,
      word(base, instance + VDI::kFrameTotal0) + word(base, descriptor + 56));
  put(base, instance + VDI::kFrameTotal1,
      word(base, instance + VDI::kFrameTotal1) + word(base, descriptor + 60));

  const uint32_t error = decode_result(ctx, base, instance, status, consumed, kErrSliceDecode);
  if (error != 0) {
    put(base, entry + PictureBuffer::kState, kPictureFree);
    ctx.r3 = error;
    return;
  }
  if (consumed == 0) {
    if (word(base, store + PictureStore::kPendingField) == 0) {
      put(base, entry + PictureBuffer::kState, kPictureFree);
    }
    ctx.r3 = 0;
    return;
  }

  put(base, store + PictureStore::kHeaderSeen, 0);
  ctx.r3 = instance;
  ctx.r4 = entry;
  sub_829C9818(ctx, base);
  put(base, entry + PictureBuffer::kSequence, word(base, store + PictureStore::kSequenceEnds));
  put(base, entry + PictureBuffer::kPosition0,
      word(base, descriptor + 56) + word(base, store + PictureStore::kOrderWord) +
          word(base, first_word));
  put(base, entry + PictureBuffer::kPosition1,
      word(base, second_word) + word(base, descriptor + 60));
  const bool was_pending = word(base, store + PictureStore::kPendingField) != 0;
  if (!was_pending) {
    ctx.r3 = store;
    sub_829C7E90(ctx, base);
    put(base, store + PictureStore::kDecodeState, r32(ctx.r3));
  }
  const bool field_picture =
      sword(base, store + PictureStore::kHeader + HeaderResults::kStructure) != kFramePicture;
  put(base, store + PictureStore::kPendingField, field_picture && !was_pending ? entry : 0);
  put(base, store + PictureStore::kFirstFieldSkipped, 0);
  put(base, store + PictureStore::kDecoding, 0);
  if (word(base, store + PictureStore::kPendingField) == 0) {
    const bool held = sword(base, instance + VDI::kReferenceMode) == 3 &&
                      (type == kPictureI || type == kPictureP);
    put(base, entry + PictureBuffer::kState, held ? kPictureHeldReference : kPictureDecoded);
    ctx.r3 = core;
    ctx.r4 = instance + VDI::kCoreStats;
    ctx.r5 = instance + VDI::kCoreStats + 4;
    sub_829D60B8(ctx, base);
    put(base, store + PictureStore::kLateSkips, 0);
  }
  notify(ctx, base, sub_829C2BC8, instance, type);
  ctx.r3 = 0;
}

// Passes over the picture at the head of the input chunk buffer r4 of the
// instance r3 without decoding it: r3 = 0, or the recorded error. A skipped
// frame or first field marks +364 so that its second field is skipped too.
PPC_FUNC_IMPL(__imp__sub_829C9750) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t buffer = r32(ctx.r4);
  const uint32_t store = store_of(base, instance);
  ctx.r3 = instance;
  sub_829C8028(ctx, base);
  const uint32_t before = consumed_count(ctx, base, buffer);
  ctx.r3 = word(base, store + PictureStore::kCore);
  ctx.r4 = buffer;
  sub_829D96D0(ctx, base);
  const uint32_t status = r32(ctx.r3);
  const uint32_t consumed = consumed_count(ctx, base, buffer) - before;
  const uint32_t error = decode_result(ctx, base, instance, status, consumed, kErrSlicePass);
  if (error != 0) {
    ctx.r3 = error;
    return;
  }
  if (guest::load_u8(base, store + PictureStore::kHeader + HeaderResults::kSecondField) == 0) {
    put(base, store + PictureStore::kFirstFieldSkipped, 1);
  }
  notify(ctx, base, sub_829C2C00, instance, coding_type(base, store));
  ctx.r3 = 0;
}
