// The movie header block: the header-info entries' pool helpers, the two
// layouts' signature checks, the version texts and version numbers the
// analysis stores in an entry, and the player's entry routines that
// recognise a header packet among the demultiplexed payloads, keep the first
// one and restore it from the save area. The block is never converted: every
// value is read in place through an entry.
#include "sound/movie_player/movie_header_info_records.h"
#include "sound/movie_player/movie_player_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using Entry = MovieHeaderInfo;
using Block = MovieFileHeader;

uint32_t word(uint8_t* base, uint32_t address) { return guest::load_u32(base, address); }
uint32_t block_of(uint8_t* base, uint32_t entry) { return word(base, entry + Entry::kBlock); }
uint32_t byte_of(uint8_t* base, uint32_t address) { return guest::load_u8(base, address); }

// The player's header record (+120): valid word, size of the copy, the copy.
constexpr uint32_t kHeaderRecord = 120;
constexpr uint32_t kHeaderRecordSize = 2196;
constexpr uint32_t kHeaderCopySize = kHeaderRecord + 144;
constexpr uint32_t kHeaderCopy = kHeaderRecord + 148;
constexpr uint32_t kPacketStartCode = 0x000001BF;
constexpr uint32_t kHeaderPayloadKind = 2;

// Signature check of `signature` against block +32 (entry r3, result word
// r4): 24 characters through the runtime's bounded compare; a mismatch
// rejects the entry.
void check_signature(PPCContext& ctx, uint8_t* base, uint32_t signature) {
  const uint32_t entry = r32(ctx.r3), result = r32(ctx.r4);
  guest::store_u32(base, result, 0);
  ctx.r3 = block_of(base, entry) + Block::kSignature;
  ctx.r4 = signature;
  ctx.r5 = Block::kSignatureSize;
  sub_829EC950(ctx, base);
  if (r32(ctx.r3) != 0) {
    guest::store_u32(base, entry + Entry::kState, static_cast<uint32_t>(kProbeRejected));
    ctx.r3 = 0;
    return;
  }
  guest::store_u32(base, result, 1);
  ctx.r3 = 1;
}

// Version text copy (entry r3, buffer r4): the 64 text bytes at `offset`
// into 65 zeroed bytes, so a parse always meets a terminator.
void copy_text(PPCContext& ctx, uint8_t* base, uint32_t offset) {
  const uint32_t entry = r32(ctx.r3), buffer = r32(ctx.r4);
  guest::fill_guest(base, buffer, 0, Block::kTextSize + 1);
  guest::copy_guest(base, buffer, block_of(base, entry) + offset, Block::kTextSize);
  ctx.r3 = 1;
}

// Copies and parses the text at `offset` of the entry's block into the
// words major and minor (a guest frame holds the buffer); true when the token
// was found.
bool parse_text(PPCContext& ctx, uint8_t* base, uint32_t entry, PPCFunc* copy, uint32_t major,
                uint32_t minor) {
  guest::Frame frame(ctx, base, 176);
  const uint32_t buffer = frame.local(80);
  ctx.r3 = entry;
  ctx.r4 = buffer;
  copy(ctx, base);
  ctx.r3 = buffer;
  ctx.r4 = major;
  ctx.r5 = minor;
  sub_829D4F58(ctx, base);
  return r32(ctx.r3) != 0;
}

// A (major, minor) pair into the words r4 and r5; answers `answer`.
void put_pair(PPCContext& ctx, uint8_t* base, uint32_t major, uint32_t minor, uint32_t answer) {
  guest::store_u32(base, r32(ctx.r4), major);
  guest::store_u32(base, r32(ctx.r5), minor);
  ctx.r3 = answer;
}

void copy_bytes(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from, uint32_t count) {
  ctx.r3 = to;
  ctx.r4 = from;
  ctx.r5 = count;
  sub_829D3618(ctx, base);
}

