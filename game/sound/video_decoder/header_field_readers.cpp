// The movie header's field readers: the engine of the rows in
// header_field_readers.csv, the stream-descriptor searches and lookups of
// both layouts, the stream-id class, the frame-rate table and the readers
// with logic of their own (stream presence and the stream flag). Stream ids
// are the system layer's stream_id byte; only their low 8 bits count.
#include <initializer_list>

#include "sound/movie_player/movie_header_info_records.h"
#include "sound/video_decoder/header_field_readers.h"
#include "velra_pch.h"

namespace velra::game::video_decoder {
namespace {

using guest::r32;
using movie_player::MovieFileHeader;
using movie_player::MovieHeaderInfo;

uint32_t byte_at(const uint8_t* base, uint32_t address) { return guest::load_u8(base, address); }

// The first of `count` descriptors of `size` bytes from `table` whose id
// byte (at `id_at`) is the id; 0 when none.
uint32_t search(const uint8_t* base, uint32_t table, uint32_t count, uint32_t size, uint32_t id_at,
                uint32_t id) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t descriptor = table + size * i;
    if (byte_at(base, descriptor + id_at) == id) return descriptor;
  }
  return 0;
}

uint32_t lookup(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t first, uint32_t id) {
  ctx.r3 = first;
  ctx.r4 = id;
  fn(ctx, base);
  return r32(ctx.r3);
}

uint32_t class_of(uint32_t id) {
  id &= 0xFF;
  if (id >= 0xC0 && id <= 0xDF) return 0xC0;
  if (id >= 0xE0 && id <= 0xEF) return 0xE0;
  if (id == 0xBD || id == 0xBF) return 0xBD;
  return 0;
}

int32_t text_version(const uint8_t* base, uint32_t entry) {
  return static_cast<int32_t>(guest::load_u32(base, entry + MovieHeaderInfo::kTextVersion));
}

uint32_t read_form(const uint8_t* base, uint32_t a, HeaderForm form) {
  const auto b = [&](uint32_t i) { return byte_at(base, a + i); };
  switch (form) {
    case HeaderForm::U8: return b(0);
    case HeaderForm::U16Big: return b(0) << 8 | b(1);
    case HeaderForm::U32Big: return guest::load_u32(base, a);
    case HeaderForm::U32Little: return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
    case HeaderForm::S16Little:
      return static_cast<uint32_t>(int32_t{static_cast<int16_t>(b(0) | b(1) << 8)});
    case HeaderForm::HighNibble: return b(0) >> 4;
    case HeaderForm::LowNibble: return b(0) & 0x0F;
    case HeaderForm::Bit0: return b(0) & 1;
    case HeaderForm::Bit4: return b(0) >> 4 & 1;
    case HeaderForm::Frequency20: return (b(0) & 0x0F) << 16 | b(1) << 8 | b(2);
    case HeaderForm::PackedSize: return b(0) << 4 | b(1) >> 4;
    case HeaderForm::SplitSize: return b(0) << 8 | b(1);
  }
  return 0;
}

// The height that goes with a picture-size form's width.
uint32_t read_height(const uint8_t* base, uint32_t a, HeaderForm form) {
  return form == HeaderForm::PackedSize ? (byte_at(base, a + 1) & 0x0F) << 8 | byte_at(base, a + 2)
                                        : byte_at(base, a + 2) << 8 | byte_at(base, a + 3);
}

uint32_t table_value(uint32_t value, std::initializer_list<uint32_t> table, uint32_t first) {
  if (value < first || value - first >= table.size()) return 0;
  return *(table.begin() + (value - first));
}

uint32_t apply_map(PPCContext& ctx, uint8_t* base, uint32_t value, HeaderMap map) {
  switch (map) {
    case HeaderMap::None: return value;
    case HeaderMap::Coding1: return table_value(value, {1, 2, 6, 7, 8}, 0);
    case HeaderMap::Coding2: return table_value(value, {1, 7, 8, 3, 4, 5, 6}, 1);
    case HeaderMap::Class1: return table_value(value, {1, 3, 3, 4}, 0);
    case HeaderMap::Class2: return table_value(value, {1, 3, 4}, 1);
    case HeaderMap::FrameRate:
      ctx.r3 = value;
      sub_829D44A0(ctx, base);
      return r32(ctx.r3);
    case HeaderMap::Below64: return value >= 64 ? 0xFFFFFFFFu : value;
    case HeaderMap::AllOnesZero: return value == 0xFFFFFFFFu ? 0 : value;
  }
  return value;
}

