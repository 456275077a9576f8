// The profile settings reads of the four user slots: the start of a read of
// three settings of one user, the reset of a user's record and the per-frame
// completion that stores the values the platform returned.
#include "online/network/profile_settings.h"

#include "guest.h"
#include "online/network/two_call_request.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

using namespace velra::game::online;
using guest::r32;

namespace {

constexpr uint32_t kGeneralFailure = 0x80004005;
constexpr uint8_t kIntegerSetting = 1;
constexpr uint8_t kTextSetting = 4;

ProfileSettingsRead& read_at(uint8_t* base, uint32_t address) {
  return guest::at<ProfileSettingsRead>(base, address);
}

// The platform's profile settings read of the three ids for `user`: title 0,
// r7 = the size word, r8 = the buffer, r9 = the completion block (0: none).
uint32_t read_profile_settings(PPCContext& ctx, uint8_t* base, uint32_t user, uint32_t size_word,
                               uint32_t buffer, uint32_t block) {
  ctx.r3 = 0;
  ctx.r4 = user;
  ctx.r5 = kProfileSettingCount;
  ctx.r6 = kProfileSettingIds;
  ctx.r7 = size_word;
  ctx.r8 = buffer;
  ctx.r9 = block;
  sub_829828E8(ctx, base);
  return r32(ctx.r3);
}

// A value counts only when the platform took it from the profile or the
// title's default (sources 1 and 2).
bool accepted(uint32_t source) { return source == 1 || source == 2; }

// Copies the text setting at `text` (0: none) into the record: at most 21
// units up to the terminator, then a terminator.
void store_text(uint8_t* base, ProfileSettingsRead& read, uint32_t text) {
  uint32_t i = 0;
  if (text != 0) {
    for (; i < kProfileTextUnits; ++i) {
      const uint16_t unit = guest::load_u16(base, text + 2 * i);
      if (unit == 0) break;
      read.text[i] = unit;
    }
  }
  read.text[i] = 0;
}

// Stores the entries of a finished read. Only the entries that lie inside the
// result buffer are read, whatever the entry count says.
void store_entries(uint8_t* base, ProfileSettingsRead& read, uint32_t buffer) {
  const auto& result = guest::at<ProfileSettingsResult>(base, buffer);
  const uint64_t end = uint64_t{buffer} + velra::crt::heap_block_size(base, buffer);
  const uint32_t entries = result.entries;
  for (uint32_t i = 0; i < result.count; ++i) {
    const uint64_t at = uint64_t{entries} + uint64_t{sizeof(ProfileSettingEntry)} * i;
    if (at < buffer || at + sizeof(ProfileSettingEntry) > end) break;
    const auto& entry = guest::at<ProfileSettingEntry>(base, static_cast<uint32_t>(at));
    const uint32_t source = entry.source;
    switch (entry.id.get()) {
      case kSettingFirst:
        read.first_source = source;
        if (entry.type == kIntegerSetting && accepted(source)) read.first_value = entry.value;
        break;
      case kSettingSecond:
        read.second_source = source;
        if (entry.type == kIntegerSetting && accepted(source)) read.second_value = entry.value;
        break;
      case kSettingText:
        read.text_source = source;
        if (entry.type == kTextSetting && accepted(source)) store_text(base, read, entry.text);
        break;
      default: break;
    }
  }
}

}  // namespace

// Resets the ProfileSettingsRead r3: a read still pending is cancelled before
// its buffer is freed; the block is cleared, the sources 0, the two values -1
// and the text empty.
PPC_FUNC_IMPL(__imp__sub_8252E698) {
  const uint32_t address = r32(ctx.r3);
  if (read_at(base, address).overlapped.status == kPending) {
    ctx.r3 = address;
    sub_82782820(ctx, base);
  }
  release_request_buffer(ctx, base, address + offsetof(ProfileSettingsRead, buffer));
  ProfileSettingsRead& read = read_at(base, address);
  guest::fill_guest(base, address, 0, sizeof(CompletionBlock));
  read.first_source = 0;
  read.first_value = kNoSettingValue;
  read.second_source = 0;
  read.second_value = kNoSettingValue;
  read.text_source = 0;
  read.text[0] = 0;
}

// Completion of the ProfileSettingsRead r3, run every frame: once the read
// has finished, a successful one stores the three settings (each source, and
// the value where the type fits and the source is 1 or 2); the buffer is
// freed whatever the outcome. Nothing happens without a buffer or while the
// read is pending.
PPC_FUNC_IMPL(__imp__sub_8252E720) {
  const uint32_t address = r32(ctx.r3);
  const uint32_t buffer = read_at(base, address).buffer;
  if (buffer == 0) return;
  const std::optional<uint32_t> outcome = finished_request_outcome(ctx, base, address);
  if (!outcome) return;
  if (*outcome == 0) store_entries(base, read_at(base, address), buffer);
  release_request_buffer(ctx, base, address + offsetof(ProfileSettingsRead, buffer));
}

// Starts the read of the three profile settings of user r4 into its record of
// the four at r3. r3 = 0x80004005 for user 4 or more (no record touched),
// else the platform's answer: the size query's when it is not 122, 122 when
// it asks for no bytes, 14 without a buffer, else the read's (0 finished at
// once, and then completed here; 997 pending).
PPC_FUNC_IMPL(__imp__sub_82525A00) {
  const uint32_t records = r32(ctx.r3), user = r32(ctx.r4);
  if (user >= 4) {
    ctx.r3 = kGeneralFailure;
    return;
  }
  const uint32_t address = records + kProfileSettingsReadSize * user;
  ctx.r3 = address;
  sub_8252E698(ctx, base);

  TwoCallRequest request;
  request.query = [&](uint32_t size_word) {
    return read_profile_settings(ctx, base, user, size_word, 0, 0);
  };
  request.issue = [&](uint32_t buffer, uint32_t size) {
    guest::Frame frame(ctx, base, 96);
    const uint32_t size_word = frame.local(80);
    guest::store_u32(base, size_word, size);
    return read_profile_settings(ctx, base, user, size_word, buffer, address);
  };
  request.sized_answer = kBufferTooSmall;
  request.buffer_word = address + offsetof(ProfileSettingsRead, buffer);
  request.reuse = RequestBuffer::kFresh;
  const TwoCallStart start = start_two_call_request(ctx, base, request);
  if (start.outcome == TwoCallOutcome::kIssued && start.answer == 0) {
    ctx.r3 = address;
    sub_8252E720(ctx, base);
  }
  ctx.r3 = start.answer;
}