// Re-extracts the header values of the player's record and copies the three
// words the player keeps beside it.
void extract_record(PPCContext& ctx, uint8_t* base, uint32_t player) {
  ctx.r3 = player + kHeaderRecord;
  sub_829D3E40(ctx, base);
  ctx.r3 = player;
  sub_829D3868(ctx, base);
}

}  // namespace

// ---- Header-info entries and their pool --------------------------------------------

// Pool descriptor r3 = {capacity r4, none taken, array r5}.
PPC_FUNC_IMPL(__imp__sub_829D4400) {
  const uint32_t pool = r32(ctx.r3);
  guest::store_u32(base, pool, r32(ctx.r4));
  guest::store_u32(base, pool + 4, 0);
  guest::store_u32(base, pool + 8, r32(ctx.r5));
}

// Entry r3 takes the block r4 of r5 bytes; its state becomes 1 last.
PPC_FUNC_IMPL(__imp__sub_829D4418) {
  const uint32_t entry = r32(ctx.r3);
  guest::store_u32(base, entry + Entry::kBlock, r32(ctx.r4));
  guest::store_u32(base, entry + Entry::kLength, r32(ctx.r5));
  guest::store_u32(base, entry + Entry::kState, static_cast<uint32_t>(kProbeTaken));
}

// Clears the first 16 bytes (state, block, size, text version) of each of
// the r3 entries at r4; none for a count of 0 or below.
PPC_FUNC_IMPL(__imp__sub_829D4430) {
  const int32_t count = static_cast<int32_t>(r32(ctx.r3));
  const uint32_t array = r32(ctx.r4);
  for (int32_t i = 0; i < count; ++i) {
    guest::fill_guest(base, array + Entry::kSize * static_cast<uint32_t>(i), 0,
                      Entry::kClearedSize);
  }
}

// 1 when the entry r3 is free, else 0.
PPC_FUNC_IMPL(__imp__sub_829D4478) {
  ctx.r3 = word(base, r32(ctx.r3) + Entry::kState) == kProbeFree ? 1 : 0;
}

// 1 when the entry r3 has been analysed: any state but free, taken and
// rejected.
PPC_FUNC_IMPL(__imp__sub_829D4488) {
  const int32_t state = static_cast<int32_t>(word(base, r32(ctx.r3) + Entry::kState));
  ctx.r3 = state == kProbeFree || state == kProbeTaken || state == kProbeRejected ? 0 : 1;
}

// 1 when the version-1 descriptor table of the entry r3 is usable: the
// entry is analysed and its text version is 107 or at least 110 (the
// versions between carry descriptors of another form).
PPC_FUNC_IMPL(__imp__sub_829D4538) {
  const uint32_t entry = r32(ctx.r3);
  sub_829D4488(ctx, base);
  const int32_t text = static_cast<int32_t>(word(base, entry + Entry::kTextVersion));
  ctx.r3 = r32(ctx.r3) != 0 && (text == 107 || text >= 110) ? 1 : 0;
}

// ---- Signatures and version texts --------------------------------------------------

// Version-1 signature check: entry r3, result word r4 (1 on a match, else
// 0 and the entry rejected); answers the result.
PPC_FUNC_IMPL(__imp__sub_829D5048) { check_signature(ctx, base, kVersion1Signature); }
// The same against the version-2 signature.
PPC_FUNC_IMPL(__imp__sub_829D4590) { check_signature(ctx, base, kVersion2Signature); }

// Version-1 text (block +96) into the 65-byte buffer r4; answers 1.
PPC_FUNC_IMPL(__imp__sub_829D50E8) { copy_text(ctx, base, Block::kText1); }
// Version-2 text (block +64) into the 65-byte buffer r4; answers 1.
PPC_FUNC_IMPL(__imp__sub_829D46D8) { copy_text(ctx, base, Block::kText2); }