// Bytes a form reads.
uint32_t width_of(HeaderForm form) {
  switch (form) {
    case HeaderForm::U16Big:
    case HeaderForm::S16Little: return 2;
    case HeaderForm::Frequency20:
    case HeaderForm::PackedSize: return 3;
    case HeaderForm::U32Big:
    case HeaderForm::U32Little:
    case HeaderForm::SplitSize: return 4;
    default: return 1;
  }
}

bool is_size(HeaderForm form) {
  return form == HeaderForm::PackedSize || form == HeaderForm::SplitSize;
}

// Flag of a version-1 stream (entry r3, id r4, result r5): byte +32 of its
// descriptor when it is 0 or 1, else 0; answers 1, or 0 without one.
void flag1(PPCContext& ctx, uint8_t* base) {
  const uint32_t entry = r32(ctx.r3), id = r32(ctx.r4), result = r32(ctx.r5);
  const uint32_t descriptor = lookup(ctx, base, sub_829D53F0, entry, id);
  if (descriptor == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t flag = byte_at(base, descriptor + MovieFileHeader::kDescriptorFlag);
  guest::store_u32(base, result, flag <= 1 ? flag : 0);
  ctx.r3 = 1;
}

}  // namespace

void read_header_field(PPCContext& ctx, uint8_t* base, const HeaderFieldRow& row) {
  const uint32_t entry = r32(ctx.r3);
  if (row.source == HeaderSource::Constant || row.source == HeaderSource::Block) {
    const uint32_t block = guest::load_u32(base, entry + MovieHeaderInfo::kBlock);
    const uint32_t value = row.source == HeaderSource::Constant
                               ? row.offset
                               : read_form(base, block + row.offset, row.form);
    guest::store_u32(base, r32(ctx.r4), value);
    ctx.r3 = 1;
    return;
  }
  const uint32_t id = r32(ctx.r4), result = r32(ctx.r5), second = r32(ctx.r6);
  if (row.min_text != 0 && text_version(base, entry) < row.min_text) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t descriptor = lookup(
      ctx, base, row.source == HeaderSource::Descriptor1 ? sub_829D53F0 : sub_829D4988, entry, id);
  if (descriptor == 0 ||
      (row.guard != 0 && byte_at(base, descriptor + row.guard) != row.guard_value)) {
    ctx.r3 = 0;
    return;
  }
  // A video field of one of the last 32-byte descriptors would lie past the
  // block: there is nothing to read.
  const uint32_t a = descriptor + row.offset;
  const uint32_t block = guest::load_u32(base, entry + MovieHeaderInfo::kBlock);
  if (a + width_of(row.form) - block > MovieFileHeader::kSize) {
    ctx.r3 = 0;
    return;
  }
  guest::store_u32(base, result, apply_map(ctx, base, read_form(base, a, row.form), row.map));
  if (is_size(row.form)) guest::store_u32(base, second, read_height(base, a, row.form));
  ctx.r3 = 1;
}

}  // namespace velra::game::video_decoder

using namespace velra::game::video_decoder;
using velra::game::movie_player::MovieFileHeader;
using velra::game::movie_player::MovieHeaderInfo;

// Frame rate in thousandths of a frame per second of the frame_rate_code
// r3: 1..8 give 23976, 24000, 25000, 29970, 30000, 50000, 59940, 60000; any
// other code 0.
PPC_FUNC_IMPL(__imp__sub_829D44A0) {
  ctx.r3 = table_value(r32(ctx.r3), {23976, 24000, 25000, 29970, 30000, 50000, 59940, 60000}, 1);
}

// Class of the stream id r3: 0xC0 audio, 0xE0 video, 0xBD the private
// streams, else 0. One routine per layout.
PPC_FUNC_IMPL(__imp__sub_829D4E68) { ctx.r3 = class_of(r32(ctx.r3)); }
PPC_FUNC_IMPL(__imp__sub_829D5B78) { ctx.r3 = class_of(r32(ctx.r3)); }

// Version-1 descriptor search: the first of the 26 descriptors of the block
// r3 whose id byte (+24) is the stream id r4; 0 when none.
PPC_FUNC_IMPL(__imp__sub_829D50B0) {
  using B = MovieFileHeader;
  ctx.r3 = search(base, r32(ctx.r3) + B::kDescriptors1, B::kDescriptorCount1, B::kDescriptorSize1,
                  B::kDescriptorId1, r32(ctx.r4) & 0xFF);
}

