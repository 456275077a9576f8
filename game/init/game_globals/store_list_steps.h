// The steps of the store-list initialisers, one list per member, named by
// the member's guest address (see store_lists.h for the step kinds). Source
// cells are guest addresses of image words; kZ is the float at 0x823E9434.
#pragma once

#include <array>

#include "init/game_globals/store_lists.h"

namespace velra::game::game_globals::store_steps {

// Compile-time tables describe how blocks of guest memory get their start values, each table being
// a constexpr sequence of steps with a destination, a source cell or literal value, and optional
// repeat count and stride. Nothing is stored here: the tables are plain data for code that applies
// a list. Lists share state only through guest addresses, so a list whose source is another list's
// destination has to be applied after it, as with 0x83CAF634 and 0x83DA32F4. Within a list order
// matters where a fill is followed by stores into the same bytes. Repeated layouts come from small
// constexpr functions that turn a base address into steps.
inline constexpr uint32_t kZ = 0x823E9434;

// ---- Vector constants ----
inline constexpr StoreStep k82A09778[] = {copy16(0x82E55330, 0x8228BBB0, 9, 96, 16)};
// Two vectors and two clears over 0x82E55900 to 0x82E5594F with a hole: the first clear ends at
// 0x82E5592F and the second starts at 0x82E55938. The eight bytes from 0x82E55930 are not written
// by this list, so the two clears can't be merged into one 48-byte step without changing memory
// that is now kept.
inline constexpr StoreStep k82A0A260[] = {
    vec(0x82E55900, kZ, 0x82200B94, 0x82063DE0, kZ),
    vec(0x82E55910, 0x823ECAF0, 0x821CD7C0, 0x8228B9B0, kZ),
    zero(0x82E55920, 16),
    zero(0x82E55938, 24),
};
// Sources are listed in lane order, not address order: x comes from 0x823ECB00, y from the lower
// cell 0x823ECAF8 and z from 0x823ECB04. Sorting the arguments by address would swap x and y.
inline constexpr StoreStep k82A0A3C8[] = {vec(0x839F1D00, 0x823ECB00, 0x823ECAF8, 0x823ECB04, kZ)};
// The 48 cleared bytes end at 0x839F1D8F, so the two fill floats at 0x839F1D90 and 0x839F1D94
// follow directly and the list covers 56 bytes without a gap. The floats are read from the kZ cell
// rather than cleared, so they follow whatever that image word holds.
inline constexpr StoreStep k82A0A5F8[] = {zero(0x839F1D60, 48), word(0x839F1D90, kZ),
                                          word(0x839F1D94, kZ)};
// One vector with three sources from two separate constant areas and the fill float in w. The 16
// bytes after it, from 0x839F1D40, belong to neither this list nor the next one.
inline constexpr StoreStep k82A0A6A8[] = {vec(0x839F1D30, 0x823ECB2C, 0x821E2778, 0x823ECB30, kZ)};
// This vector ends at 0x839F1D5F, directly below the block that k82A0A5F8 clears from 0x839F1D60.
// A larger count here would run into that block.
inline constexpr StoreStep k82A0A718[] = {vec(0x839F1D50, 0x821E2DCC, 0x821E277C, 0x8219482C, kZ)};
// Four runs of five floats whose starts lie 80 bytes apart. With the default stride of 4 a run
// covers 20 bytes, for example 0x83A20370 to 0x83A20383, and the other 60 bytes before the next
// start stay as they were. One step with a count of 20 would therefore write the wrong cells.
inline constexpr StoreStep k82A0AC70[] = {word(0x83A20370, kZ, 5), word(0x83A203C0, kZ, 5),
                                          word(0x83A20410, kZ, 5), word(0x83A20460, kZ, 5)};
// First of five adjacent vectors set by three lists: this one at 0x83A70580, k82A0B0D0 at
// 0x83A70590 and 0x83A705A0, and k82A0B008 at 0x83A705B0 and 0x83A705C0. The record pool cleared
// by k82A0B190 starts right behind them at 0x83A705D0.
inline constexpr StoreStep k82A0AE58[] = {vec(0x83A70580, 0x823ECB34, 0x823ECB38, 0x823ECB3C, kZ)};
// The second vector breaks the usual pattern: its fill float sits in z and its w comes from
// 0x823ECB50. Assuming that w is the fill float would lose that value.
inline constexpr StoreStep k82A0B008[] = {
    vec(0x83A705B0, 0x823EC6F0, 0x823ECB54, 0x823ECB58, kZ),
    vec(0x83A705C0, 0x823ECB48, 0x823ECB4C, kZ, 0x823ECB50),
};
// Four adjacent vectors from three source vectors: the first and third are both copies of
// 0x822898A0, the second takes the vector above it and the fourth the one below it. The sources
// are not a simple ascending run, so one step with a count of 4 can't replace these.
inline constexpr StoreStep k82A0B868[] = {
    copy16(0x83A920A0, 0x822898A0), copy16(0x83A920B0, 0x822898B0), copy16(0x83A920C0, 0x822898A0),
    copy16(0x83A920D0, 0x82289890)};
// Each vector repeats one source cell in x, y and z, with the fill float in w. The pair occupies
// 0x83C0A7D0 to 0x83C0A7EF, part of a run of 17 adjacent vectors from 0x83C0A710 to 0x83C0A81F
// that seven lists fill between them. The counts have to stay exact, since one extra vector
// overwrites the next list's first.
inline constexpr StoreStep k82A0D270[] = {
    vec(0x83C0A7D0, 0x8228B9B0, 0x8228B9B0, 0x8228B9B0, kZ),
    vec(0x83C0A7E0, 0x82063DE0, 0x82063DE0, 0x82063DE0, kZ),
};
// Lowest vector of the 17-vector run. The following 16 bytes, at 0x83C0A720, are the first
// destination of k82A0D318.
inline constexpr StoreStep k82A0D420[] = {vec(0x83C0A710, 0x821CE80C, 0x821CB0B8, 0x821CE3C0, kZ)};
// The first two vectors have the same sources, and the third differs in x alone, which comes from
// 0x821CE350 instead of 0x823EBB40. They are three separate steps because the repeat count can
// only express equal vectors.
inline constexpr StoreStep k82A0D488[] = {
    vec(0x83C0A7A0, 0x823EBB40, 0x821CE350, 0x82200274, kZ),
    vec(0x83C0A7B0, 0x823EBB40, 0x821CE350, 0x82200274, kZ),
    vec(0x83C0A7C0, 0x821CE350, 0x821CE350, 0x82200274, kZ),
};
// The first and third vectors are equal and the middle one differs in y alone, read from
// 0x823ECBC8. A repeat count can't cover the equal pair because they are not neighbours. The three
// end at 0x83C0A79F, directly below those of k82A0D488.
inline constexpr StoreStep k82A0D678[] = {
    vec(0x83C0A770, 0x821CD7A4, 0x821CE620, 0x820BD90C, kZ),
    vec(0x83C0A780, 0x821CD7A4, 0x823ECBC8, 0x820BD90C, kZ),
    vec(0x83C0A790, 0x821CD7A4, 0x821CE620, 0x820BD90C, kZ),
};
// 40 records of (z, z, z, the float at 0x82063DE0), 16 bytes apart from an
// address that is not 16-byte aligned: word stores only.
inline constexpr StoreStep k82A0E018[] = {
    word(0x83C0E828, kZ, 40, 16), word(0x83C0E82C, kZ, 40, 16), word(0x83C0E830, kZ, 40, 16),
    word(0x83C0E834, 0x82063DE0, 40, 16)};
// The destinations are 32 bytes apart, so the 16 bytes behind each vector are not touched. The
// second and fourth vectors use the same sources. The third is the odd one: its x and z come from
// 0x823E9438 and 0x823E943C, the two words directly above the fill float, and not from kZ itself.
inline constexpr StoreStep k82A12118[] = {
    vec(0x82E2D970, kZ, 0x823EC5C0, 0x823ECBE0, kZ),
    vec(0x82E2D990, kZ, 0x823EC7A4, 0x823ECBDC, kZ),
    vec(0x82E2D9B0, 0x823E9438, 0x821CE540, 0x823E943C, kZ),
    vec(0x82E2D9D0, kZ, 0x823EC7A4, 0x823ECBDC, kZ),
};
// Two lanes carry values and two carry the fill float. The fill appears in z as well as in w here,
// unlike the vectors with three distinct components above.
inline constexpr StoreStep k82A12380[] = {vec(0x83C45030, 0x82C09C48, 0x82064468, kZ, kZ)};
// Four adjacent vectors with equal x, y and z, the last two being the same. k82A440A0 and
// k82A4A650 build this same sequence from the same cells for other addresses, but express the
// equal pair as one step with a count of 2. The resulting layout is identical: 64 bytes, w always
// the fill float.
inline constexpr StoreStep k82A14490[] = {
    vec(0x83C45610, 0x82063DE0, 0x82063DE0, 0x82063DE0, kZ),
    vec(0x83C45620, 0x821CD7A4, 0x821CD7A4, 0x821CD7A4, kZ),
    vec(0x83C45630, 0x8228BBA8, 0x8228BBA8, 0x8228BBA8, kZ),
    vec(0x83C45640, 0x8228BBA8, 0x8228BBA8, 0x8228BBA8, kZ),
};

// ---- Records and tables ----
inline constexpr uint32_t kNone = 0xFFFFFFFF;
// Seven handle records of 1,296 bytes from 0x82E1D878; the two buffers of the
// record just below them are cleared first.
inline constexpr uint32_t kHandles = 0x82E1D878, kHandleStride = 1296;
// Most fields are set across all seven records in one step, while the two 308-byte buffers at +648
// and +956 are filled record by record. The buffers adjoin: 648 + 308 = 956, and 956 + 308 = 1264,
// where the word fields resume. The field at +1276 is split, 0 for records 0 to 2 and 1 for
// records 3 to 6, and the counts 3 and 4 must add up to 7. Offsets without a step, such as +16,
// keep their contents. The first two fills are the same buffers at kHandles - 1296, for example
// 0x82E1D878 - 1296 + 648 = 0x82E1D5F0.
inline constexpr StoreStep k82A07B88[] = {
    byte_fill(0x82E1D5F0, 0, 308),
    byte_fill(0x82E1D724, 0, 308),
    literal(kHandles + 0, 0, 7, kHandleStride),
    literal(kHandles + 4, 0, 7, kHandleStride),
    literal(kHandles + 8, kNone, 7, kHandleStride),
    literal(kHandles + 12, kNone, 7, kHandleStride),
    literal(kHandles + 20, 0, 7, kHandleStride),
    literal(kHandles + 112, 0, 7, kHandleStride),
    literal(kHandles + 116, 0, 7, kHandleStride),
    literal(kHandles + 120, 0, 7, kHandleStride),
    half(kHandles + 436, 0, 7, kHandleStride),
    literal(kHandles + 504, 0, 7, kHandleStride),
    literal(kHandles + 536, 0, 7, kHandleStride),
    literal(kHandles + 540, 0, 7, kHandleStride),
    literal(kHandles + 544, 0, 7, kHandleStride),
    literal(kHandles + 548, 0, 7, kHandleStride),
    literal(kHandles + 552, 0, 7, kHandleStride),
    literal(kHandles + 556, 0, 7, kHandleStride),
    literal(kHandles + 560, 0, 7, kHandleStride),
    literal(kHandles + 600, 0, 7, kHandleStride),
    literal(kHandles + 644, 0, 7, kHandleStride),
    literal(kHandles + 1264, 0, 7, kHandleStride),
    literal(kHandles + 1268, 0, 7, kHandleStride),
    literal(kHandles + 1272, 0, 7, kHandleStride),
    literal(kHandles + 1276, 0, 3, kHandleStride),
    literal(kHandles + 3 * kHandleStride + 1276, 1, 4, kHandleStride),
    literal(kHandles + 1280, 0, 7, kHandleStride),
    byte(kHandles + 1284, 0, 7, kHandleStride),
    literal(kHandles + 1288, 6, 7, kHandleStride),
    byte_fill(kHandles + 0 * kHandleStride + 648, 0, 308),
    byte_fill(kHandles + 0 * kHandleStride + 956, 0, 308),
    byte_fill(kHandles + 1 * kHandleStride + 648, 0, 308),
    byte_fill(kHandles + 1 * kHandleStride + 956, 0, 308),
    byte_fill(kHandles + 2 * kHandleStride + 648, 0, 308),
    byte_fill(kHandles + 2 * kHandleStride + 956, 0, 308),
    byte_fill(kHandles + 3 * kHandleStride + 648, 0, 308),
    byte_fill(kHandles + 3 * kHandleStride + 956, 0, 308),
    byte_fill(kHandles + 4 * kHandleStride + 648, 0, 308),
    byte_fill(kHandles + 4 * kHandleStride + 956, 0, 308),
    byte_fill(kHandles + 5 * kHandleStride + 648, 0, 308),
    byte_fill(kHandles + 5 * kHandleStride + 956, 0, 308),
    byte_fill(kHandles + 6 * kHandleStride + 648, 0, 308),
    byte_fill(kHandles + 6 * kHandleStride + 956, 0, 308),
};
// The length is in bytes, not words: 240 bytes run from 0x839BC000 to 0x839BC0EF.
inline constexpr StoreStep k82A08CC0[] = {zero(0x839BC000, 240)};
// Pool of 32 records of 144 bytes and the table of 32 words behind it.
inline constexpr StoreStep k82A0B190[] = {
    byte(0x83A705D0 + 128, 0, 32, 144),        byte(0x83A705D0 + 129, 0, 32, 144),
    literal(0x83A705D0 + 132, kNone, 32, 144), literal(0x83A705D0 + 136, 0, 32, 144),
    literal(0x83A705D0 + 140, 0, 32, 144),     literal(0x83A705D0, 0, 32, 144),
    literal(0x83A717D0, kNone, 32, 4),
};
// Four entries 416 bytes apart, of which just the word at +0 and the byte at +4 are cleared. The
// other bytes of an entry, including +5 to +7, keep their values. The last entry starts at
// 0x83A93220 + 3 * 416 = 0x83A93700.
inline constexpr StoreStep k82A0CC78[] = {literal(0x83A93220, 0, 4, 416),
                                          byte(0x83A93224, 0, 4, 416)};
// Same two-field reset as k82A0CC78 but with a 528-byte stride, so the fourth entry is at
// 0x83A92350 + 3 * 528 = 0x83A92980. The stride has to be equal in both steps, or the byte would
// land in the wrong place from the second entry on.
inline constexpr StoreStep k82A0CCA8[] = {literal(0x83A92350, 0, 4, 528),
                                          byte(0x83A92354, 0, 4, 528)};
// The third argument is a byte length: 0x260 is 608 bytes, ending at 0x83C136C7.
inline constexpr StoreStep k82A0F728[] = {platform_fill(0x83C13468, 0, 0x260)};
// Four asynchronous-operation records of 96 bytes.
inline constexpr StoreStep k82A0F9A8[] = {
    literal(0x83C14708 + 28, 0, 4, 96),        literal(0x83C14708 + 32, 0, 4, 96),
    literal(0x83C14708 + 36, kNone, 4, 96),    literal(0x83C14708 + 40, 0, 4, 96),
    literal(0x83C14708 + 44, kNone, 4, 96),    literal(0x83C14708 + 48, 0, 4, 96),
    half(0x83C14708 + 52, 0, 4, 96),           platform_fill(0x83C14708 + 0 * 96, 0, 28),
    platform_fill(0x83C14708 + 1 * 96, 0, 28), platform_fill(0x83C14708 + 2 * 96, 0, 28),
    platform_fill(0x83C14708 + 3 * 96, 0, 28),
};
// The start address is a multiple of 8 but not of 16, so this block could not be described as four
// aligned vectors. The 64 bytes end at 0x82E28277.
inline constexpr StoreStep k82A0FC10[] = {zero(0x82E28238, 64)};
// Keyboard bindings of the online text entry: 8 zero bytes, then eight
// 16-byte entries (handler, key code, key flags, halfword +8, word +12).
inline constexpr uint32_t kBindings = 0x82E6EF28;
// The first three handlers have two entries each and the last two have one each. Where the
// halfword at +8 is zero, a single 8-byte clear covers +8 to +15. Where it is nonzero, the
// halfword and the word at +12 are written separately, and the two bytes between them, such as
// kBindings + 0x1A and + 0x1B, are left alone. Eight entries of 16 bytes end at kBindings + 0x7F.
// A new entry must also respect whatever lies behind that address.
inline constexpr StoreStep k82A0FDF8[] = {
    zero(0x82E6EF20, 8),
    literal(kBindings + 0x00, 0x82556AE0),
    half(kBindings + 0x04, 0x0008),
    half(kBindings + 0x06, 0x0001),
    zero(kBindings + 0x08, 8),
    literal(kBindings + 0x10, 0x82556AE0),
    half(kBindings + 0x14, 0x0048),
    half(kBindings + 0x16, 0x0011),
    half(kBindings + 0x18, 0x0020),
    literal(kBindings + 0x1C, 0),
    literal(kBindings + 0x20, 0x82556B20),
    half(kBindings + 0x24, 0x002E),
    half(kBindings + 0x26, 0x0001),
    zero(kBindings + 0x28, 8),
    literal(kBindings + 0x30, 0x82556B20),
    half(kBindings + 0x34, 0x0047),
    half(kBindings + 0x36, 0x0011),
    half(kBindings + 0x38, 0x0020),
    literal(kBindings + 0x3C, 0),
    literal(kBindings + 0x40, 0x82556B58),
    half(kBindings + 0x44, 0x000D),
    half(kBindings + 0x46, 0x0001),
    zero(kBindings + 0x48, 8),
    literal(kBindings + 0x50, 0x82556B58),
    half(kBindings + 0x54, 0x004D),
    half(kBindings + 0x56, 0x0011),
    half(kBindings + 0x58, 0x0020),
    literal(kBindings + 0x5C, 0),
    literal(kBindings + 0x60, 0x82556BA0),
    half(kBindings + 0x64, 0x0073),
    half(kBindings + 0x66, 0x0001),
    half(kBindings + 0x68, 0x0038),
    literal(kBindings + 0x6C, 0),
    literal(kBindings + 0x70, 0x82556BC0),
    half(kBindings + 0x74, 0x0074),
    half(kBindings + 0x76, 0x0001),
    half(kBindings + 0x78, 0x0038),
    literal(kBindings + 0x7C, 0),
};
// The upper word is written before the lower one. The two cells do not overlap, so the final
// contents are the same in either order.
inline constexpr StoreStep k82A10120[] = {literal(0x82E28E50, 0), literal(0x82E28E4C, 16)};
// A word at +0, a 16-byte block copied to +0x28, and behind the block a word holding 4, which is
// the block's size in words (16 / 4). Changing the copied length therefore means changing that
// number and its address too.
inline constexpr StoreStep k82A102F0[] = {literal(0x82E29838, 0x823BDFF0),
                                          platform_copy(0x82E29860, 0x821E3720, 16),
                                          literal(0x82E29870, 4)};
// The same layout as k82A102F0 with a block twice as long: the copy goes to 0x82E299E0 + 0x28 =
// 0x82E29A08, and the word behind it holds 32 / 4 = 8. Its source starts at 0x821E3730, exactly
// where the other list's 16-byte source ends.
inline constexpr StoreStep k82A10348[] = {literal(0x82E299E0, 0x823BE430),
                                          platform_copy(0x82E29A08, 0x821E3730, 32),
                                          literal(0x82E29A28, 8)};
// The two clears are separated by one word: the first ends at 0x82E2DD7F and the second begins at
// 0x82E2DD84, so the word at 0x82E2DD80 is kept. So are the bytes from 0x82E2DD94 to 0x82E2DDC7.
// The five words at the end are consecutive, two of them all ones and the others zero.
inline constexpr StoreStep k82A12D88[] = {zero(0x82E2DD60, 32),       zero(0x82E2DD84, 16),
                                          literal(0x82E2DDC8, 0),     literal(0x82E2DDCC, 0),
                                          literal(0x82E2DDD0, kNone), literal(0x82E2DDD4, kNone),
                                          literal(0x82E2DDD8, 0)};

// ---- Mesh deformation vectors and user-interface tables ----
inline constexpr StoreStep k82A0D168[] = {
    vec(0x83C0A7F0, 0x821CD7CC, 0x823EBF10, 0x823EBF10, kZ),
    vec(0x83C0A800, 0x82064494, 0x823EBF10, 0x823EBF10, kZ),
    vec(0x83C0A810, kZ, 0x8228BBA8, 0x82063DE0, kZ),
};
// Two vectors with equal x, y and z that sit between k82A0D420 and k82A0D580 in the run from
// 0x83C0A710.
inline constexpr StoreStep k82A0D318[] = {
    vec(0x83C0A720, 0x821CE80C, 0x821CE80C, 0x821CE80C, kZ),
    vec(0x83C0A730, 0x8228A5C0, 0x8228A5C0, 0x8228A5C0, kZ),
};
// A count of 3 with the default vector spacing of 16 bytes gives equal vectors at 0x83C0A740,
// 0x83C0A750 and 0x83C0A760. The next address, 0x83C0A770, belongs to k82A0D678.
inline constexpr StoreStep k82A0D580[] = {
    vec(0x83C0A740, 0x821CD79C, 0x823EC49C, 0x821CD6D0, kZ, 3)};
// Record k of the 24-byte table takes source word s(k) of the word table.
inline constexpr uint32_t kRecordWords = 0x82C292E4;
// The mapping is mostly straight but not entirely: records 0 to 8 take words 0 to 8, records 9 to
// 11 all take word 1 again, and records 12 to 14 take words 9 to 11. For example, record 12 at
// 0x82E559A0 + 288 = 0x82E55AC0 reads 0x82C292E4 + 36 = 0x82C29308. A plain count with two strides
// would give the wrong source from record 9 on. One word of each 24-byte record is written and the
// other 20 bytes are kept.
inline constexpr StoreStep k82A0DC20[] = {
    word(0x82E559A0 + 24 * 0, kRecordWords + 4 * 0),
    word(0x82E559A0 + 24 * 1, kRecordWords + 4 * 1),
    word(0x82E559A0 + 24 * 2, kRecordWords + 4 * 2),
    word(0x82E559A0 + 24 * 3, kRecordWords + 4 * 3),
    word(0x82E559A0 + 24 * 4, kRecordWords + 4 * 4),
    word(0x82E559A0 + 24 * 5, kRecordWords + 4 * 5),
    word(0x82E559A0 + 24 * 6, kRecordWords + 4 * 6),
    word(0x82E559A0 + 24 * 7, kRecordWords + 4 * 7),
    word(0x82E559A0 + 24 * 8, kRecordWords + 4 * 8),
    word(0x82E559A0 + 24 * 9, kRecordWords + 4 * 1),
    word(0x82E559A0 + 24 * 10, kRecordWords + 4 * 1),
    word(0x82E559A0 + 24 * 11, kRecordWords + 4 * 1),
    word(0x82E559A0 + 24 * 12, kRecordWords + 4 * 9),
    word(0x82E559A0 + 24 * 13, kRecordWords + 4 * 10),
    word(0x82E559A0 + 24 * 14, kRecordWords + 4 * 11),
};
// Eighteen vectors with the fill float in x, y and z and another constant in w, covering 288 bytes
// up to 0x83C0EE4F. They continue directly behind the 40 vectors of k82A0E060.
inline constexpr StoreStep k82A0DFD0[] = {vec(0x83C0ED30, kZ, kZ, kZ, 0x82063DE0, 18)};
// The same value pattern as the 40 records of k82A0E018, but this start address is 16-byte
// aligned, so one vector step does the work of four word steps. Forty vectors take 640 bytes:
// 0x83C0EAB0 + 0x280 = 0x83C0ED30, which is where k82A0DFD0 begins.
inline constexpr StoreStep k82A0E060[] = {vec(0x83C0EAB0, kZ, kZ, kZ, 0x82063DE0, 40)};
// The 2D layout table: the working area of record 0, records 1 to 6 whole.
inline constexpr uint32_t kLayout = 0x82E25268;
// Each 56-byte record has three head words, a word of all ones at +12, fill floats at +16 and +20,
// and a 32-byte area from +24. The heads differ and are written one by one. The fields at +12 to
// +20 are equal and are swept with a count of 6, starting at kLayout + 56 so that record 0 is
// skipped. Record 0 keeps its first 24 bytes. For example, record 3 starts at kLayout + 168 =
// 0x82E25310 and gets 9, 0x822008E8 and 2.
inline constexpr StoreStep k82A0E478[] = {
    zero(kLayout + 24, 32),
    literal(kLayout + 56 * 1, 3),
    literal(kLayout + 56 * 1 + 4, 0x822008A0),
    literal(kLayout + 56 * 1 + 8, 3),
    literal(kLayout + 56 * 2, 3),
    literal(kLayout + 56 * 2 + 4, 0x82200834),
    literal(kLayout + 56 * 2 + 8, 3),
    literal(kLayout + 56 * 3, 9),
    literal(kLayout + 56 * 3 + 4, 0x822008E8),
    literal(kLayout + 56 * 3 + 8, 2),
    literal(kLayout + 56 * 4, 3),
    literal(kLayout + 56 * 4 + 4, 0x822008C4),
    literal(kLayout + 56 * 4 + 8, 1),
    literal(kLayout + 56 * 5, 3),
    literal(kLayout + 56 * 5 + 4, 0x822008DC),
    literal(kLayout + 56 * 5 + 8, 1),
    literal(kLayout + 56 * 6, 3),
    literal(kLayout + 56 * 6 + 4, 0x822008D0),
    literal(kLayout + 56 * 6 + 8, 1),
    literal(kLayout + 56 + 12, kNone, 6, 56),
    word(kLayout + 56 + 16, kZ, 6, 56),
    word(kLayout + 56 + 20, kZ, 6, 56),
    zero(kLayout + 56 * 1 + 24, 32),
    zero(kLayout + 56 * 2 + 24, 32),
    zero(kLayout + 56 * 3 + 24, 32),
    zero(kLayout + 56 * 4 + 24, 32),
    zero(kLayout + 56 * 5 + 24, 32),
    zero(kLayout + 56 * 6 + 24, 32),
};
// Five groups 1,416 bytes apart, each with 50 elements of 24 bytes to be constructed by the
// routine at 0x824EFF20. The elements take 1,200 bytes, so the last 216 bytes of a group are
// outside these steps. That is why the groups can't be merged into one run of 250 elements.
inline constexpr StoreStep k82A0E810[] = {
    construct_each(0x83C0F0A8 + 1416 * 0, 24, 50, 0x824EFF20),
    construct_each(0x83C0F0A8 + 1416 * 1, 24, 50, 0x824EFF20),
    construct_each(0x83C0F0A8 + 1416 * 2, 24, 50, 0x824EFF20),
    construct_each(0x83C0F0A8 + 1416 * 3, 24, 50, 0x824EFF20),
    construct_each(0x83C0F0A8 + 1416 * 4, 24, 50, 0x824EFF20),
};

// ---- Vector constant globals ----
inline constexpr StoreStep k82A08320[] = {zero(0x82E20360 + 96, 16), zero(0x82E20360 + 80, 16),
                                          zero(0x82E20360 + 16, 16), zero(0x82E20360, 16)};
// A single 16-byte copy. With no count given, one vector is moved.
inline constexpr StoreStep k82A09818[] = {copy16(0x82E557B0, 0x8228BBF0)};
// The stores jump between offsets +32, +52, +16, +48 and 0 but never overlap, so the result is
// simply 48 zero bytes followed by two fill floats. k82A0A5F8 produces the same 56-byte layout
// with one clear and two word steps.
inline constexpr StoreStep k82A0A118[] = {zero(0x839F1BF0 + 32, 16), word(0x839F1BF0 + 52, kZ),
                                          zero(0x839F1BF0 + 16, 16), word(0x839F1BF0 + 48, kZ),
                                          zero(0x839F1BF0, 16)};
// The same five stores as k82A0A118 for a second object 160 bytes higher. A change to the layout
// has to be made in both lists.
inline constexpr StoreStep k82A0A220[] = {zero(0x839F1C90 + 32, 16), word(0x839F1C90 + 52, kZ),
                                          zero(0x839F1C90 + 16, 16), word(0x839F1C90 + 48, kZ),
                                          zero(0x839F1C90, 16)};
// Clears one vector. It lies 48 bytes below the vectors that k82A0A260 sets from 0x82E55900, so
// the two lists don't touch each other.
inline constexpr StoreStep k82A0A340[] = {zero(0x82E558D0, 16)};
// Uses the same four offsets as k82A08320 for another object. The cleared parts are +0 to +31 and
// +80 to +111, and the 48 bytes from +32 to +79 are deliberately absent from the list, so a single
// 112-byte clear would destroy values that are now kept.
inline constexpr StoreStep k82A0DBE0[] = {zero(0x82E23320 + 96, 16), zero(0x82E23320 + 80, 16),
                                          zero(0x82E23320 + 16, 16), zero(0x82E23320, 16)};

// ---- Operation record, pending ids and copied words ----
inline constexpr StoreStep k82A08018[] = {
    byte_fill(0x82E1FE74, 0, 308), byte_fill(0x82E1FFA8, 0, 308), byte_fill(0x82E200DC, 0, 308)};
// The count is in words: eight words are 32 bytes, from 0x839BB5D0 to 0x839BB5EF.
inline constexpr StoreStep k82A082E8[] = {literal(0x839BB5D0, 0, 8)};
// Nine packed source words are spread over 8-byte slots, so the source advances by 4 while the
// destination advances by 8. The last one reads 0x82D7A104 + 32 = 0x82D7A124 and writes 0x82E551F8
// + 64 = 0x82E55238. The second word of each slot is not written.
inline constexpr StoreStep k82A08B40[] = {
    word(0x82E551F8 + 8 * 0, 0x82D7A104 + 4 * 0), word(0x82E551F8 + 8 * 1, 0x82D7A104 + 4 * 1),
    word(0x82E551F8 + 8 * 2, 0x82D7A104 + 4 * 2), word(0x82E551F8 + 8 * 3, 0x82D7A104 + 4 * 3),
    word(0x82E551F8 + 8 * 4, 0x82D7A104 + 4 * 4), word(0x82E551F8 + 8 * 5, 0x82D7A104 + 4 * 5),
    word(0x82E551F8 + 8 * 6, 0x82D7A104 + 4 * 6), word(0x82E551F8 + 8 * 7, 0x82D7A104 + 4 * 7),
    word(0x82E551F8 + 8 * 8, 0x82D7A104 + 4 * 8)};

// ---- Casino state records ----
inline constexpr StoreStep k82A0AC28[] = {literal(0x82E2256C, 4, 9), literal(0x82E22590, 0, 9),
                                          literal(0x82E22558, 0, 4)};
// Parallel arrays of eight entries mixed with single cells. Eight words of 1 end at 0x83AB386F,
// eight bytes of 0xFF follow to 0x83AB3877, and one more 0xFF byte stands alone at 0x83AB3878. The
// three bytes behind it are skipped, and the next word array starts at 0x83AB387C and ends at
// 0x83AB389B. The last step then clears the single word between that array and the byte array at
// 0x83AB38A0. Raising the count of eight means moving each array that follows.
inline constexpr StoreStep k82A0CE50[] = {literal(0x83AB3850, 1, 8), byte(0x83AB3870, 0xFF, 8),
                                          byte(0x83AB3878, 0xFF),    literal(0x83AB387C, 0, 8),
                                          byte(0x83AB38A0, 0, 8),    literal(0x83AB389C, 0)};

// ---- Assembled and copied vectors, float copies ----
inline constexpr StoreStep k82A0A820[] = {
    copy16(0x839F1DB0, 0x8228B990), copy16(0x839F1DC0, 0x8228B990), copy16(0x839F1DD0, 0x8228B980),
    copy16(0x839F1DE0, 0x8228B970), copy16(0x839F1DF0, 0x8228B970), copy16(0x839F1E00, 0x8228B980)};
// Six adjacent vectors from three source vectors in the pattern high, high, middle, low, low,
// middle. k82A0A820 has the same pattern with sources 0x80 higher. The first destination,
// 0x839F2250, lies directly behind the 150 floats that k82A0A958 fills.
inline constexpr StoreStep k82A0A900[] = {
    copy16(0x839F2250, 0x8228B910), copy16(0x839F2260, 0x8228B910), copy16(0x839F2270, 0x8228B900),
    copy16(0x839F2280, 0x8228B8F0), copy16(0x839F2290, 0x8228B8F0), copy16(0x839F22A0, 0x8228B900)};
// Fills the gap between the vectors of k82A0AE58 and k82A0B008. The second vector carries its
// values in the outer lanes, x and w, and the fill float in y and z, so w is not the fill here.
inline constexpr StoreStep k82A0B0D0[] = {vec(0x83A70590, 0x823ECB64, 0x823ECB68, 0x823ECB6C, kZ),
                                          vec(0x83A705A0, 0x823ECB5C, kZ, kZ, 0x823ECB60)};
// Copies a word from the neighbouring cell four bytes higher. Since the value is taken from memory
// and not spelled out here, anything that sets 0x83A76598 has to do so before this list is
// applied, or the older contents are copied.
inline constexpr StoreStep k82A0B518[] = {word(0x83A76594, 0x83A76598)};
// The same source pattern as k82A0B868, with the sources 0x50 lower: one vector, the one above it,
// the first again, then the one below it.
inline constexpr StoreStep k82A0CAF0[] = {
    copy16(0x83A96320, 0x82289850), copy16(0x83A96330, 0x82289860), copy16(0x83A96340, 0x82289850),
    copy16(0x83A96350, 0x82289840)};
// The source lies 96 bytes below the destination in the same data area, so the result depends on
// what that cell holds when the step is applied.
inline constexpr StoreStep k82A10F00[] = {word(0x83C43594, 0x83C43534)};
// Like k82A10F00 this takes its value from a nearby cell, here 36 bytes above the destination. The
// two lists use four different cells, so neither depends on the other.
inline constexpr StoreStep k82A11298[] = {word(0x83C43524, 0x83C43548)};

// ---- Presentation object records and float arrays ----
inline constexpr StoreStep k82A0A958[] = {word(0x839F1FF8, kZ, 150)};
// Five runs of five floats at 80-byte distances, the same shape as the four runs of k82A0AC70. The
// last run ends at 0x839F1F93, and the 60 bytes behind each run's 20 bytes are not written.
inline constexpr StoreStep k82A0A998[] = {word(0x839F1E40, kZ, 5), word(0x839F1E90, kZ, 5),
                                          word(0x839F1EE0, kZ, 5), word(0x839F1F30, kZ, 5),
                                          word(0x839F1F80, kZ, 5)};
// Twenty 12-byte entries, each with a zero word at +0 and a zero byte at +4. The remaining seven
// bytes of an entry are kept. The table ends at 0x83A95D80 + 240 = 0x83A95E70, where the 100
// floats of k82A0CD50 begin.
inline constexpr StoreStep k82A0CB38[] = {literal(0x83A95D80, 0, 20, 12),
                                          byte(0x83A95D84, 0, 20, 12)};
// Four records of 176 bytes: a zero word, a zero byte at +4, then from +16 five elements of 32
// bytes constructed by the routine at 0x82461348. The elements fill the record exactly, since 16 +
// 5 * 32 = 176. Each record's two head fields are cleared before its elements are constructed, and
// that order is kept record by record. Bytes +5 to +15 are not written. The fourth record ends at
// 0x83A93220, the first address of k82A0CC78.
inline constexpr StoreStep k82A0CB68[] = {
    literal(0x83A92F60 + 176 * 0, 0),
    byte(0x83A92F64 + 176 * 0, 0),
    construct_each(0x83A92F70 + 176 * 0, 32, 5, 0x82461348),
    literal(0x83A92F60 + 176 * 1, 0),
    byte(0x83A92F64 + 176 * 1, 0),
    construct_each(0x83A92F70 + 176 * 1, 32, 5, 0x82461348),
    literal(0x83A92F60 + 176 * 2, 0),
    byte(0x83A92F64 + 176 * 2, 0),
    construct_each(0x83A92F70 + 176 * 2, 32, 5, 0x82461348),
    literal(0x83A92F60 + 176 * 3, 0),
    byte(0x83A92F64 + 176 * 3, 0),
    construct_each(0x83A92F70 + 176 * 3, 32, 5, 0x82461348),
};
// Same field offsets, count and stride as k82A0CC78, for another table. Four entries of 416 bytes
// end at 0x83A93910 + 1664 = 0x83A93F90, which is where the table of k82A0CC48 starts.
inline constexpr StoreStep k82A0CBC0[] = {literal(0x83A93910, 0, 4, 416),
                                          byte(0x83A93914, 0, 4, 416)};
// The same word and byte reset with a stride of 156 bytes. 156 is a multiple of 4, so the words
// stay aligned, but not of 16, so these entries can't be assumed to hold aligned vectors at fixed
// offsets.
inline constexpr StoreStep k82A0CC48[] = {literal(0x83A93F90, 0, 4, 156),
                                          byte(0x83A93F94, 0, 4, 156)};
// Twenty-five floats are 100 bytes, from 0x83A938A8 to 0x83A9390B. One word is left between them
// and the table at 0x83A93910, so a count of 26 would still fit while 27 would overwrite its first
// word.
inline constexpr StoreStep k82A0CCD8[] = {word(0x83A938A8, kZ, 25)};
// One hundred floats are 400 bytes and end at 0x83A95FFF. The count is in floats, although the
// table in front of it, set by k82A0CB38, counts 12-byte entries.
inline constexpr StoreStep k82A0CD50[] = {word(0x83A95E70, kZ, 100)};
// Four runs of five floats 80 bytes apart, as in k82A0AC70. The last one ends at 0x83A95D63, below
// the table at 0x83A95D80.
inline constexpr StoreStep k82A0CD90[] = {word(0x83A95C60, kZ, 5), word(0x83A95CB0, kZ, 5),
                                          word(0x83A95D00, kZ, 5), word(0x83A95D50, kZ, 5)};

// ---- Keyed vector records ----
// A table of 22 keyed 96-byte records: the vector tail of record 0, then
// records 1 to 21 (id, nine floats, kind, vector).
inline constexpr uint32_t kKeyed = 0x82E6F710;
// A record has its id at +0, nine floats at +0x10 to +0x33, the kind at +0x40 and a vector at
// +0x50; the bytes between these fields are kept. In each record written here, kind 2 goes with a
// vector of the fill float and source 0 for y and z, while kind 3 goes with three image floats.
// The floats at +0x18 and +0x1C are always the fill. Ids are unique but unsorted, so a record
// can't be found by computing from its id. Records 4, 5, 6 and 8 differ in the id alone, as do 17
// and 18. Record 4 starts at kKeyed + 384 = 0x82E6F890.
inline constexpr StoreStep k82A12480[] = {
    literal(kKeyed + 0x54, 0),
    literal(kKeyed + 0x58, 0),
    literal(kKeyed + 0x5C, 0),
    // record 1
    literal(kKeyed + 96 * 1, 243),
    word(kKeyed + 96 * 1 + 0x10, 0x823ECC84),
    word(kKeyed + 96 * 1 + 0x14, 0x823ECC80),
    word(kKeyed + 96 * 1 + 0x18, kZ),
    word(kKeyed + 96 * 1 + 0x1C, kZ),
    word(kKeyed + 96 * 1 + 0x20, 0x821CE424),
    word(kKeyed + 96 * 1 + 0x24, 0x823ECC88),
    word(kKeyed + 96 * 1 + 0x28, 0x822895F4),
    word(kKeyed + 96 * 1 + 0x2C, 0x821CE7D4),
    word(kKeyed + 96 * 1 + 0x30, 0x821CD6D4),
    literal(kKeyed + 96 * 1 + 0x40, 2),
    word(kKeyed + 96 * 1 + 0x50, 0x823E9434),
    word(kKeyed + 96 * 1 + 0x54, 0),
    word(kKeyed + 96 * 1 + 0x58, 0),
    literal(kKeyed + 96 * 1 + 0x5C, 0),
    // record 2
    literal(kKeyed + 96 * 2, 246),
    word(kKeyed + 96 * 2 + 0x10, 0x823ECC7C),
    word(kKeyed + 96 * 2 + 0x14, 0x823ECC78),
    word(kKeyed + 96 * 2 + 0x18, kZ),
    word(kKeyed + 96 * 2 + 0x1C, kZ),
    word(kKeyed + 96 * 2 + 0x20, 0x823ECC74),
    word(kKeyed + 96 * 2 + 0x24, 0x823ECC70),
    word(kKeyed + 96 * 2 + 0x28, 0x822895F4),
    word(kKeyed + 96 * 2 + 0x2C, 0x823ECC6C),
    word(kKeyed + 96 * 2 + 0x30, 0x821CD7C4),
    literal(kKeyed + 96 * 2 + 0x40, 2),
    word(kKeyed + 96 * 2 + 0x50, 0x823E9434),
    word(kKeyed + 96 * 2 + 0x54, 0),
    word(kKeyed + 96 * 2 + 0x58, 0),
    literal(kKeyed + 96 * 2 + 0x5C, 0),
    // record 3
    literal(kKeyed + 96 * 3, 127),
    word(kKeyed + 96 * 3 + 0x10, 0x823ECC68),
    word(kKeyed + 96 * 3 + 0x14, 0x823ECC64),
    word(kKeyed + 96 * 3 + 0x18, kZ),
    word(kKeyed + 96 * 3 + 0x1C, kZ),
    word(kKeyed + 96 * 3 + 0x20, 0x823ECC60),
    word(kKeyed + 96 * 3 + 0x24, 0x823ECC88),
    word(kKeyed + 96 * 3 + 0x28, 0x823ECC5C),
    word(kKeyed + 96 * 3 + 0x2C, 0x823ECC58),
    word(kKeyed + 96 * 3 + 0x30, 0x821CD694),
    literal(kKeyed + 96 * 3 + 0x40, 2),
    word(kKeyed + 96 * 3 + 0x50, 0x823E9434),
    word(kKeyed + 96 * 3 + 0x54, 0),
    word(kKeyed + 96 * 3 + 0x58, 0),
    literal(kKeyed + 96 * 3 + 0x5C, 0),
    // record 4
    literal(kKeyed + 96 * 4, 45),
    word(kKeyed + 96 * 4 + 0x10, 0x823ECC54),
    word(kKeyed + 96 * 4 + 0x14, 0x823ECC50),
    word(kKeyed + 96 * 4 + 0x18, kZ),
    word(kKeyed + 96 * 4 + 0x1C, kZ),
    word(kKeyed + 96 * 4 + 0x20, 0x823ECC4C),
    word(kKeyed + 96 * 4 + 0x24, 0x823ECC48),
    word(kKeyed + 96 * 4 + 0x28, 0x822895F4),
    word(kKeyed + 96 * 4 + 0x2C, 0x823ECC44),
    word(kKeyed + 96 * 4 + 0x30, 0x8219AA40),
    literal(kKeyed + 96 * 4 + 0x40, 3),
    word(kKeyed + 96 * 4 + 0x50, 0x821CE358),
    word(kKeyed + 96 * 4 + 0x54, 0x821CE5A0),
    word(kKeyed + 96 * 4 + 0x58, 0x823ECC40),
    literal(kKeyed + 96 * 4 + 0x5C, 0),
    // record 5
    literal(kKeyed + 96 * 5, 69),
    word(kKeyed + 96 * 5 + 0x10, 0x823ECC54),
    word(kKeyed + 96 * 5 + 0x14, 0x823ECC50),
    word(kKeyed + 96 * 5 + 0x18, kZ),
    word(kKeyed + 96 * 5 + 0x1C, kZ),
    word(kKeyed + 96 * 5 + 0x20, 0x823ECC4C),
    word(kKeyed + 96 * 5 + 0x24, 0x823ECC48),
    word(kKeyed + 96 * 5 + 0x28, 0x822895F4),
    word(kKeyed + 96 * 5 + 0x2C, 0x823ECC44),
    word(kKeyed + 96 * 5 + 0x30, 0x8219AA40),
    literal(kKeyed + 96 * 5 + 0x40, 3),
    word(kKeyed + 96 * 5 + 0x50, 0x821CE358),
    word(kKeyed + 96 * 5 + 0x54, 0x821CE5A0),
    word(kKeyed + 96 * 5 + 0x58, 0x823ECC40),
    literal(kKeyed + 96 * 5 + 0x5C, 0),
    // record 6
    literal(kKeyed + 96 * 6, 88),
    word(kKeyed + 96 * 6 + 0x10, 0x823ECC54),
    word(kKeyed + 96 * 6 + 0x14, 0x823ECC50),
    word(kKeyed + 96 * 6 + 0x18, kZ),
    word(kKeyed + 96 * 6 + 0x1C, kZ),
    word(kKeyed + 96 * 6 + 0x20, 0x823ECC4C),
    word(kKeyed + 96 * 6 + 0x24, 0x823ECC48),
    word(kKeyed + 96 * 6 + 0x28, 0x822895F4),
    word(kKeyed + 96 * 6 + 0x2C, 0x823ECC44),
    word(kKeyed + 96 * 6 + 0x30, 0x8219AA40),
    literal(kKeyed + 96 * 6 + 0x40, 3),
    word(kKeyed + 96 * 6 + 0x50, 0x821CE358),
    word(kKeyed + 96 * 6 + 0x54, 0x821CE5A0),
    word(kKeyed + 96 * 6 + 0x58, 0x823ECC40),
    literal(kKeyed + 96 * 6 + 0x5C, 0),
    // record 7
    literal(kKeyed + 96 * 7, 128),
    word(kKeyed + 96 * 7 + 0x10, 0x823ECC54),
    word(kKeyed + 96 * 7 + 0x14, 0x823ECC50),
    word(kKeyed + 96 * 7 + 0x18, kZ),
    word(kKeyed + 96 * 7 + 0x1C, kZ),
    word(kKeyed + 96 * 7 + 0x20, 0x821E2CE0),
    word(kKeyed + 96 * 7 + 0x24, 0x823ECC3C),
    word(kKeyed + 96 * 7 + 0x28, 0x823ECC38),
    word(kKeyed + 96 * 7 + 0x2C, 0x821CE4CC),
    word(kKeyed + 96 * 7 + 0x30, 0x8219AA40),
    literal(kKeyed + 96 * 7 + 0x40, 3),
    word(kKeyed + 96 * 7 + 0x50, 0x821CE358),
    word(kKeyed + 96 * 7 + 0x54, 0x821CE5A0),
    word(kKeyed + 96 * 7 + 0x58, 0x823ECC40),
    literal(kKeyed + 96 * 7 + 0x5C, 0),
    // record 8
    literal(kKeyed + 96 * 8, 225),
    word(kKeyed + 96 * 8 + 0x10, 0x823ECC54),
    word(kKeyed + 96 * 8 + 0x14, 0x823ECC50),
    word(kKeyed + 96 * 8 + 0x18, kZ),
    word(kKeyed + 96 * 8 + 0x1C, kZ),
    word(kKeyed + 96 * 8 + 0x20, 0x823ECC4C),
    word(kKeyed + 96 * 8 + 0x24, 0x823ECC48),
    word(kKeyed + 96 * 8 + 0x28, 0x822895F4),
    word(kKeyed + 96 * 8 + 0x2C, 0x823ECC44),
    word(kKeyed + 96 * 8 + 0x30, 0x8219AA40),
    literal(kKeyed + 96 * 8 + 0x40, 3),
    word(kKeyed + 96 * 8 + 0x50, 0x821CE358),
    word(kKeyed + 96 * 8 + 0x54, 0x821CE5A0),
    word(kKeyed + 96 * 8 + 0x58, 0x823ECC40),
    literal(kKeyed + 96 * 8 + 0x5C, 0),
    // record 9
    literal(kKeyed + 96 * 9, 46),
    word(kKeyed + 96 * 9 + 0x10, 0x823ECC34),
    word(kKeyed + 96 * 9 + 0x14, 0x823ECC30),
    word(kKeyed + 96 * 9 + 0x18, kZ),
    word(kKeyed + 96 * 9 + 0x1C, kZ),
    word(kKeyed + 96 * 9 + 0x20, 0x821E2CE0),
    word(kKeyed + 96 * 9 + 0x24, 0x823ECC3C),
    word(kKeyed + 96 * 9 + 0x28, 0x823ECC38),
    word(kKeyed + 96 * 9 + 0x2C, 0x821CE4CC),
    word(kKeyed + 96 * 9 + 0x30, 0x821CE03C),
    literal(kKeyed + 96 * 9 + 0x40, 3),
    word(kKeyed + 96 * 9 + 0x50, 0x821CE358),
    word(kKeyed + 96 * 9 + 0x54, 0x821CE5A0),
    word(kKeyed + 96 * 9 + 0x58, 0x823ECC40),
    literal(kKeyed + 96 * 9 + 0x5C, 0),
    // record 10
    literal(kKeyed + 96 * 10, 99),
    word(kKeyed + 96 * 10 + 0x10, 0x823ECC2C),
    word(kKeyed + 96 * 10 + 0x14, 0x823ECC28),
    word(kKeyed + 96 * 10 + 0x18, kZ),
    word(kKeyed + 96 * 10 + 0x1C, kZ),
    word(kKeyed + 96 * 10 + 0x20, 0x821CD504),
    word(kKeyed + 96 * 10 + 0x24, 0x82E71AF0),
    word(kKeyed + 96 * 10 + 0x28, 0x822895F4),
    word(kKeyed + 96 * 10 + 0x2C, 0x821CE35C),
    word(kKeyed + 96 * 10 + 0x30, 0x821CE03C),
    literal(kKeyed + 96 * 10 + 0x40, 2),
    word(kKeyed + 96 * 10 + 0x50, 0x823E9434),
    word(kKeyed + 96 * 10 + 0x54, 0),
    word(kKeyed + 96 * 10 + 0x58, 0),
    literal(kKeyed + 96 * 10 + 0x5C, 0),
    // record 11
    literal(kKeyed + 96 * 11, 145),
    word(kKeyed + 96 * 11 + 0x10, 0x823ECC2C),
    word(kKeyed + 96 * 11 + 0x14, 0x823ECC28),
    word(kKeyed + 96 * 11 + 0x18, kZ),
    word(kKeyed + 96 * 11 + 0x1C, kZ),
    word(kKeyed + 96 * 11 + 0x20, 0x821E2EC8),
    word(kKeyed + 96 * 11 + 0x24, 0x823ECC24),
    word(kKeyed + 96 * 11 + 0x28, 0x822895F4),
    word(kKeyed + 96 * 11 + 0x2C, 0x821CE688),
    word(kKeyed + 96 * 11 + 0x30, 0x821CE03C),
    literal(kKeyed + 96 * 11 + 0x40, 2),
    word(kKeyed + 96 * 11 + 0x50, 0x823E9434),
    word(kKeyed + 96 * 11 + 0x54, 0),
    word(kKeyed + 96 * 11 + 0x58, 0),
    literal(kKeyed + 96 * 11 + 0x5C, 0),
    // record 12
    literal(kKeyed + 96 * 12, 252),
    word(kKeyed + 96 * 12 + 0x10, 0x823ECC2C),
    word(kKeyed + 96 * 12 + 0x14, 0x823ECC20),
    word(kKeyed + 96 * 12 + 0x18, kZ),
    word(kKeyed + 96 * 12 + 0x1C, kZ),
    word(kKeyed + 96 * 12 + 0x20, 0x821CE35C),
    word(kKeyed + 96 * 12 + 0x24, 0x82E71AF0),
    word(kKeyed + 96 * 12 + 0x28, 0x821CE5A0),
    word(kKeyed + 96 * 12 + 0x2C, 0x821E2EC8),
    word(kKeyed + 96 * 12 + 0x30, 0x821CE03C),
    literal(kKeyed + 96 * 12 + 0x40, 2),
    word(kKeyed + 96 * 12 + 0x50, 0x823E9434),
    word(kKeyed + 96 * 12 + 0x54, 0),
    word(kKeyed + 96 * 12 + 0x58, 0),
    literal(kKeyed + 96 * 12 + 0x5C, 0),
    // record 13
    literal(kKeyed + 96 * 13, 239),
    word(kKeyed + 96 * 13 + 0x10, 0x823ECC2C),
    word(kKeyed + 96 * 13 + 0x14, 0x823ECC20),
    word(kKeyed + 96 * 13 + 0x18, kZ),
    word(kKeyed + 96 * 13 + 0x1C, kZ),
    word(kKeyed + 96 * 13 + 0x20, 0x821CE354),
    word(kKeyed + 96 * 13 + 0x24, 0x823ECC1C),
    word(kKeyed + 96 * 13 + 0x28, 0x821CB16C),
    word(kKeyed + 96 * 13 + 0x2C, 0x821E2790),
    word(kKeyed + 96 * 13 + 0x30, 0x82064494),
    literal(kKeyed + 96 * 13 + 0x40, 2),
    word(kKeyed + 96 * 13 + 0x50, 0x823E9434),
    word(kKeyed + 96 * 13 + 0x54, 0),
    word(kKeyed + 96 * 13 + 0x58, 0),
    literal(kKeyed + 96 * 13 + 0x5C, 0),
    // record 14
    literal(kKeyed + 96 * 14, 124),
    word(kKeyed + 96 * 14 + 0x10, 0x823ECC18),
    word(kKeyed + 96 * 14 + 0x14, 0x823ECC80),
    word(kKeyed + 96 * 14 + 0x18, kZ),
    word(kKeyed + 96 * 14 + 0x1C, kZ),
    word(kKeyed + 96 * 14 + 0x20, 0x821E2790),
    word(kKeyed + 96 * 14 + 0x24, 0x82E71AF0),
    word(kKeyed + 96 * 14 + 0x28, 0x82063DE0),
    word(kKeyed + 96 * 14 + 0x2C, 0x823EBDFC),
    word(kKeyed + 96 * 14 + 0x30, 0x8228BAEC),
    literal(kKeyed + 96 * 14 + 0x40, 2),
    word(kKeyed + 96 * 14 + 0x50, 0x823E9434),
    word(kKeyed + 96 * 14 + 0x54, 0),
    word(kKeyed + 96 * 14 + 0x58, 0),
    literal(kKeyed + 96 * 14 + 0x5C, 0),
    // record 15
    literal(kKeyed + 96 * 15, 241),
    word(kKeyed + 96 * 15 + 0x10, 0x823ECC2C),
    word(kKeyed + 96 * 15 + 0x14, 0x823ECC20),
    word(kKeyed + 96 * 15 + 0x18, kZ),
    word(kKeyed + 96 * 15 + 0x1C, kZ),
    word(kKeyed + 96 * 15 + 0x20, 0x821CE35C),
    word(kKeyed + 96 * 15 + 0x24, 0x82E71AF0),
    word(kKeyed + 96 * 15 + 0x28, 0x822895F4),
    word(kKeyed + 96 * 15 + 0x2C, 0x821E2CE4),
    word(kKeyed + 96 * 15 + 0x30, 0x82064494),
    literal(kKeyed + 96 * 15 + 0x40, 2),
    word(kKeyed + 96 * 15 + 0x50, 0x823E9434),
    word(kKeyed + 96 * 15 + 0x54, 0),
    word(kKeyed + 96 * 15 + 0x58, 0),
    literal(kKeyed + 96 * 15 + 0x5C, 0),
    // record 16
    literal(kKeyed + 96 * 16, 112),
    word(kKeyed + 96 * 16 + 0x10, 0x823ECC14),
    word(kKeyed + 96 * 16 + 0x14, 0x823ECC10),
    word(kKeyed + 96 * 16 + 0x18, kZ),
    word(kKeyed + 96 * 16 + 0x1C, kZ),
    word(kKeyed + 96 * 16 + 0x20, 0x821CE5A0),
    word(kKeyed + 96 * 16 + 0x24, 0x82E71AF0),
    word(kKeyed + 96 * 16 + 0x28, 0x822895F4),
    word(kKeyed + 96 * 16 + 0x2C, 0x821CE7D4),
    word(kKeyed + 96 * 16 + 0x30, 0x82064494),
    literal(kKeyed + 96 * 16 + 0x40, 2),
    word(kKeyed + 96 * 16 + 0x50, 0x823E9434),
    word(kKeyed + 96 * 16 + 0x54, 0),
    word(kKeyed + 96 * 16 + 0x58, 0),
    literal(kKeyed + 96 * 16 + 0x5C, 0),
    // record 17
    literal(kKeyed + 96 * 17, 114),
    word(kKeyed + 96 * 17 + 0x10, 0x823ECC0C),
    word(kKeyed + 96 * 17 + 0x14, 0x823ECC08),
    word(kKeyed + 96 * 17 + 0x18, kZ),
    word(kKeyed + 96 * 17 + 0x1C, kZ),
    word(kKeyed + 96 * 17 + 0x20, 0x821CD504),
    word(kKeyed + 96 * 17 + 0x24, 0x82E71AF0),
    word(kKeyed + 96 * 17 + 0x28, 0x822895F4),
    word(kKeyed + 96 * 17 + 0x2C, 0x821CD504),
    word(kKeyed + 96 * 17 + 0x30, 0x821CD7C4),
    literal(kKeyed + 96 * 17 + 0x40, 3),
    word(kKeyed + 96 * 17 + 0x50, 0x823ECC04),
    word(kKeyed + 96 * 17 + 0x54, 0x823ECC00),
    word(kKeyed + 96 * 17 + 0x58, 0x823ECBFC),
    literal(kKeyed + 96 * 17 + 0x5C, 0),
    // record 18
    literal(kKeyed + 96 * 18, 188),
    word(kKeyed + 96 * 18 + 0x10, 0x823ECC0C),
    word(kKeyed + 96 * 18 + 0x14, 0x823ECC08),
    word(kKeyed + 96 * 18 + 0x18, kZ),
    word(kKeyed + 96 * 18 + 0x1C, kZ),
    word(kKeyed + 96 * 18 + 0x20, 0x821CD504),
    word(kKeyed + 96 * 18 + 0x24, 0x82E71AF0),
    word(kKeyed + 96 * 18 + 0x28, 0x822895F4),
    word(kKeyed + 96 * 18 + 0x2C, 0x821CD504),
    word(kKeyed + 96 * 18 + 0x30, 0x821CD7C4),
    literal(kKeyed + 96 * 18 + 0x40, 3),
    word(kKeyed + 96 * 18 + 0x50, 0x823ECC04),
    word(kKeyed + 96 * 18 + 0x54, 0x823ECC00),
    word(kKeyed + 96 * 18 + 0x58, 0x823ECBFC),
    literal(kKeyed + 96 * 18 + 0x5C, 0),
    // record 19
    literal(kKeyed + 96 * 19, 159),
    word(kKeyed + 96 * 19 + 0x10, 0x823ECBF8),
    word(kKeyed + 96 * 19 + 0x14, 0x823ECBF4),
    word(kKeyed + 96 * 19 + 0x18, kZ),
    word(kKeyed + 96 * 19 + 0x1C, kZ),
    word(kKeyed + 96 * 19 + 0x20, 0x821CD584),
    word(kKeyed + 96 * 19 + 0x24, 0x82E71AF0),
    word(kKeyed + 96 * 19 + 0x28, 0x822895F4),
    word(kKeyed + 96 * 19 + 0x2C, 0x821CD504),
    word(kKeyed + 96 * 19 + 0x30, 0x821CD6D4),
    literal(kKeyed + 96 * 19 + 0x40, 3),
    word(kKeyed + 96 * 19 + 0x50, 0x823ECBF0),
    word(kKeyed + 96 * 19 + 0x54, 0x823ECBEC),
    word(kKeyed + 96 * 19 + 0x58, 0x823ECBE8),
    literal(kKeyed + 96 * 19 + 0x5C, 0),
    // record 20
    literal(kKeyed + 96 * 20, 83),
    word(kKeyed + 96 * 20 + 0x10, 0x823ECC2C),
    word(kKeyed + 96 * 20 + 0x14, 0x823ECC28),
    word(kKeyed + 96 * 20 + 0x18, kZ),
    word(kKeyed + 96 * 20 + 0x1C, kZ),
    word(kKeyed + 96 * 20 + 0x20, 0x82200278),
    word(kKeyed + 96 * 20 + 0x24, 0x82E71AF0),
    word(kKeyed + 96 * 20 + 0x28, 0x822895F4),
    word(kKeyed + 96 * 20 + 0x2C, 0x821CE488),
    word(kKeyed + 96 * 20 + 0x30, 0x821CD7C4),
    literal(kKeyed + 96 * 20 + 0x40, 2),
    word(kKeyed + 96 * 20 + 0x50, 0x823E9434),
    word(kKeyed + 96 * 20 + 0x54, 0),
    word(kKeyed + 96 * 20 + 0x58, 0),
    literal(kKeyed + 96 * 20 + 0x5C, 0),
    // record 21
    literal(kKeyed + 96 * 21, 251),
    word(kKeyed + 96 * 21 + 0x10, 0x823ECC68),
    word(kKeyed + 96 * 21 + 0x14, 0x823ECBE4),
    word(kKeyed + 96 * 21 + 0x18, kZ),
    word(kKeyed + 96 * 21 + 0x1C, kZ),
    word(kKeyed + 96 * 21 + 0x20, 0x821CD584),
    word(kKeyed + 96 * 21 + 0x24, 0x82E71AF0),
    word(kKeyed + 96 * 21 + 0x28, 0x822895F4),
    word(kKeyed + 96 * 21 + 0x2C, 0x821E2CE4),
    word(kKeyed + 96 * 21 + 0x30, 0x821CB088),
    literal(kKeyed + 96 * 21 + 0x40, 2),
    word(kKeyed + 96 * 21 + 0x50, 0x823E9434),
    word(kKeyed + 96 * 21 + 0x54, 0),
    word(kKeyed + 96 * 21 + 0x58, 0),
    literal(kKeyed + 96 * 21 + 0x5C, 0),
};

// ---- Cleared scene block ----
inline constexpr StoreStep k82A12CD8[] = {literal(0x82E2DBE8, 0, 40)};

// ---- Record fills: eight copies of a 12-byte element ----
inline constexpr StoreStep k82A185A0[] = {word(0x83C4E2B0, 0x82B82768, 8, 12),
                                          word(0x83C4E2B4, 0x82B8276C, 8, 12),
                                          word(0x83C4E2B8, 0x82B82770, 8, 12)};
// Each step writes one word of the 12-byte element into all eight copies, and the three together
// fill 96 bytes without gaps, from 0x83C4E210 to 0x83C4E26F. The element is read from 0x82B827B8
// to 0x82B827C3. The source address stays fixed during the repeats, because just the destination
// takes the stride.
inline constexpr StoreStep k82A19B78[] = {word(0x83C4E210, 0x82B827B8, 8, 12),
                                          word(0x83C4E214, 0x82B827BC, 8, 12),
                                          word(0x83C4E218, 0x82B827C0, 8, 12)};

// ---- Copied twelve-byte element block ----
inline constexpr StoreStep k82A1E3E0[] = {
    word(0x83C51DE0, 0x82B81E6C), word(0x83C51DE4, 0x82B81E70), word(0x83C51DE8, 0x82B81E74),
    word(0x83C51DEC, 0x82B81E78), word(0x83C51DF0, 0x82B81E7C), word(0x83C51DF4, 0x82B81E80),
    word(0x83C51DF8, 0x82B81E84), word(0x83C51DFC, 0x82B81E88), word(0x83C51E00, 0x82B81E8C),
    word(0x83C51E04, 0x82B81E90), word(0x83C51E08, 0x82B81E94), word(0x83C51E0C, 0x82B81E98),
    word(0x83C51E10, 0x82B81E9C), word(0x83C51E14, 0x82B81EA0), word(0x83C51E18, 0x82B81EA4),
    word(0x83C51E1C, 0x82B81EA8), word(0x83C51E20, 0x82B81EAC), word(0x83C51E24, 0x82B81EB0),
    word(0x83C51E28, 0x82B81EB4), word(0x83C51E2C, 0x82B81EB8), word(0x83C51E30, 0x82B81EBC),
    word(0x83C51E34, 0x82B81EC0), word(0x83C51E38, 0x82B81EC4), word(0x83C51E3C, 0x82B81EC8),
    word(0x83C51E40, 0x82B81ECC), word(0x83C51E44, 0x82B81ED0), word(0x83C51E48, 0x82B81ED4)};

// ---- Sequence slot list: count and entry pointer of five slots ----
inline constexpr StoreStep k82A24F58[] = {literal(0x83C5E044, 0, 5, 12),
                                          literal(0x83C5E048, 0, 5, 12)};

// ---- Scene vectors ----
inline constexpr StoreStep k82A23A08[] = {zero(0x82E706E0, 16),
                                          vec(0x82E706D0, 0x823EEBEC, 0x823EEBF0, 0x823EEBF4, kZ)};
// A single zero vector at an aligned address, separate from the pair in k82A23A08.
inline constexpr StoreStep k82A23AF0[] = {zero(0x83C54E30, 16)};

// ---- Scene node blocks ----
// A scene node block of a location scene class: index cells (index, then a
// zero pointer), node headers referring to the class's owner record (owner,
// number, kind), vectors of three image floats and 0, identity matrices, then
// the 18 animation objects of the class 0x823BFC84 at +0x740 after a byte
// fill, and a closing zero run at +0xA10. Two classes have one each.
constexpr auto scene_node_block(uint32_t block, uint32_t owner) {
  // The object array starts 1,856 bytes into the block, while the last vector before it ends at
  // +1727, so the 128 bytes between them are not written. Eighteen objects of 40 bytes take 720
  // bytes, which leads to +0x740 + 0x2D0 = +0xA10, the place of the closing clear. A change to the
  // object count must therefore be carried through to the fill length and to that last offset.
  const uint32_t objects = block + 0x740;
  // to_array takes the length from the list, so steps can be added without updating a count.
  // Offsets are tied to sizes, though: three 64-byte matrices from +240 end at +432, where the
  // next index cell is. Among the objects the order matters: the byte fill has to come before the
  // field stores, as it would otherwise wipe the class address, the halfword 1 at +8 and the 255,
  // 1 and 15. Object bytes +4 to +7 and +10 to +11 have no later store and stay zero through that
  // fill. The owner address is stored as a plain number.
  return std::to_array<StoreStep>({
      zero(block + 32, 16),
      literal(block + 48, owner),
      literal(block + 48 + 4, 1),
      literal(block + 48 + 8, 1),
      zero(block + 64, 16),
      literal(block + 80, 10),
      literal(block + 80 + 4, 0),
      literal(block + 88, 4),
      literal(block + 88 + 4, 0),
      vec(block + 96, 0x823E9434, 0x823ED138, 0x823ED134, 0),
      word(block + 112, 0x823ED130),
      literal(block + 116, owner),
      literal(block + 116 + 4, 2),
      literal(block + 116 + 8, 4),
      zero(block + 128, 16),
      literal(block + 144, 8),
      literal(block + 144 + 4, 0),
      literal(block + 152, owner),
      literal(block + 152 + 4, 3),
      literal(block + 152 + 8, 1),
      zero(block + 164, 12),
      literal(block + 176, 17),
      literal(block + 176 + 4, 0),
      vec(block + 192, 0x823E9434, 0x823ED12C, 0x823ED128, 0),
      literal(block + 208, owner),
      literal(block + 208 + 4, 4),
      literal(block + 208 + 8, 3),
      zero(block + 220, 4),
      literal(block + 224, 0xFFFF),
      literal(block + 224 + 4, 0),
      identity(block + 240, 3),
      literal(block + 432, 0),
      literal(block + 432 + 4, 0),
      vec(block + 448, 0x823E9434, 0x823ED124, 0x823ED120, 0),
      literal(block + 464, owner),
      literal(block + 464 + 4, 5),
      literal(block + 464 + 8, 3),
      zero(block + 476, 4),
      literal(block + 480, 14),
      literal(block + 480 + 4, 0),
      vec(block + 496, 0x823E9434, 0x8228BAEC, 0x823ED11C, 0),
      literal(block + 512, owner),
      literal(block + 512 + 4, 6),
      literal(block + 512 + 8, 3),
      zero(block + 524, 4),
      identity(block + 528, 2),
      literal(block + 656, 15),
      literal(block + 656 + 4, 0),
      vec(block + 672, 0x823E9434, 0x823ED118, 0x823ED114, 0),
      literal(block + 688, owner),
      literal(block + 688 + 4, 7),
      literal(block + 688 + 8, 3),
      zero(block + 700, 4),
      identity(block + 704, 1),
      literal(block + 768, 9),
      literal(block + 768 + 4, 0),
      literal(block + 776, owner),
      literal(block + 776 + 4, 8),
      literal(block + 776 + 8, 3),
      zero(block + 788, 12),
      literal(block + 800, 11),
      literal(block + 800 + 4, 0),
      vec(block + 816, 0x823ED110, 0x823ED10C, 0x823ED108, 0),
      literal(block + 832, owner),
      literal(block + 832 + 4, 9),
      literal(block + 832 + 8, 3),
      zero(block + 844, 4),
      identity(block + 848, 1),
      literal(block + 912, 12),
      literal(block + 912 + 4, 0),
      vec(block + 928, 0x823ED104, 0x823ED100, 0x823ED0FC, 0),
      literal(block + 944, owner),
      literal(block + 944 + 4, 10),
      literal(block + 944 + 8, 3),
      zero(block + 956, 4),
      identity(block + 960, 2),
      literal(block + 1088, 1),
      literal(block + 1088 + 4, 0),
      vec(block + 1104, 0x823E9434, 0x823ED0F8, 0x823ED0F4, 0),
      literal(block + 1120, owner),
      literal(block + 1120 + 4, 11),
      literal(block + 1120 + 8, 3),
      zero(block + 1132, 4),
      literal(block + 1136, 16),
      literal(block + 1136 + 4, 0),
      vec(block + 1152, 0x823E9434, 0x823ED0F0, 0x823ED0EC, 0),
      literal(block + 1168, owner),
      literal(block + 1168 + 4, 12),
      literal(block + 1168 + 8, 3),
      zero(block + 1180, 4),
      literal(block + 1184, 0xFFFF),
      literal(block + 1184 + 4, 0),
      identity(block + 1200, 1),
      literal(block + 1264, 2),
      literal(block + 1264 + 4, 0),
      vec(block + 1280, 0x823E9434, 0x823ED0E8, 0x823ED0E4, 0),
      literal(block + 1296, owner),
      literal(block + 1296 + 4, 13),
      literal(block + 1296 + 8, 3),
      zero(block + 1308, 4),
      identity(block + 1312, 2),
      literal(block + 1440, 5),
      literal(block + 1440 + 4, 0),
      literal(block + 1448, 6),
      literal(block + 1448 + 4, 0),
      literal(block + 1456, 7),
      literal(block + 1456 + 4, 0),
      vec(block + 1472, 0x823ED0E0, 0x823E9434, 0x823E9434, 0),
      literal(block + 1488, owner),
      literal(block + 1488 + 4, 12),
      literal(block + 1488 + 8, 3),
      zero(block + 1500, 4),
      word(block + 1504, 0x823EC954),
      identity(block + 1520, 1),
      literal(block + 1584, 13),
      literal(block + 1584 + 4, 0),
      vec(block + 1600, 0x823E9434, 0x823ED0DC, 0x823ED0D8, 0),
      vec(block + 1616, 0x823E9434, 0x823ED0D4, 0x823ED0D0, 0),
      vec(block + 1632, 0x823E9434, 0x823ED0D4, 0x823ED0D0, 0),
      vec(block + 1648, 0x823E9434, 0x823ED0D4, 0x823ED0D0, 0),
      vec(block + 1664, 0x823ED0CC, 0x823E9434, 0x823E9434, 0),
      vec(block + 1680, 0x823ED0CC, 0x823E9434, 0x823E9434, 0),
      vec(block + 1696, 0x823ED0CC, 0x823E9434, 0x823E9434, 0),
      vec(block + 1712, 0x823ED0CC, 0x823E9434, 0x823E9434, 0),
      byte_fill(objects, 0, 720),
      literal(objects, 0x823BFC84, 18, 40),
      half(objects + 8, 1, 18, 40),
      literal(objects + 12, 0, 18, 40),
      literal(objects + 16, 0, 18, 40),
      literal(objects + 20, 0, 18, 40),
      literal(objects + 24, 255, 18, 40),
      literal(objects + 28, 0, 18, 40),
      literal(objects + 32, 1, 18, 40),
      literal(objects + 36, 15, 18, 40),
      zero(block + 2576, 16),
  });
}
// First use of the block layout: the 18 objects start at 0x82E316A0 + 0x740 = 0x82E31DE0 and the
// closing clear ends at 0x82E320BF. The type is auto because the array length is deduced inside
// the function.
inline constexpr auto k82A14778 = scene_node_block(0x82E316A0, 0x83C48480);
// Second use, with its own owner record; all indices, numbers and image sources are the same as in
// k82A14778. Objects start at 0x82E4F5C0 and the block's last written byte is 0x82E4F89F.
inline constexpr auto k82A59100 = scene_node_block(0x82E4EE80, 0x83C82A98);

// ---- A vector pair whose both vectors are (z, z, z, z) ----
inline constexpr StoreStep k82A484A0[] = {vec(0x83C6D290, kZ, kZ, kZ, kZ, 2)};

// ---- Attachment records and start positions of a location scene ----
// Record 0 keeps its first three words; each record's offset vector at +0x10.
inline constexpr StoreStep k82A44278[] = {
    vec(0x82E3AAF0, 0x823F04D0, 0x823F04D4, 0x823F04D8, kZ),
    literal(0x82E3AB00, 3),
    literal(0x82E3AB04, 0),
    literal(0x82E3AB08, 11),
    vec(0x82E3AB10, 0x823EC38C, 0x821D3E0C, 0x821CE3C0, kZ),
    literal(0x82E3AB20, 2),
    literal(0x82E3AB24, 0),
    literal(0x82E3AB28, 11),
    vec(0x82E3AB30, 0x821CE654, 0x821D3E0C, 0x821D3E0C, kZ),
    literal(0x82E3AB40, 36),
    literal(0x82E3AB44, 1),
    literal(0x82E3AB48, 5),
    vec(0x82E3AB50, 0x823F04D0, 0x823F04D4, 0x823F04D8, kZ),
    literal(0x82E3AB60, 37),
    literal(0x82E3AB64, 1),
    literal(0x82E3AB68, 11),
    vec(0x82E3AB70, 0x823EC38C, 0x821D3E0C, 0x821CE3C0, kZ),
    literal(0x82E3AB80, 38),
    literal(0x82E3AB84, 1),
    literal(0x82E3AB88, 11),
    vec(0x82E3AB90, 0x821CE654, 0x821D3E0C, 0x821D3E0C, kZ),
};
// 41 start positions whose source triples run backwards through the image's constants.
inline constexpr auto k82A44500 = [] {
  // The array starts with default steps so that it can be filled in a constant expression. Its
  // size and the loop bound must agree: a lower bound would leave default steps at the end, and a
  // higher one would index past the array, which the compiler rejects when it evaluates this.
  std::array<StoreStep, 41> steps{};
  // The index is unsigned 32-bit like the guest addresses, so the address arithmetic below needs
  // no conversion.
  for (uint32_t k = 0; k < 41; ++k) {
    // Each position takes the 12-byte triple below the previous one. For k = 0 it starts at
    // 0x823F06BC and for k = 40 at 0x823F06BC - 480 = 0x823F04DC, which is the lowest address
    // read.
    const uint32_t from = 0x823F06BC - 12 * k;
    // Just the sequence of triples is reversed; inside a triple x, y and z are in ascending
    // address order. Destinations rise by 16 bytes, so the last vector is at 0x83C6D340 + 640 =
    // 0x83C6D5C0. The source triple has no fourth float, which is why w takes the fill.
    steps[k] = vec(0x83C6D340 + 16 * k, from, from + 4, from + 8, kZ);
  }
  // The lambda is called on the spot and its result initialises a constexpr variable, so the whole
  // table is computed during compilation and no start-up code runs for it.
  return steps;
}();

// ---- Level vector records (registering their empty destructors) ----
inline constexpr StoreStep k82A440A0[] = {
    vec(0x83C64C00, 0x82063DE0, 0x82063DE0, 0x82063DE0, kZ),
    vec(0x83C64C10, 0x821CD7A4, 0x821CD7A4, 0x821CD7A4, kZ),
    vec(0x83C64C20, 0x8228BBA8, 0x8228BBA8, 0x8228BBA8, kZ, 2),
};
// The same sources and the same shape as k82A440A0, for the vectors of another unit. The count of
// 2 in the last step covers 0x83C72CE0 and 0x83C72CF0, so the list writes four vectors with three
// steps.
inline constexpr StoreStep k82A4A650[] = {
    vec(0x83C72CC0, 0x82063DE0, 0x82063DE0, 0x82063DE0, kZ),
    vec(0x83C72CD0, 0x821CD7A4, 0x821CD7A4, 0x821CD7A4, kZ),
    vec(0x83C72CE0, 0x8228BBA8, 0x8228BBA8, 0x8228BBA8, kZ, 2),
};

// ---- Eight copies of one three-word record, 12 bytes apart ----
inline constexpr StoreStep k82A47BF8[] = {
    word(0x83C6D630, 0x82B7FC88, 8, 12),
    word(0x83C6D634, 0x82B7FC8C, 8, 12),
    word(0x83C6D638, 0x82B7FC90, 8, 12),
};

// ---- 41 element records of 112 bytes: zero vectors, two zero words, the fill float ----
inline constexpr uint32_t kElements = 0x83C65CA0;
// Each step sweeps one field over all records, using the explicit stride of 112 in place of the
// default spacing. 112 is a multiple of 16, so the six vectors stay aligned in each record.
// Offsets +0 to +0x6B are covered and the word at +0x6C is kept. The last record starts at
// kElements + 40 * 112 = 0x83C66E20. The steps do not overlap, so their order has no effect on the
// result.
inline constexpr StoreStep k82A441F8[] = {
    word(kElements + 0x68, kZ, 41, 112),        literal(kElements + 0x64, 0, 41, 112),
    literal(kElements + 0x60, 0, 41, 112),      vec(kElements + 0x20, 0, 0, 0, 0, 41, 112),
    vec(kElements + 0x30, 0, 0, 0, 0, 41, 112), vec(kElements + 0x10, 0, 0, 0, 0, 41, 112),
    vec(kElements + 0x00, 0, 0, 0, 0, 41, 112), vec(kElements + 0x40, 0, 0, 0, 0, 41, 112),
    vec(kElements + 0x50, 0, 0, 0, 0, 41, 112),
};

// ---- Scene block head and marker records ----
inline constexpr StoreStep k82A45588[] = {literal(0x83C676F0, 0), zero(0x83C676D0, 32)};
// Two records 48 bytes apart: a copied vector at +0, a zero vector at +16 and a number at +32. The
// copied vectors come from 0x83C73730 and 0x83C737F0, which this list does not set, so they must
// hold their final values before it is applied. The second source lies directly below the first
// record and is not part of it. The 12 bytes behind each number are kept.
inline constexpr StoreStep k82A4CE10[] = {
    copy16(0x83C73800, 0x83C73730), literal(0x83C73820, 163), zero(0x83C73810, 16),
    copy16(0x83C73830, 0x83C737F0), literal(0x83C73850, 165), zero(0x83C73840, 16),
};

// ---- Parameter rows 1 (from +12) and 2 of a three-row table ----
inline constexpr StoreStep k82A4AA38[] = {
    literal(0x82E7112C, 0),          word(0x82E71130, 0x82063DE0, 2), word(0x82E71138, 0x821CB10C),
    word(0x82E7113C, 0x823E9438),    word(0x82E71140, 0x821E2778),    word(0x82E71144, 0x82194E68),
    word(0x82E71148, 0x823F0EF8),    word(0x82E7114C, 0x823EC620),    word(0x82E71150, 0x823F0EF4),
    word(0x82E71154, 0x823EC1C0),    word(0x82E71158, 0x823F0EF0),    literal(0x82E7115C, 0),
    word(0x82E71160, 0x82063DE0, 2), word(0x82E71168, 0x821CB10C),    word(0x82E7116C, 0x823E9438),
    word(0x82E71170, 0x821CE7D4),    word(0x82E71174, 0x821CE840),    word(0x82E71178, 0x823F0EEC),
    word(0x82E7117C, 0x823F0EE8),
};

// ---- Pose records (two identity matrices each) and the animation object ----
inline constexpr StoreStep k82A43EC0[] = {
    identity(0x82E3A5E0), identity(0x82E3A5A0), identity(0x82E3A690),
    identity(0x82E3A650), identity(0x82E3A740), identity(0x82E3A700),
};
// The same three stores as record_owner makes for an object at 0x82E3A7B0: a vector at +0xC0, 128
// bytes from +0x10 and last the word at +0. They are spelled out because the class address here is
// 0x823C0AD4, while that function has a different one built in.
inline constexpr StoreStep k82A44048[] = {zero(0x82E3A870, 16), zero(0x82E3A7C0, 128),
                                          literal(0x82E3A7B0, 0x823C0AD4)};

// ---- Eight copies of a three-word value, 12 bytes apart ----
inline constexpr StoreStep k82A4C228[] = {
    word(0x83C73670, 0x82B7F200, 8, 12),
    word(0x83C73674, 0x82B7F204, 8, 12),
    word(0x83C73678, 0x82B7F208, 8, 12),
};
// ---- The three-word heads of eight action records, from the values A to D below them ----
// Records in the order A, B, A, B, D, D, C, D.
inline constexpr StoreStep k82A54F70[] = {
    word(0x82E49E70, 0x82E49E40), word(0x82E49E74, 0x82E49E44), word(0x82E49E78, 0x82E49E48),
    word(0x82E49E90, 0x82E49E4C), word(0x82E49E94, 0x82E49E50), word(0x82E49E98, 0x82E49E54),
    word(0x82E49EB0, 0x82E49E40), word(0x82E49EB4, 0x82E49E44), word(0x82E49EB8, 0x82E49E48),
    word(0x82E49ED0, 0x82E49E4C), word(0x82E49ED4, 0x82E49E50), word(0x82E49ED8, 0x82E49E54),
    word(0x82E49EF0, 0x82E49E64), word(0x82E49EF4, 0x82E49E68), word(0x82E49EF8, 0x82E49E6C),
    word(0x82E49F10, 0x82E49E64), word(0x82E49F14, 0x82E49E68), word(0x82E49F18, 0x82E49E6C),
    word(0x82E49F30, 0x82E49E58), word(0x82E49F34, 0x82E49E5C), word(0x82E49F38, 0x82E49E60),
    word(0x82E49F50, 0x82E49E64), word(0x82E49F54, 0x82E49E68), word(0x82E49F58, 0x82E49E6C),
};

// ---- The point parameter table: twelve points (x, z) with three values each ----
inline constexpr StoreStep k82A43670[] = {
    vec(0x83C5E2D0, 0x823F04C8, kZ, 0x823F04CC, kZ),
    word(0x83C5E2E0, 0x821CE688),
    word(0x83C5E2E4, 0x823F04C0),
    literal(0x83C5E2EC, 0),
    word(0x83C5E2E8, 0x823EBF64),
    vec(0x83C5E2F0, 0x823F04BC, kZ, 0x823F04C4, kZ),
    word(0x83C5E300, 0x823F04B0),
    word(0x83C5E304, 0x823F04AC),
    literal(0x83C5E30C, 0),
    word(0x83C5E308, 0x823F04A8),
    vec(0x83C5E310, 0x823F04B4, kZ, 0x823F04B8, kZ),
    word(0x83C5E320, 0x823F049C),
    word(0x83C5E324, 0x823F0498),
    literal(0x83C5E32C, 0),
    word(0x83C5E328, 0x82B49034),
    vec(0x83C5E330, 0x823F04A0, kZ, 0x823F04A4, kZ),
    word(0x83C5E340, 0x821CE6A4),
    word(0x83C5E344, 0x823F048C),
    literal(0x83C5E34C, 0),
    word(0x83C5E348, 0x823EBE54),
    vec(0x83C5E350, 0x823F0490, kZ, 0x823F0494, kZ),
    word(0x83C5E360, 0x823F0480),
    word(0x83C5E364, 0x823F047C),
    literal(0x83C5E36C, 0),
    word(0x83C5E368, 0x82E71AF0),
    vec(0x83C5E370, 0x823F0484, kZ, 0x823F0488, kZ),
    word(0x83C5E380, 0x823F0470),
    word(0x83C5E384, 0x823F046C),
    literal(0x83C5E38C, 0),
    word(0x83C5E388, 0x823F0468),
    vec(0x83C5E390, 0x823F0474, kZ, 0x823F0478, kZ),
    word(0x83C5E3A0, 0x823F045C),
    word(0x83C5E3A4, 0x823F0458),
    literal(0x83C5E3AC, 0),
    word(0x83C5E3A8, 0x823EBE08),
    vec(0x83C5E3B0, 0x823F0460, kZ, 0x823F0464, kZ),
    word(0x83C5E3C0, 0x823F044C),
    word(0x83C5E3C4, 0x823F0448),
    literal(0x83C5E3CC, 0),
    word(0x83C5E3C8, 0x823F0444),
    vec(0x83C5E3D0, 0x823F0450, kZ, 0x823F0454, kZ),
    word(0x83C5E3E0, 0x821E2DBC),
    word(0x83C5E3E4, 0x823F0438),
    literal(0x83C5E3EC, 0),
    word(0x83C5E3E8, 0x823F0434),
    vec(0x83C5E3F0, 0x823F043C, kZ, 0x823F0440, kZ),
    word(0x83C5E400, 0x823F0428),
    word(0x83C5E404, 0x823F0424),
    literal(0x83C5E40C, 0),
    word(0x83C5E408, 0x82E71D64),
    vec(0x83C5E410, 0x823F042C, kZ, 0x823F0430, kZ),
    word(0x83C5E420, 0x823F0418),
    word(0x83C5E424, 0x823EBFA4),
    literal(0x83C5E42C, 0),
    word(0x83C5E428, 0x823F0414),
    vec(0x83C5E430, 0x823F041C, kZ, 0x823F0420, kZ),
    word(0x83C5E440, 0x821CE4D4),
    word(0x83C5E444, 0x823F0410),
    literal(0x83C5E44C, 0),
    word(0x83C5E448, 0x823F040C),
};

// ---- The item placement table: nine records of position, rotation, scale, count and item ----
inline constexpr StoreStep k82A49530[] = {
    vec(0x83C67030, 0x823F0EB8, 0x823F0EBC, 0x823F0EC0, kZ),
    vec(0x83C67040, 0x823F0EC4, kZ, kZ, kZ),
    vec(0x83C67050, 0x82063DE0, 0x82063DE0, 0x82063DE0, kZ),
    literal(0x83C6707C, 0x82E3ADE0),
    literal(0x83C67078, 30),
    literal(0x83C67084, 0),
    vec(0x83C670E0, 0x823F0EAC, 0x823F0EBC, 0x823F0EB0, kZ),
    vec(0x83C670F0, 0x823F0EC4, 0x823F0EB4, kZ, kZ),
    vec(0x83C67100, 0x82063DE0, 0x82063DE0, 0x82063DE0, kZ),
    literal(0x83C6712C, 0x82E3AE00),
    literal(0x83C67128, 30),
    literal(0x83C67134, 0),
    vec(0x83C67190, 0x823F0EA0, 0x823F0EBC, 0x823F0EA4, kZ),
    vec(0x83C671A0, 0x823F0EC4, 0x823F0EA8, 0x823EBF10, kZ),
    vec(0x83C671B0, 0x82063DE0, 0x82063DE0, 0x82063DE0, kZ),
    literal(0x83C671DC, 0x82E3AE20),
    literal(0x83C671D8, 30),
    literal(0x83C671E4, 0),
    vec(0x83C67240, 0x823F0E94, 0x823F0EBC, 0x823F0E98, kZ),
    vec(0x83C67250, 0x823F0EC4, 0x823F0E9C, 0x823EBF10, kZ),
    vec(0x83C67260, 0x82063DE0, 0x82063DE0, 0x82063DE0, kZ),
    literal(0x83C6728C, 0x82E3AE40),
    literal(0x83C67288, 30),
    literal(0x83C67294, 0),
    vec(0x83C672F0, 0x823F0E8C, 0x823F0EBC, 0x823F0E90, kZ),
    vec(0x83C67300, 0x823F0EC4, 0x823F0E9C, 0x823EBF10, kZ),
    vec(0x83C67310, 0x82063DE0, 0x82063DE0, 0x82063DE0, kZ),
    literal(0x83C6733C, 0x82E3ADE0),
    literal(0x83C67338, 30),
    literal(0x83C67344, 0),
    vec(0x83C673A0, 0x823F0E80, 0x823F0EBC, 0x823F0E84, kZ),
    vec(0x83C673B0, 0x823F0EC4, 0x823F0E88, 0x823EBF10, kZ),
    vec(0x83C673C0, 0x82063DE0, 0x82063DE0, 0x82063DE0, kZ),
    literal(0x83C673EC, 0x82E3AE00),
    literal(0x83C673E8, 30),
    literal(0x83C673F4, 0),
    vec(0x83C67450, 0x823F0E74, 0x823F0EBC, 0x823F0E78, kZ),
    vec(0x83C67460, 0x823F0EC4, 0x823F0E7C, kZ, kZ),
    vec(0x83C67470, 0x82063DE0, 0x82063DE0, 0x82063DE0, kZ),
    literal(0x83C6749C, 0x82E3AE20),
    literal(0x83C67498, 30),
    literal(0x83C674A4, 0),
    vec(0x83C67500, 0x823F0E68, 0x823F0EBC, 0x823F0E6C, kZ),
    vec(0x83C67510, 0x823F0EC4, 0x823F0E70, kZ, kZ),
    vec(0x83C67520, 0x82063DE0, 0x82063DE0, 0x82063DE0, kZ),
    literal(0x83C6754C, 0x82E3AE40),
    literal(0x83C67548, 30),
    literal(0x83C67554, 0),
    vec(0x83C675B0, 0x823F0E60, 0x823F0EBC, 0x823F0E64, kZ),
    vec(0x83C675C0, 0x823F0EC4, 0x823F0E7C, kZ, kZ),
    vec(0x83C675D0, 0x82063DE0, 0x82063DE0, 0x82063DE0, kZ),
    literal(0x83C675FC, 0x82E3ADE0),
    literal(0x83C675F8, 30),
    literal(0x83C67604, 0),
};

// ---- Three animation group entries: count and parameter pointer cleared, +0 kept ----
constexpr std::array<StoreStep, 2> group_entries(uint32_t first) {
  // Two sweeps over three 12-byte entries, first the words at +4 and then those at +8. With first
  // = 0x83C63BD8 they clear 0x83C63BDC, 0x83C63BE8 and 0x83C63BF4, then 0x83C63BE0, 0x83C63BEC and
  // 0x83C63BF8. The argument must be the start of the first entry, not of its count, or the words
  // meant to be kept would be cleared. The number of entries is fixed at three.
  return {literal(first + 4, 0, 3, 12), literal(first + 8, 0, 3, 12)};
}
// Covers the entries from 0x83C63BD8 to 0x83C63BFB; the words at 0x83C63BD8, 0x83C63BE4 and
// 0x83C63BF0 are the ones left as they are.
inline constexpr auto k82A45518 = group_entries(0x83C63BD8);
// Three entries take 36 bytes, so the last cleared word is at 0x83C6D758 + 32 = 0x83C6D778.
inline constexpr auto k82A4AB78 = group_entries(0x83C6D758);
// The last cleared word is at 0x83C762F0. The default placement record that k82A544A8 copies from
// 0x83C76300 starts a little above it and isn't affected.
inline constexpr auto k82A53CA8 = group_entries(0x83C762D0);
// The table ends at 0x83C82A93, one word below 0x83C82A98, the owner address given to the block of
// k82A59100. A fourth entry would therefore overwrite that owner record.
inline constexpr auto k82A57798 = group_entries(0x83C82A70);

// ---- Small tables of two scene units ----
inline constexpr StoreStep k82A43600[] = {
    vec(0x83C5E030, 0x821CE4A4, 0x82063DE0, 0x82063DE0, 0x82063DE0)};
// Animation group parameters: block 1 from word 3 on, block 2 whole.
inline constexpr StoreStep k82A453D8[] = {
    literal(0x82E7109C, 0),          word(0x82E710A0, 0x82063DE0, 2), word(0x82E710A8, 0x821E2840),
    word(0x82E710AC, 0x82200B4C),    word(0x82E710B0, 0x821E2778),    word(0x82E710B4, 0x822006C8),
    word(0x82E710B8, 0x823EC71C),    word(0x82E710BC, 0x823EEC50),    word(0x82E710C0, 0x823EBE10),
    word(0x82E710C4, 0x821CE688),    word(0x82E710C8, 0x821CE020),    literal(0x82E710CC, 0),
    word(0x82E710D0, 0x82063DE0, 2), word(0x82E710D8, 0x821E2840),    word(0x82E710DC, 0x823E9438),
    word(0x82E710E0, 0x821CE7D4),    word(0x82E710E4, 0x821CE020),    word(0x82E710E8, 0x823F06CC),
    word(0x82E710EC, 0x823F06C8),
};
// Fourteen equal vectors, 224 bytes up to 0x83C67B7F, with the non-fill constant in y and the fill
// float in the other three lanes.
inline constexpr StoreStep k82A45540[] = {vec(0x83C67AA0, kZ, 0x82063DE0, kZ, kZ, 14)};
// The working copy: 96 bytes word by word, ascending.
inline constexpr StoreStep k82A49490[] = {copy16(0x83C67F60, 0x82E3AD7C, 6)};

// ---- 141 vector state records of 112 bytes: zeros, the fill float at +104, +108 kept ----
inline constexpr uint32_t kVectorStates = 0x83C7D2C0;
// The same field order as k82A441F8, with decimal offsets and 141 records. The stride must be
// given on each step, because without it the repeats would be packed together and overwrite other
// fields of the first records. The array takes 141 * 112 = 15,792 bytes and ends at 0x83C8106F. A
// source of 0 in the vector steps stands for a zero lane and is not an address to read.
inline constexpr StoreStep k82A56558[] = {
    word(kVectorStates + 104, kZ, 141, 112),       literal(kVectorStates + 100, 0, 141, 112),
    literal(kVectorStates + 96, 0, 141, 112),      vec(kVectorStates + 32, 0, 0, 0, 0, 141, 112),
    vec(kVectorStates + 48, 0, 0, 0, 0, 141, 112), vec(kVectorStates + 16, 0, 0, 0, 0, 141, 112),
    vec(kVectorStates + 0, 0, 0, 0, 0, 141, 112),  vec(kVectorStates + 64, 0, 0, 0, 0, 141, 112),
    vec(kVectorStates + 80, 0, 0, 0, 0, 141, 112),
};
// ---- 23 copies of the default placement record (built by the initialiser before) ----
inline constexpr auto k82A544A8 = [] {
  // The bound 23 appears in the type and in the loop, and both have to be changed together. A
  // shorter loop would leave default-constructed steps at the end of the table.
  std::array<StoreStep, 23> steps{};
  // Five vectors are 80 bytes, the same as the distance between records, so the copies adjoin
  // without gaps. The last one, k = 22, starts at 0x83C7C280 + 1760 = 0x83C7C960 and ends at
  // 0x83C7C9AF. The source is the same for all copies and is read from memory when the steps are
  // applied. It lies below the destination range, so no copy can alter it.
  for (uint32_t k = 0; k < 23; ++k) steps[k] = copy16(0x83C7C280 + 80 * k, 0x83C76300, 5);
  // The finished table is returned by value during compilation, as for k82A44500.
  return steps;
}();

// ---- Two scene vectors with the same y and z ----
inline constexpr StoreStep k82A569A0[] = {vec(0x83C82160, 0x823F1BE8, 0x823F04D4, 0x823F1BEC, kZ),
                                          vec(0x83C82170, 0x823F1BE4, 0x823F04D4, 0x823F1BEC, kZ)};

// ---- Oscillator records and their cleared output vectors ----
inline constexpr StoreStep k82A53278[] = {zero(0x83C75F20, 64)};
// Five records 48 bytes apart: a vector at +0, six floats from +0x10 to +0x27 and a number at
// +0x28; the word at +0x2C is kept. The floats at +0x10 and +0x24 have the same source in each
// record, so the two fields start equal, and a changed start value has to be entered in both
// places. The first four records share +0x14, +0x18 and the number 49. The fifth has its own
// values there, with 46 as its number and a constant other than the fill at +0x20.
inline constexpr StoreStep k82A532A8[] = {
    vec(0x83C75B60, 0x823F1844, 0x823F1848, 0x821CE4A4, kZ),
    word(0x83C75B70, kZ),
    word(0x83C75B74, 0x823E9438),
    literal(0x83C75B88, 49),
    word(0x83C75B78, 0x823F1838),
    word(0x83C75B7C, kZ),
    word(0x83C75B80, kZ),
    word(0x83C75B84, kZ),
    vec(0x83C75B90, 0x823F183C, 0x823F1848, 0x821CE4A4, kZ),
    word(0x83C75BA0, 0x821E2790),
    word(0x83C75BA4, 0x823E9438),
    literal(0x83C75BB8, 49),
    word(0x83C75BA8, 0x823F1838),
    word(0x83C75BAC, kZ),
    word(0x83C75BB0, kZ),
    word(0x83C75BB4, 0x821E2790),
    vec(0x83C75BC0, 0x823F1840, 0x823F1848, 0x821CB124, kZ),
    word(0x83C75BD0, 0x821E2778),
    word(0x83C75BD4, 0x823E9438),
    literal(0x83C75BE8, 49),
    word(0x83C75BD8, 0x823F1838),
    word(0x83C75BDC, kZ),
    word(0x83C75BE0, kZ),
    word(0x83C75BE4, 0x821E2778),
    vec(0x83C75BF0, 0x823F1834, 0x823F1848, 0x821CB124, kZ),
    word(0x83C75C00, 0x821E277C),
    word(0x83C75C04, 0x823E9438),
    literal(0x83C75C18, 49),
    word(0x83C75C08, 0x823F1838),
    word(0x83C75C0C, kZ),
    word(0x83C75C10, kZ),
    word(0x83C75C14, 0x821E277C),
    vec(0x83C75C20, 0x823F1828, 0x823F182C, 0x823F1830, kZ),
    word(0x83C75C30, 0x821E2840),
    word(0x83C75C34, 0x82200B4C),
    literal(0x83C75C48, 46),
    word(0x83C75C38, 0x823EBE54),
    word(0x83C75C3C, kZ),
    word(0x83C75C40, 0x8228B9A4),
    word(0x83C75C44, 0x821E2840),
};

// ---- Vectors of the group-7 scene models and the copied word block ----
inline constexpr StoreStep k82A5DE28[] = {
    {.op = StoreOp::Copy16,
     .dst = 0x83C9B700,
     .src = {0x82B77E24},
     .count = 6,
     .stride = 16,
     .src_stride = 16},
    word(0x83C9B760, 0x82B77E84),
    word(0x83C9B764, 0x82B77E88),
    word(0x83C9B768, 0x82B77E8C),
};
// The first two vectors use exactly the sources of k82A569A0, so both units start with the same
// pair. The last two differ from each other in x alone and have the fill float in z and w.
inline constexpr StoreStep k82A5EB58[] = {
    vec(0x83C9B7D0, 0x823F1BE8, 0x823F04D4, 0x823F1BEC, kZ),
    vec(0x83C9B7E0, 0x823F1BE4, 0x823F04D4, 0x823F1BEC, kZ),
    vec(0x83C9B7F0, 0x823F2078, 0x821CE558, kZ, kZ),
    vec(0x83C9B800, 0x821E083C, 0x821CE558, kZ, kZ),
};
// The x and z cells are the same as in the first and third vectors of k82A5B008, which has the
// fill float in y. Here y comes from 0x823F2094 and 0x823F2090, so a position moved in one list
// needs the matching change in the other to stay in line.
inline constexpr StoreStep k82A5F108[] = {vec(0x83C9B770, 0x823F1F0C, 0x823F2094, 0x823F1F10, kZ),
                                          vec(0x83C9B780, 0x823F1F04, 0x823F2090, 0x823F1F08, kZ)};
// A count of 2 writes equal vectors at 0x83C9B6C0 and 0x83C9B6D0. The repeated constant is also
// the one used for x and y in the second and fourth vectors of k82A5B008.
inline constexpr StoreStep k82A5F1D0[] = {
    vec(0x83C9B6C0, 0x821CD6DC, 0x821CD6DC, 0x821CD6DC, kZ, 2)};

// ---- Copies of data vectors and words for later units ----
inline constexpr StoreStep k82A6EC68[] = {word(0x83CAF634, 0x82E53AE8)};
// One word is copied, not followed: if the source holds an address, the destination gets that
// address and not the data behind it. Following a pointer takes a through16 step.
inline constexpr StoreStep k82A700E8[] = {word(0x83DC5D30, 0x82E54FE8)};
// First of six single-vector copies that together move 96 bytes from 0x82E54F40 to 0x83DC7460.
// They remain separate lists, one per initialiser, so each can be applied on its own.
inline constexpr StoreStep k82A70228[] = {copy16(0x83DC7460, 0x82E54F40)};
// Two vectors further than k82A70228 in source and destination; the vector between them is copied
// by k82A70248.
inline constexpr StoreStep k82A70268[] = {copy16(0x83DC7480, 0x82E54F60)};
// Continues the run with the next 16 bytes. The source and destination keep the same relative
// positions as in the lists before.
inline constexpr StoreStep k82A70288[] = {copy16(0x83DC7490, 0x82E54F70)};
// Fifth vector of the run, at +0x40 from 0x83DC7460, read from +0x40 above 0x82E54F40.
inline constexpr StoreStep k82A702A8[] = {copy16(0x83DC74A0, 0x82E54F80)};
// Last vector of the run; it ends at 0x83DC74BF, directly below the cell that k82A702F8 reads.
inline constexpr StoreStep k82A702C8[] = {copy16(0x83DC74B0, 0x82E54F90)};
// This one leaves the pattern: its source, 0x83DC74C0, is in the same area as the destinations and
// is not set by the copies before it. That vector must be in place first, or this copies its
// earlier contents.
inline constexpr StoreStep k82A702F8[] = {copy16(0x83DC74D0, 0x83DC74C0)};

// ---- Four matrix pair records: identities at +112, then +48, record by record ----
// The effect emitter's two rotation matrices start as identities.
inline constexpr StoreStep k82A60D80[] = {identity(0x83CAB7D0)};
// The second matrix is 64 bytes below the one of k82A60D80, so the two are adjacent and the lower
// one is a list of its own. Neither reads the other, so their order doesn't affect the result.
inline constexpr StoreStep k82A60DE8[] = {identity(0x83CAB790)};
// Records start at 0x82E52820 and are 176 bytes apart, so the first pair of matrices is at
// 0x82E52820 + 112 = 0x82E52890 and 0x82E52820 + 48 = 0x82E52850. The offsets are the same as in
// transform_pair, which covers two records a call, while this list covers four.
inline constexpr StoreStep k82A5ADC0[] = {
    identity(0x82E52890), identity(0x82E52850), identity(0x82E52940), identity(0x82E52900),
    identity(0x82E529F0), identity(0x82E529B0), identity(0x82E52AA0), identity(0x82E52A60),
};

// ---- Transform pair records and their owner objects ----
// Two 176-byte records a unit: identity matrices at +0x70 and +0x30 of each.
constexpr std::array<StoreStep, 4> transform_pair(uint32_t pair) {
  // A 64-byte matrix at +0x30 ends at +0x6F and one at +0x70 ends at +0xAF, so they fill the
  // record's tail exactly and its first 48 bytes are kept. For pair = 0x82E495C0 the steps hit
  // 0x82E49630, 0x82E495F0, 0x82E496E0 and 0x82E496A0. The argument is the start of the first
  // record, not of a matrix.
  return {identity(pair + 0x70), identity(pair + 0x30), identity(pair + 0xB0 + 0x70),
          identity(pair + 0xB0 + 0x30)};
}
// The two records end at 0x82E4971F, just below the owner object at 0x82E49730 that k82A53BE0 sets
// up.
inline constexpr auto k82A53AD8 = transform_pair(0x82E495C0);
// The records end at 0x82E4B8BF, and the owner object of k82A553E0 starts 48 bytes later. The
// distance differs between units, so the owner's address can't be computed from the pair's.
inline constexpr auto k82A552D8 = transform_pair(0x82E4B760);
// The records end at 0x82E4DBDF; the owner object for this area is at 0x82E4DC00.
inline constexpr auto k82A575C8 = transform_pair(0x82E4DA80);
// An owner object of the class 0x823C12AC: the vector at +0xC0 and the
// eight at +0x10 cleared, then the class table; +0x04 to +0x0F and +0x90 to
// +0xBF keep their values.
constexpr std::array<StoreStep, 3> record_owner(uint32_t object) {
  // The class word is written last, after both clears, and the clears start at +0x10 or higher, so
  // they can't erase it. For object = 0x82E49730 the steps clear 0x82E497F0 to 0x82E497FF and
  // 0x82E49740 to 0x82E497BF, then store the class address at 0x82E49730.
  return {zero(object + 0xC0, 16), zero(object + 0x10, 128), literal(object, 0x823C12AC)};
}
// Touches memory up to 0x82E49730 + 0xCF = 0x82E497FF. The object must have at least 208 bytes for
// these stores.
inline constexpr auto k82A53BE0 = record_owner(0x82E49730);
// Same steps as k82A53BE0 for the object that follows the records of k82A552D8; its last cleared
// vector is at 0x82E4B9B0.
inline constexpr auto k82A553E0 = record_owner(0x82E4B8F0);
// The owner object next to the records of k82A575C8, with its last vector at 0x82E4DCC0.
inline constexpr auto k82A576D0 = record_owner(0x82E4DC00);
// This object belongs to the area of the four records in k82A5ADC0, which end at 0x82E52ADF. The
// stores themselves are the same as for the two-record units.
inline constexpr auto k82A5AFC0 = record_owner(0x82E52B30);

// ---- Counted table slots: count and address words of three 12-byte slots ----
inline constexpr auto k82A5A430 = group_entries(0x83C87840);
// Reuses group_entries because the slots have the same shape: three 12-byte slots, with +4 and +8
// cleared and the first word kept. The cleared words run from 0x83C9A384 to 0x83C9A3A3, apart from
// the kept ones at 0x83C9A38C and 0x83C9A398.
inline constexpr auto k82A5B178 = group_entries(0x83C9A380);

// ---- Two vector pair records on the models' positions and uniform scale ----
inline constexpr StoreStep k82A5B008[] = {
    vec(0x83C9A230, 0x823F1F0C, kZ, 0x823F1F10, kZ),
    vec(0x83C9A240, 0x821CD6DC, 0x821CD6DC, kZ, 0x821CB16C),
    vec(0x83C9A250, 0x823F1F04, kZ, 0x823F1F08, kZ),
    vec(0x83C9A260, 0x821CD6DC, 0x821CD6DC, kZ, 0x821CB16C),
};

// ---- 282 chain point records of 112 bytes: zeros, the fill float at +104, +108 kept ----
inline constexpr uint32_t kChainPoints = 0x83C921D0;
// Same record layout as k82A56558 with twice as many records. The words at +96 and +100 and the
// vectors come in a slightly different order, which changes nothing because no two steps overlap.
// 282 * 112 = 31,584 bytes, so the array ends at 0x83C99D2F. The count is repeated in nine steps,
// and all of them must change together, or later records would be partly set.
inline constexpr StoreStep k82A5E9D0[] = {
    word(kChainPoints + 104, kZ, 282, 112),       literal(kChainPoints + 96, 0, 282, 112),
    literal(kChainPoints + 100, 0, 282, 112),     vec(kChainPoints + 0, 0, 0, 0, 0, 282, 112),
    vec(kChainPoints + 16, 0, 0, 0, 0, 282, 112), vec(kChainPoints + 32, 0, 0, 0, 0, 282, 112),
    vec(kChainPoints + 48, 0, 0, 0, 0, 282, 112), vec(kChainPoints + 64, 0, 0, 0, 0, 282, 112),
    vec(kChainPoints + 80, 0, 0, 0, 0, 282, 112),
};

// ---- Water-slide constants, the loading block's words and resource records ----
// The mask of lane 2 (z), staged below the stack pointer.
inline constexpr StoreStep k82A6EB08[] = {literal_vec(0x83CAF620, 0, 0, 0xFFFFFFFF, 0)};
// Two vectors read through the pointer words, then two zero vectors.
inline constexpr StoreStep k82A6EC80[] = {through16(0x83CAF650, 0x83CAF634),
                                          through16(0x83CAF660, 0x82E53AF0), zero(0x83CAF680, 16),
                                          zero(0x83CAF670, 16)};
// Two adjacent words cleared as one 8-byte step.
inline constexpr StoreStep k82A6ECC8[] = {zero(0x82E71818, 8)};
// Three consecutive words at 0x83CAF694: the first is copied from the image data, the other two
// are cleared. The clear starts four bytes in, so it can't erase the copied word.
inline constexpr StoreStep k82A6ECE0[] = {word(0x83CAF694, 0x82E53AB4), zero(0x83CAF698, 8)};
// Entries 1 and 2 of the routine table whole, entry 0's result word.
inline constexpr StoreStep k82A6ED00[] = {
    literal(0x82E53B08, 0), literal(0x82E53B0C, 1202), literal(0x82E53B10, 0x826A8408),
    literal(0x82E53B14, 0), literal(0x82E53B18, 1203), literal(0x82E53B1C, 0x826A8470),
    literal(0x82E53B20, 0),
};
// The sound-data status, the load flag, ten words below the pending-load
// counter (which keeps its value) and one word further on.
inline constexpr StoreStep k82A6F068[] = {literal(0x83986BF0, 0), literal(0x83CAF8A4, 0),
                                          literal(0x83D9F8E4, 0, 10), literal(0x83CFF8E0, 0)};
// Twelve 44-byte resource records, every word.
inline constexpr StoreStep k82A6F710[] = {literal(0x83DA366C, 0, 12 * 11)};
// Words +20 to +40 of the resource record at 0x83DA3C3C.
inline constexpr StoreStep k82A6FB48[] = {literal(0x83DA3C50, 0, 6)};
// Supplies the vector at 0x83DC7470 that the other copies from the 0x82E54F40 area leave out,
// between those of k82A70228 and k82A70268.
inline constexpr StoreStep k82A70248[] = {copy16(0x83DC7470, 0x82E54F50)};

// ---- Matrices of vectors from the image, some read through its pointer words; row 3 zero ----
inline constexpr StoreStep k82A6EB38[] = {copy16(0x83CAF560, 0x8219AAD0),
                                          copy16(0x83CAF570, 0x8219AAE0),
                                          copy16(0x83CAF580, 0x8219AAF0), zero(0x83CAF590, 16)};
// Row 0 takes two reads: the word at 0x82E53ADC is the address of the vector, and the 16 bytes
// found there are copied. Rows 1 and 2 are read directly from the image. Using copy16 for row 0
// would store the pointer word and its neighbours instead of the vector. This is the lowest of
// four adjacent 64-byte matrices from 0x83CAF520 to 0x83CAF61F.
inline constexpr StoreStep k82A6EB80[] = {through16(0x83CAF520, 0x82E53ADC),
                                          copy16(0x83CAF530, 0x8219AB00),
                                          copy16(0x83CAF540, 0x8219AB10), zero(0x83CAF550, 16)};
// Just two rows carry data here. Row 2 and row 3 are cleared by a single 32-byte step from
// 0x83CAF5C0, which ends where the matrix of k82A6EC18 begins at 0x83CAF5E0.
inline constexpr StoreStep k82A6EBD0[] = {through16(0x83CAF5A0, 0x82E53AE0),
                                          copy16(0x83CAF5B0, 0x8219AB20), zero(0x83CAF5C0, 32)};
// All three data rows are read through consecutive pointer words from 0x82E53AE4 to 0x82E53AEF,
// which have to be valid addresses when the list is applied. The middle pointer is the word that
// k82A6EC68 copies to 0x83CAF634, so the vector at 0x83CAF5F0 and the first one of k82A6EC80 have
// the same origin.
inline constexpr StoreStep k82A6EC18[] = {through16(0x83CAF5E0, 0x82E53AE4),
                                          through16(0x83CAF5F0, 0x82E53AE8),
                                          through16(0x83CAF600, 0x82E53AEC), zero(0x83CAF610, 16)};
// A word of the image's data plus 0x50.
inline constexpr StoreStep k82A6F658[] = {word_sum(0x83DA34EC, 0x82E53F30, 0x50)};
// A word of the game-state data plus 0x50, and that result plus 0x19A.
inline constexpr StoreStep k82A6F640[] = {word_sum(0x83DA32F4, 0x83986CB0, 0x50)};
// The source is the destination of k82A6F640, so that list has to be applied first. Together they
// give the word at 0x83986CB0 plus 0x50 plus 0x19A, which is that word plus 0x1EA. In the wrong
// order the sum would start from whatever 0x83DA32F4 held before.
inline constexpr StoreStep k82A6F670[] = {word_sum(0x83DA350C, 0x83DA32F4, 0x19A)};

// ---- Later masks, a mixed vector, cleared vector arrays and eight identities ----
inline constexpr StoreStep k82A6EAD8[] = {literal_vec(0x83CAF640, 0, 0xFFFFFFFF, 0, 0xFFFFFFFF)};
// The one lane that differs is z; x, y and w are the fill float. The value is read from an image
// cell, unlike the lanes of literal_vec in k82A6EAD8, which are given as bit patterns.
inline constexpr StoreStep k82A6EF18[] = {vec(0x83CAF840, kZ, kZ, 0x820BD90C, kZ)};
// Two groups of three adjacent vectors, 0x83CAF6C0 to 0x83CAF6EF and 0x83CAF780 to 0x83CAF7AF,
// each written in the order middle, last, first. The range between the groups is not cleared, so
// they can't be joined into one step.
inline constexpr StoreStep k82A6EF78[] = {zero(0x83CAF6D0, 16), zero(0x83CAF6E0, 16),
                                          zero(0x83CAF6C0, 16), zero(0x83CAF790, 16),
                                          zero(0x83CAF7A0, 16), zero(0x83CAF780, 16)};
// Eight 64-byte matrices take 512 bytes, and 0x83DC7260 + 0x200 = 0x83DC7460 is the first vector
// set by k82A70228. A higher count would overwrite the copied vectors there.
inline constexpr StoreStep k82A70188[] = {identity(0x83DC7260, 8)};

}  // namespace velra::game::game_globals::store_steps