// Decimal field of the text r3 into the word r4: digits until the first
// character that is not one ('.', ' ', the terminator, any code of 128 and
// up); the value wraps at 32 bits and is stored even without a digit.
// Answers the address of the character that stopped it.
PPC_FUNC_IMPL(__imp__sub_829D47E8) {
  uint32_t at = r32(ctx.r3), value = 0;
  for (;;) {
    const int32_t digit = int32_t{static_cast<int8_t>(guest::load_u8(base, at))} - '0';
    if (digit < 0 || digit > 9) break;
    value = value * 10 + static_cast<uint32_t>(digit);
    ++at;
  }
  guest::store_u32(base, r32(ctx.r4), value);
  ctx.r3 = at;
}

// Version text parse: finds the token in the text r3 and reads the major
// into the word r4 and, after the one character that stopped it, the minor
// into r5; answers 1, or 0 without the token (words untouched). A major
// stopped by the terminator is not passed over: the minor reads it and is 0,
// so the parse never reads past the text.
PPC_FUNC_IMPL(__imp__sub_829D4F58) {
  const uint32_t text = r32(ctx.r3), major = r32(ctx.r4), minor = r32(ctx.r5);
  ctx.r3 = text;
  ctx.r4 = kVersionToken;
  sub_829EC548(ctx, base);
  const uint32_t found = r32(ctx.r3);
  if (found == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = found + kVersionTokenSize;
  ctx.r4 = major;
  sub_829D47E8(ctx, base);
  uint32_t at = r32(ctx.r3);
  if (guest::load_u8(base, at) != 0) ++at;
  ctx.r3 = at;
  ctx.r4 = minor;
  sub_829D47E8(ctx, base);
  ctx.r3 = 1;
}

// Version-1 text version (entry r3, major r4, minor r5): both words 0
// first; the larger of the version in the text (+96) and the byte pair
// +56, +57, the byte pair on a tie. Answers 0 when the text has no token.
PPC_FUNC_IMPL(__imp__sub_829D5D08) {
  const uint32_t entry = r32(ctx.r3), major = r32(ctx.r4), minor = r32(ctx.r5);
  guest::store_u32(base, major, 0);
  guest::store_u32(base, minor, 0);
  const uint32_t block = block_of(base, entry);
  const uint32_t a = byte_of(base, block + Block::kVersionMajor);
  const uint32_t b = byte_of(base, block + Block::kVersionMinor);
  guest::Frame frame(ctx, base, 112);
  const uint32_t text_major = frame.local(80), text_minor = frame.local(84);
  guest::store_u32(base, text_major, 0);
  guest::store_u32(base, text_minor, 0);
  if (!parse_text(ctx, base, entry, sub_829D50E8, text_major, text_minor)) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t t_major = word(base, text_major), t_minor = word(base, text_minor);
  const int32_t t = static_cast<int32_t>(t_major * 100 + t_minor);
  const int32_t v = static_cast<int32_t>(a * 100 + b);
  ctx.r4 = major;
  ctx.r5 = minor;
  if (v < t) {
    put_pair(ctx, base, t_major, t_minor, 1);
  } else {
    put_pair(ctx, base, a, b, 1);
  }
}

// Version-2 text version (entry r3, major r4, minor r5): both words 0
// first, then the version in the text at +64; answers 0 without the token.
PPC_FUNC_IMPL(__imp__sub_829D4FC0) {
  const uint32_t entry = r32(ctx.r3), major = r32(ctx.r4), minor = r32(ctx.r5);
  guest::store_u32(base, major, 0);
  guest::store_u32(base, minor, 0);
  ctx.r3 = parse_text(ctx, base, entry, sub_829D46D8, major, minor) ? 1 : 0;
}

// Version-2 format version: the bytes +56, +57 into r4, r5; answers 1.
PPC_FUNC_IMPL(__imp__sub_829D4738) {
  const uint32_t block = block_of(base, r32(ctx.r3));
  put_pair(ctx, base, byte_of(base, block + Block::kVersionMajor),
           byte_of(base, block + Block::kVersionMinor), 1);
}
// Version-2 third version: the bytes +58, +59 into r4, r5; answers 1.
PPC_FUNC_IMPL(__imp__sub_829D4768) {
  const uint32_t block = block_of(base, r32(ctx.r3));
  put_pair(ctx, base, byte_of(base, block + Block::kThirdMajor),
           byte_of(base, block + Block::kThirdMinor), 1);
}
// Version-1 format version: always 1.00; answers 1.
PPC_FUNC_IMPL(__imp__sub_829D5150) { put_pair(ctx, base, 1, 0, 1); }
// Version-1 third version: 0.00, and answers 0 (the layout has none).
PPC_FUNC_IMPL(__imp__sub_829D5168) { put_pair(ctx, base, 0, 0, 0); }

// ---- The player's header entry routines ---------------------------------------------

// Header packet probe of a demultiplexed payload: r3 = player, r4 = payload
// kind, r5 = payload, r6 = its size, r7 = result word. Only kind 2 is
// looked at: when the private_stream_2 start code stands 6 (or else 8) bytes
// before the payload, the block starts 12 bytes before that code and runs to
// the payload's end; a block the analysis accepts is handed to the header
// take, whose answer goes into the result word, and the probe answers 1.
// Anything else answers 0 with the result word 0.
PPC_FUNC_IMPL(__imp__sub_829D3F88) {
  const uint32_t player = r32(ctx.r3), kind = r32(ctx.r4), payload = r32(ctx.r5);
  const uint32_t size = r32(ctx.r6), result = r32(ctx.r7);
  guest::store_u32(base, result, 0);
  ctx.r3 = 0;
  if (kind != kHeaderPayloadKind) return;
  uint32_t code = payload - 6;
  if (word(base, code) != kPacketStartCode) {
    code = payload - 8;
    if (word(base, code) != kPacketStartCode) return;
  }
  const uint32_t block = code - Block::kPacketStart;
  const uint32_t length = size + (payload - block);
  ctx.r3 = block;
  ctx.r4 = length;
  sub_829D36A0(ctx, base);
  if (r32(ctx.r3) == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = player;
  ctx.r4 = block;
  ctx.r5 = length;
  sub_829D3E98(ctx, base);
  guest::store_u32(base, result, r32(ctx.r3));
  ctx.r3 = 1;
}

// Header take: r3 = player, r4 = block, r5 = its size. The player's
// header-found callback (+3372, with its user word +3376) hears of every
// block; only the first is kept: with a valid header record the take
// answers 0. Otherwise at most 2048 bytes are copied into the record, the
// values extracted, the three header words copied and the record saved to
// the save area; answers 1.
PPC_FUNC_IMPL(__imp__sub_829D3E98) {
  const uint32_t player = r32(ctx.r3), block = r32(ctx.r4), size = r32(ctx.r5);
  if (const uint32_t callback = word(base, player + MoviePlayer::kHeaderCallback); callback != 0) {
    ctx.r3 = word(base, player + MoviePlayer::kHeaderCallbackUser);
    ctx.r4 = block;
    ctx.r5 = size;
    guest::call_indirect(ctx, base, callback);
  }
  if (word(base, player + kHeaderRecord) != 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t n = size < Block::kSize ? size : Block::kSize;
  copy_bytes(ctx, base, player + kHeaderCopy, block, n);
  guest::store_u32(base, player + kHeaderCopySize, n);
  extract_record(ctx, base, player);
  ctx.r3 = player;
  sub_829D3908(ctx, base);
  ctx.r3 = 1;
}

// Header restore of the player r3: with a save slot, the 2196-byte record
// comes back from it, its values are extracted again and the three header
// words copied; answers the player, or 0 without a save slot.
PPC_FUNC_IMPL(__imp__sub_829D3F28) {
  const uint32_t player = r32(ctx.r3);
  sub_829D3718(ctx, base);
  const uint32_t slot = r32(ctx.r3);
  if (slot == 0) {
    ctx.r3 = 0;
    return;
  }
  copy_bytes(ctx, base, player + kHeaderRecord, slot, kHeaderRecordSize);
  extract_record(ctx, base, player);
  ctx.r3 = player;
}