// Version-2 descriptor search of the block r3 for the stream id r4: the 32
// audio descriptors, then the 16 video ones, then the two further ones; the
// first match, else 0.
PPC_FUNC_IMPL(__imp__sub_829D45F8) {
  using B = MovieFileHeader;
  const uint32_t block = r32(ctx.r3), id = r32(ctx.r4) & 0xFF;
  uint32_t found = search(base, block + B::kAudioDescriptors2, 32, 16, 0, id);
  if (found == 0) found = search(base, block + B::kVideoDescriptors2, 16, 64, 0, id);
  if (found == 0) found = search(base, block + B::kFurtherDescriptors2, 2, 32, 0, id);
  ctx.r3 = found;
}

// Version-1 descriptor of the stream r4 of the entry r3, when the entry's
// descriptor table is usable; else 0.
PPC_FUNC_IMPL(__imp__sub_829D53F0) {
  const uint32_t entry = r32(ctx.r3), id = r32(ctx.r4);
  sub_829D4538(ctx, base);
  if (r32(ctx.r3) == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 =
      lookup(ctx, base, sub_829D50B0, guest::load_u32(base, entry + MovieHeaderInfo::kBlock), id);
}

// Version-2 descriptor of the stream r4 of the entry r3; 0 when none.
PPC_FUNC_IMPL(__imp__sub_829D4988) {
  ctx.r3 = lookup(ctx, base, sub_829D45F8,
                  guest::load_u32(base, r32(ctx.r3) + MovieHeaderInfo::kBlock), r32(ctx.r4));
}

// Stream presence, version 1 (entry r3, id r4, result r5): the result word
// is 1 when the block has the stream's descriptor, whatever the entry's
// state, else 0; answers the same.
PPC_FUNC_IMPL(__imp__sub_829D5BC0) {
  const uint32_t entry = r32(ctx.r3), id = r32(ctx.r4), result = r32(ctx.r5);
  guest::store_u32(base, result, 0);
  const uint32_t found = lookup(ctx, base, sub_829D50B0,
                                guest::load_u32(base, entry + MovieHeaderInfo::kBlock), id) != 0;
  guest::store_u32(base, result, found);
  ctx.r3 = found;
}

// Stream presence, version 2: the same over the four descriptor tables.
PPC_FUNC_IMPL(__imp__sub_829D4EB0) {
  const uint32_t entry = r32(ctx.r3), id = r32(ctx.r4), result = r32(ctx.r5);
  guest::store_u32(base, result, 0);
  const uint32_t found = lookup(ctx, base, sub_829D4988, entry, id) != 0;
  guest::store_u32(base, result, found);
  ctx.r3 = found;
}

// Stream flag, version 1 (entry r3, id r4, result r5): only from text
// version 110 and for an audio or a video stream with a descriptor.
PPC_FUNC_IMPL(__imp__sub_829D5C60) {
  const uint32_t entry = r32(ctx.r3), id = r32(ctx.r4);
  if (text_version(base, entry) < 110) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = id;
  sub_829D5B78(ctx, base);
  const uint32_t cls = r32(ctx.r3);
  ctx.r3 = entry;
  if (cls == 0xC0) {
    sub_829D5C08(ctx, base);
  } else if (cls == 0xE0) {
    sub_829D5B50(ctx, base);
  } else {
    ctx.r3 = 0;
  }
}
// Flag of a version-1 audio stream / video stream: byte +32 of its
// descriptor when 0 or 1, else 0; answers 1, or 0 without a descriptor.
PPC_FUNC_IMPL(__imp__sub_829D5C08) { flag1(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_829D5B50) { flag1(ctx, base); }

// Stream flag, version 2 (entry r3, id r4, result r5): the result word 0
// first; for a video stream with a descriptor, 1 when its byte +32 is set.
// Answers the stored flag; other classes answer 0.
PPC_FUNC_IMPL(__imp__sub_829D4EF0) {
  const uint32_t id = r32(ctx.r4);
  guest::store_u32(base, r32(ctx.r5), 0);
  if (class_of(id) != 0xE0) {
    ctx.r3 = 0;
    return;
  }
  sub_829D4E50(ctx, base);
}
// Flag of a version-2 video stream: 1 when byte +32 of its descriptor is not
// 0, else 0, stored and answered; 0 without a descriptor.
PPC_FUNC_IMPL(__imp__sub_829D4E50) {
  const uint32_t entry = r32(ctx.r3), id = r32(ctx.r4), result = r32(ctx.r5);
  const uint32_t descriptor = lookup(ctx, base, sub_829D4988, entry, id);
  if (descriptor == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t flag = byte_at(base, descriptor + MovieFileHeader::kDescriptorFlag) != 0;
  guest::store_u32(base, result, flag);
  ctx.r3 = flag;
}
