// Run tables of the vector-table builders (vector_tables.csv names them):
// for each range of entries, the source word of the range's first entry in
// lanes x, y and z and its step in bytes per entry. Every w lane is the word
// at 0x823E9434. Tables built by several builders share one run table.
#pragma once

#include "init/game_globals/vector_tables.h"

namespace velra::game::game_globals {

// ---- Point tables of the location scenes ----

// The four corners of a quad on one y (0x83C51DA0).
inline constexpr VectorRun kTable83C51DA0[] = {
    {0, 0, {0x823EE5A4}, {0x823EE5A8}, {0x823EE5AC}},
    {1, 1, {0x823EE5A4}, {0x823EE5A8}, {0x823EE5A0}},
    {2, 2, {0x823EE598}, {0x823EE5A8}, {0x823EE59C}},
    {3, 3, {0x823EE598}, {0x823EE5A8}, {0x823EE594}},
};

// One corner of the scatter box (0x83C54120): x and z the same word.
inline constexpr VectorRun kTable83C54120[] = {
    {0, 0, {0x821E2790}, {0x821CE610}, {0x821E2790}},
};

// ---- The ten tables of the 0x83C54780 block ----

inline constexpr VectorRun kTable83C54780[] = {
    {0, 8, {0x823EE834, -12}, {0x823EE838, -12}, {0x823EE83C, -12}},
};

inline constexpr VectorRun kTable83C54810[] = {
    {0, 7, {0x823EE69C, -12}, {0x823EE6A0, -12}, {0x823EE6A4, -12}},
};

// x and z of the 0x83C54BF0 table three rows on (wrapping), y of its own.
inline constexpr VectorRun kTable83C54890[] = {
    {0, 5, {0x823EE6E4, -12}, {0x823EE950, -4}, {0x823EE6EC, -12}},
    {6, 8, {0x823EE708, -12}, {0x823EE938, -4}, {0x823EE710, -12}},
};

inline constexpr VectorRun kTable83C54920[] = {
    {0, 19, {0x823EE924, -12}, {0x823EE928, -12}, {0x823EE92C, -12}},
};

// Own words mixed with words of other constants (0x82C09C48 lies in the
// image's data).
inline constexpr VectorRun kTable83C54A60[] = {
    {0, 0, {0x823EE5DC}, {0x821CD7C0}, {0x823EBB80}},
    {1, 1, {0x823EE5D0}, {0x823EE5D4}, {0x823EE5D8}},
    {2, 2, {0x823EE5C8}, {0x8228BBA8}, {0x823EE5CC}},
    {3, 3, {0x823EE5C4}, {0x82194838}, {0x821CE034}},
    {4, 4, {0x823EE5C0}, {0x821CD7C0}, {0x821CE008}},
    {5, 5, {0x823EE5BC}, {0x823E9434}, {0x82200B40}},
    {6, 6, {0x823EE5B4}, {0x823E9434}, {0x823EE5B8}},
    {7, 7, {0x823EE5B0}, {0x823E9434}, {0x82C09C48}},
};

inline constexpr VectorRun kTable83C54AE0[] = {
    {0, 7, {0x823EE7C8, -12}, {0x823EE7CC, -12}, {0x823EE7D0, -12}},
};

// Entries 1 and 2 share their y word.
inline constexpr VectorRun kTable83C54B60[] = {
    {0, 1, {0x823EE63C, -12}, {0x823EE640, -12}, {0x823EE644, -12}},
    {2, 2, {0x823EE628}, {0x823EE634}, {0x823EE62C}},
    {3, 8, {0x823EE61C, -12}, {0x823EE620, -12}, {0x823EE624, -12}},
};

inline constexpr VectorRun kTable83C54BF0[] = {
    {0, 8, {0x823EE708, -12}, {0x823EE70C, -12}, {0x823EE710, -12}},
};

// y as in the 0x83C54D00 table.
inline constexpr VectorRun kTable83C54C80[] = {
    {0, 7, {0x823EE98C, -8}, {0x823EE76C, -12}, {0x823EE990, -8}},
};

inline constexpr VectorRun kTable83C54D00[] = {
    {0, 7, {0x823EE768, -12}, {0x823EE76C, -12}, {0x823EE770, -12}},
};

// ---- Point tables at 0x83C54FE0 .. 0x83C55500 ----

// Twelve head entries (entry 11 repeats entry 0), shared with the 0x83C551B0
// table, then a tail of its own.
inline constexpr VectorRun kTable83C54FE0[] = {
    {0, 10, {0x823EEAD8, -12}, {0x823EEADC, -12}, {0x823EEAE0, -12}},
    {11, 11, {0x823EEAD8}, {0x823EEADC}, {0x823EEAE0}},
    {12, 28, {0x823EEA54, -12}, {0x823EEA58, -12}, {0x823EEA5C, -12}},
};

inline constexpr VectorRun kTable83C551B0[] = {
    {0, 10, {0x823EEAD8, -12}, {0x823EEADC, -12}, {0x823EEAE0, -12}},
    {11, 11, {0x823EEAD8}, {0x823EEADC}, {0x823EEAE0}},
    {12, 33, {0x823EEBE0, -12}, {0x823EEBE4, -12}, {0x823EEBE8, -12}},
};

// y alternates between two words.
inline constexpr VectorRun kTable83C554A0[] = {
    {0, 0, {0x823EEC3C}, {0x823EEC40}, {0x823EEC44}},
    {1, 1, {0x823EEC30}, {0x823EEC34}, {0x823EEC38}},
    {2, 2, {0x823EEC28}, {0x823EEC40}, {0x823EEC2C}},
    {3, 3, {0x823EEC20}, {0x823EEC34}, {0x823EEC24}},
    {4, 4, {0x823EEC18}, {0x823EEC40}, {0x823EEC1C}},
    {5, 5, {0x823EEC10}, {0x823EEC34}, {0x823EEC14}},
};

// ---- The 53-entry tables of the large block (four contents) ----

// Descending triples; entry 0 repeats entry 1 (also the 0x83C61620 table).
inline constexpr VectorRun kTable83C5E4A0[] = {
    {0, 0, {0x823EEEEC}, {0x823EEEF0}, {0x823EEEF4}},
    {1, 51, {0x823EEEEC, -12}, {0x823EEEF0, -12}, {0x823EEEF4, -12}},
    {52, 52, {0x821E285C}, {0x823EEC8C}, {0x823EEC90}},
};

// y and z as the 0x83C5E4A0 table, x of its own.
inline constexpr VectorRun kTable83C61970[] = {
    {0, 0, {0x823EEFC0}, {0x823EEEF0}, {0x823EEEF4}},
    {1, 51, {0x823EEFC0, -4}, {0x823EEEF0, -12}, {0x823EEEF4, -12}},
    {52, 52, {0x823E9438}, {0x823EEC8C}, {0x823EEC90}},
};

// z as the 0x83C5E4A0 table; x as the 0x83C61970 table or one of the 64
// words 0x823EF228 .. 0x823EF324, y as the 0x83C5E4A0 table or one of those
// (also the 0x83C5FC80 table).
inline constexpr VectorRun kTable83C5F930[] = {
    {0, 1, {0x823EEFC0}, {0x823EF324}, {0x823EEEF4}},
    {2, 19, {0x823EF31C, -8}, {0x823EF320, -8}, {0x823EEEE8, -12}},
    {20, 23, {0x823EEF74, -4}, {0x823EF290, -4}, {0x823EEE10, -12}},
    {24, 24, {0x823EF27C}, {0x823EF280}, {0x823EEDE0}},
    {25, 27, {0x823EEF60, -4}, {0x823EF278, -4}, {0x823EEDD4, -12}},
    {28, 28, {0x823EEF54}, {0x823EEDAC}, {0x823EEDB0}},
    {29, 35, {0x823EEF50, -4}, {0x823EF26C, -4}, {0x823EEDA4, -12}},
    {36, 36, {0x823EEF34}, {0x823EED4C}, {0x823EED50}},
    {37, 39, {0x823EEF30, -4}, {0x823EF250, -4}, {0x823EED44, -12}},
    {40, 40, {0x823EEF24}, {0x823EED1C}, {0x823EED20}},
    {41, 42, {0x823EEF20, -4}, {0x823EF244, -4}, {0x823EED14, -12}},
    {43, 47, {0x823EEF18, -4}, {0x823EECF8, -12}, {0x823EECFC, -12}},
    {48, 48, {0x823EEF04}, {0x823EF23C}, {0x823EECC0}},
    {49, 49, {0x823EEF00}, {0x823EECB0}, {0x823EECB4}},
    {50, 50, {0x823EF234}, {0x823EF238}, {0x823EECA8}},
    {51, 51, {0x823EEEF8}, {0x823EF230}, {0x823EEC9C}},
    {52, 52, {0x823EF228}, {0x823EF22C}, {0x823EEC90}},
};

// Descending triples of words of its own; entries 0 to 2 equal.
inline constexpr VectorRun kTable83C63710[] = {
    {0, 2, {0x823EF21C}, {0x823EF220}, {0x823EF224}},
    {3, 52, {0x823EF210, -12}, {0x823EF214, -12}, {0x823EF218, -12}},
};

// ---- The 92-entry tables of the large block ----

// The same words as the 0x83C609C0 table; y, z and w as the 0x83C63150 table.
inline constexpr VectorRun kTable83C62B90[] = {
    {0, 1, {0x823EEFC0}, {0x823EEEF0}, {0x823EF6B8}},
    {2, 4, {0x823EEFBC, -4}, {0x823EEEE4, -12}, {0x823EF6B4, -4}},
    {5, 5, {0x823EF7F4}, {0x823EEEC0}, {0x823EF6A8}},
    {6, 6, {0x823EEFAC}, {0x823EEEB4}, {0x823EEEB8}},
    {7, 7, {0x823EF7F0}, {0x823EEEA8}, {0x823EF6A0}},
    {8, 8, {0x823EF7EC}, {0x823EF698}, {0x823EEEA0}},
    {9, 9, {0x823EEFA0}, {0x823EEE90}, {0x823EF690}},
    {10, 10, {0x823EF7E8}, {0x823EF68C}, {0x823EEE88}},
    {11, 11, {0x823EEF98}, {0x823EEE78}, {0x823EF684}},
    {12, 12, {0x823EEF94}, {0x823EEE6C}, {0x823EF680}},
    {13, 13, {0x823EF7E4}, {0x823EEE60}, {0x823EEE64}},
    {14, 14, {0x823EF7E0}, {0x823EEE54}, {0x823EF678}},
    {15, 15, {0x823EF7DC}, {0x823EEE48}, {0x823EF670}},
    {16, 16, {0x823EEF84}, {0x823EF668}, {0x823EEE40}},
    {17, 17, {0x823EEF80}, {0x823EF664}, {0x823EEE34}},
    {18, 18, {0x823EEF7C}, {0x823EEE24}, {0x823EEE28}},
    {19, 19, {0x823EF7D8}, {0x823EEE18}, {0x823EEE1C}},
    {20, 22, {0x823EF7D4, -4}, {0x823EF658, -12}, {0x823EF65C, -12}},
    {23, 23, {0x823EF7C8}, {0x823EEDE8}, {0x823EEDEC}},
    {24, 24, {0x823EF7C4}, {0x823EEDDC}, {0x823EEDE0}},
    {25, 25, {0x823EF7C0}, {0x823EEDD0}, {0x823EF630}},
    {26, 26, {0x823EF7BC}, {0x823EF628}, {0x823EEDC8}},
    {27, 27, {0x823EF7B8}, {0x823EEDB8}, {0x823EF620}},
    {28, 28, {0x823EF7B4}, {0x823EF614}, {0x823EF618}},
    {29, 29, {0x823EF7B0}, {0x823EF60C}, {0x823EEDA4}},
    {30, 90, {0x823EF7AC, -4}, {0x823EF600, -12}, {0x823EF604, -12}},
    {91, 91, {0x823E9438}, {0x823EEC8C}, {0x823EF328}},
};

inline constexpr VectorRun kTable83C63150[] = {
    {0, 1, {0x823EEEEC}, {0x823EEEF0}, {0x823EF6B8}},
    {2, 4, {0x823EEEE0, -12}, {0x823EEEE4, -12}, {0x823EF6B4, -4}},
    {5, 5, {0x823EF6A4}, {0x823EEEC0}, {0x823EF6A8}},
    {6, 6, {0x823EEEB0}, {0x823EEEB4}, {0x823EEEB8}},
    {7, 7, {0x823EF69C}, {0x823EEEA8}, {0x823EF6A0}},
    {8, 8, {0x823EF694}, {0x823EF698}, {0x823EEEA0}},
    {9, 9, {0x823EEE8C}, {0x823EEE90}, {0x823EF690}},
    {10, 10, {0x823EF688}, {0x823EF68C}, {0x823EEE88}},
    {11, 11, {0x823EEE74}, {0x823EEE78}, {0x823EF684}},
    {12, 12, {0x823EEE68}, {0x823EEE6C}, {0x823EF680}},
    {13, 13, {0x823EF67C}, {0x823EEE60}, {0x823EEE64}},
    {14, 14, {0x823EF674}, {0x823EEE54}, {0x823EF678}},
    {15, 15, {0x823EF66C}, {0x823EEE48}, {0x823EF670}},
    {16, 16, {0x823EEE38}, {0x823EF668}, {0x823EEE40}},
    {17, 17, {0x823EEE2C}, {0x823EF664}, {0x823EEE34}},
    {18, 18, {0x823EEE20}, {0x823EEE24}, {0x823EEE28}},
    {19, 19, {0x823EF660}, {0x823EEE18}, {0x823EEE1C}},
    {20, 22, {0x823EF654, -12}, {0x823EF658, -12}, {0x823EF65C, -12}},
    {23, 23, {0x823EF638}, {0x823EEDE8}, {0x823EEDEC}},
    {24, 24, {0x823EF634}, {0x823EEDDC}, {0x823EEDE0}},
    {25, 25, {0x823EF62C}, {0x823EEDD0}, {0x823EF630}},
    {26, 26, {0x823EF624}, {0x823EF628}, {0x823EEDC8}},
    {27, 27, {0x823EF61C}, {0x823EEDB8}, {0x823EF620}},
    {28, 28, {0x823EF610}, {0x823EF614}, {0x823EF618}},
    {29, 29, {0x823EF608}, {0x823EF60C}, {0x823EEDA4}},
    {30, 90, {0x823EF5FC, -12}, {0x823EF600, -12}, {0x823EF604, -12}},
    {91, 91, {0x821E285C}, {0x823EEC8C}, {0x823EF328}},
};

// ---- The 92-entry tables of the 0x83C5F370 block ----

// Entries 0 to 2 equal; x from the upper block of words, y partly from the
// words the 0x83C63710 table uses.
inline constexpr VectorRun kTable83C5F370[] = {
    {0, 2, {0x823EFBC8}, {0x823EF220}, {0x823EFBCC}},
    {3, 5, {0x823EFBC0, -8}, {0x823EF214, -12}, {0x823EFBC4, -8}},
    {6, 6, {0x823EFBAC}, {0x823EF1F0}, {0x823EF1F4}},
    {7, 9, {0x823EFBA4, -8}, {0x823EF1E4, -12}, {0x823EFBA8, -8}},
    {10, 10, {0x823EFB8C}, {0x823EFB90}, {0x823EF1C4}},
    {11, 11, {0x823EFB80}, {0x823EFB84}, {0x823EFB88}},
    {12, 12, {0x823EFB7C}, {0x823EF1A8}, {0x823EF1AC}},
    {13, 13, {0x823EFB78}, {0x823EF19C}, {0x823EF1A0}},
    {14, 14, {0x823EFB70}, {0x823EF190}, {0x823EFB74}},
    {15, 15, {0x823EFB6C}, {0x823EF184}, {0x823EF188}},
    {16, 16, {0x823EFB60}, {0x823EFB64}, {0x823EFB68}},
    {17, 17, {0x823EFB58}, {0x823EFB5C}, {0x823EF170}},
    {18, 22, {0x823EFB50, -8}, {0x823EF160, -12}, {0x823EFB54, -8}},
    {23, 23, {0x823EFB24}, {0x823EFB28}, {0x823EFB2C}},
    {24, 24, {0x823EFB18}, {0x823EFB1C}, {0x823EFB20}},
    {25, 25, {0x823EFB10}, {0x823EF10C}, {0x823EFB14}},
    {26, 91, {0x823EFB04, -12}, {0x823EFB08, -12}, {0x823EFB0C, -12}},
};

// x as the 0x83C5E7F0 table; y and z (three adjacent words, then z = w) from
// words of their own. Also the 0x83C62280 table.
inline constexpr VectorRun kTable83C61CC0[] = {
    {0, 1, {0x823EFDDC}, {0x823EFF28}, {0x823EFF2C}},
    {2, 20, {0x823EFDD0, -12}, {0x823EFF20, -8}, {0x823EFF24, -8}},
    {21, 23, {0x823EFCEC, -12}, {0x823EFE88, -8}, {0x823F0400, -4}},
    {24, 24, {0x823EFCC8}, {0x823F03F0}, {0x823F03F4}},
    {25, 72, {0x823F0204, -12}, {0x823F03E8, -8}, {0x823F03EC, -8}},
    {73, 91, {0x823EFFC8, -8}, {0x823F026C, -4}, {kVectorTableW}},
};

// Three adjacent words per entry (two from entry 73, z then the w word).
inline constexpr VectorRun kTable83C5E7F0[] = {
    {0, 1, {0x823EFDDC}, {0x823EFDE0}, {0x823EFDE4}},
    {2, 20, {0x823EFDD0, -12}, {0x823EFDD4, -12}, {0x823EFDD8, -12}},
    {21, 23, {0x823EFCEC, -12}, {0x823EFCF0, -12}, {0x823F0220, -4}},
    {24, 24, {0x823EFCC8}, {0x823F0210}, {0x823F0214}},
    {25, 72, {0x823F0204, -12}, {0x823F0208, -12}, {0x823F020C, -12}},
    {73, 91, {0x823EFFC8, -8}, {0x823EFFCC, -8}, {kVectorTableW}},
};

// The 0x83C61CC0 table one entry on (entries 0 to 2 equal), then an entry of
// its own.
inline constexpr VectorRun kTable83C5EDB0[] = {
    {0, 2, {0x823EFDDC}, {0x823EFF28}, {0x823EFF2C}},
    {3, 21, {0x823EFDD0, -12}, {0x823EFF20, -8}, {0x823EFF24, -8}},
    {22, 24, {0x823EFCEC, -12}, {0x823EFE88, -8}, {0x823F0400, -4}},
    {25, 25, {0x823EFCC8}, {0x823F03F0}, {0x823F03F4}},
    {26, 73, {0x823F0204, -12}, {0x823F03E8, -8}, {0x823F03EC, -8}},
    {74, 90, {0x823EFFC8, -8}, {0x823F026C, -4}, {kVectorTableW}},
    {91, 91, {0x823F0404}, {0x823F0408}, {kVectorTableW}},
};

// ---- The 53-entry tables of the 0x83C5FFD0 block ----

// Descending triples, then pairs with z = w; entry 0 repeats entry 1. Also
// the 0x83C62840 table.
inline constexpr VectorRun kTable83C60670[] = {
    {0, 1, {0x823EFDDC}, {0x823EFDE0}, {0x823EFDE4}},
    {2, 30, {0x823EFDD0, -12}, {0x823EFDD4, -12}, {0x823EFDD8, -12}},
    {31, 52, {0x823EFC78, -8}, {0x823EFC7C, -8}, {kVectorTableW}},
};

// x as the 0x83C60670 table, y and z of its own. Also the 0x83C612D0 and
// 0x83C5FFD0 tables.
inline constexpr VectorRun kTable83C60F80[] = {
    {0, 1, {0x823EFDDC}, {0x823EFF28}, {0x823EFF2C}},
    {2, 30, {0x823EFDD0, -12}, {0x823EFF20, -8}, {0x823EFF24, -8}},
    {31, 52, {0x823EFC78, -8}, {0x823EFE3C, -4}, {kVectorTableW}},
};

// The 0x83C60670 table one entry on, then an entry of its own.
inline constexpr VectorRun kTable83C60320[] = {
    {0, 2, {0x823EFDDC}, {0x823EFDE0}, {0x823EFDE4}},
    {3, 31, {0x823EFDD0, -12}, {0x823EFDD4, -12}, {0x823EFDD8, -12}},
    {32, 51, {0x823EFC78, -8}, {0x823EFC7C, -8}, {kVectorTableW}},
    {52, 52, {0x823EFF30}, {0x823EFF34}, {kVectorTableW}},
};

// ---- Tables of the 0x83C745F0 block ----

// Every entry shares its y word.
inline constexpr VectorRun kTable83C74690[] = {
    {0, 0, {0x823F1330}, {0x823F1334}, {0x823F1338}},
    {1, 11, {0x823F1328, -8}, {0x823F1334}, {0x823F132C, -8}},
};

// Descending triples; entry 5 has the w word as y and starts 8 bytes down.
inline constexpr VectorRun kTable83C745F0[] = {
    {0, 4, {0x823F13C0, -12}, {0x823F13C4, -12}, {0x823F13C8, -12}},
    {5, 5, {0x823F1388}, {kVectorTableW}, {0x823F138C}},
    {6, 9, {0x823F137C, -12}, {0x823F1380, -12}, {0x823F1384, -12}},
};

// ---- The paired position lists of 0x83C75C50 .. 0x83C76230 ----
//
// The two lists of a pair share x, z and w; the second takes y from a
// descending run of words of its own.

// Pair 1, first list.
inline constexpr VectorRun kTable83C76100[] = {
    {0, 0, {0x823F15F8}, {0x823F15FC}, {0x823F1600}},
    {1, 1, {0x823F15EC}, {0x823F15F0}, {0x823F15F4}},
    {2, 2, {0x823F15E0}, {0x823F15E4}, {0x823F15E8}},
    {3, 3, {0x823F15D8}, {0x823F15DC}, {0x823F15E8}},
    {4, 4, {0x823F15D0}, {0x823F15D4}, {0x823F15E8}},
    {5, 5, {0x823F15C4}, {0x823F15C8}, {0x823F15CC}},
    {6, 6, {0x823F15C4}, {0x823F15BC}, {0x823F15C0}},
};

// Pair 1, second list.
inline constexpr VectorRun kTable83C76030[] = {
    {0, 0, {0x823F15F8}, {0x823F178C}, {0x823F1600}},
    {1, 1, {0x823F15EC}, {0x823F1788}, {0x823F15F4}},
    {2, 2, {0x823F15E0}, {0x823F1784}, {0x823F15E8}},
    {3, 3, {0x823F15D8}, {0x823F1780}, {0x823F15E8}},
    {4, 4, {0x823F15D0}, {0x823F177C}, {0x823F15E8}},
    {5, 5, {0x823F15C4}, {0x823F1778}, {0x823F15CC}},
    {6, 6, {0x823F15C4}, {0x823F1774}, {0x823F15C0}},
};

// Pair 2, first list.
inline constexpr VectorRun kTable83C75C50[] = {
    {0, 0, {0x823F163C}, {0x823F1640}, {0x823F1644}},
    {1, 1, {0x823F1634}, {0x823F1638}, {0x823F15E8}},
    {2, 2, {0x823F162C}, {0x823F1630}, {0x823F15E8}},
    {3, 3, {0x823F1624}, {0x823F1628}, {0x823F15E8}},
    {4, 4, {0x823F1618}, {0x823F161C}, {0x823F1620}},
    {5, 5, {0x823F1618}, {0x823F1610}, {0x823F1614}},
    {6, 6, {0x823F1604}, {0x823F1608}, {0x823F160C}},
};

// Pair 2, second list.
inline constexpr VectorRun kTable83C75CC0[] = {
    {0, 0, {0x823F163C}, {0x823F17A8}, {0x823F1644}},
    {1, 1, {0x823F1634}, {0x823F17A4}, {0x823F15E8}},
    {2, 2, {0x823F162C}, {0x823F17A0}, {0x823F15E8}},
    {3, 3, {0x823F1624}, {0x823F179C}, {0x823F15E8}},
    {4, 4, {0x823F1618}, {0x823F1798}, {0x823F1620}},
    {5, 5, {0x823F1618}, {0x823F1794}, {0x823F1614}},
    {6, 6, {0x823F1604}, {0x823F1790}, {0x823F160C}},
};

// Pair 3, first list.
inline constexpr VectorRun kTable83C75F60[] = {
    {0, 0, {0x823F1680}, {0x823F1684}, {0x823F1688}},
    {1, 1, {0x823F1678}, {0x823F167C}, {0x823F15E8}},
    {2, 2, {0x823F1670}, {0x823F1674}, {0x823F15E8}},
    {3, 3, {0x823F1668}, {0x823F166C}, {0x823F15E8}},
    {4, 4, {0x823F165C}, {0x823F1660}, {0x823F1664}},
    {5, 5, {0x823F165C}, {0x823F1654}, {0x823F1658}},
    {6, 6, {0x823F1648}, {0x823F164C}, {0x823F1650}},
};

// Pair 3, second list.
inline constexpr VectorRun kTable83C75EB0[] = {
    {0, 0, {0x823F1680}, {0x823F17C4}, {0x823F1688}},
    {1, 1, {0x823F1678}, {0x823F17C0}, {0x823F15E8}},
    {2, 2, {0x823F1670}, {0x823F17BC}, {0x823F15E8}},
    {3, 3, {0x823F1668}, {0x823F17B8}, {0x823F15E8}},
    {4, 4, {0x823F165C}, {0x823F17B4}, {0x823F1664}},
    {5, 5, {0x823F165C}, {0x823F17B0}, {0x823F1658}},
    {6, 6, {0x823F1648}, {0x823F17AC}, {0x823F1650}},
};

// Pair 4, first list.
inline constexpr VectorRun kTable83C760A0[] = {
    {0, 0, {0x823F16BC}, {0x823F16C0}, {0x823F16C4}},
    {1, 1, {0x823F16B4}, {0x823F16B8}, {0x823F15E8}},
    {2, 2, {0x823F16AC}, {0x823F16B0}, {0x823F15E8}},
    {3, 3, {0x823F16A0}, {0x823F16A4}, {0x823F16A8}},
    {4, 4, {0x823F16A0}, {0x823F1698}, {0x823F169C}},
    {5, 5, {0x823F168C}, {0x823F1690}, {0x823F1694}},
};

// Pair 4, second list.
inline constexpr VectorRun kTable83C75DF0[] = {
    {0, 0, {0x823F16BC}, {0x823F17DC}, {0x823F16C4}},
    {1, 1, {0x823F16B4}, {0x823F17D8}, {0x823F15E8}},
    {2, 2, {0x823F16AC}, {0x823F17D4}, {0x823F15E8}},
    {3, 3, {0x823F16A0}, {0x823F17D0}, {0x823F16A8}},
    {4, 4, {0x823F16A0}, {0x823F17CC}, {0x823F169C}},
    {5, 5, {0x823F168C}, {0x823F17C8}, {0x823F1694}},
};

// Pair 5, first list.
inline constexpr VectorRun kTable83C76170[] = {
    {0, 0, {0x823F16F8}, {0x823F16FC}, {0x823F1700}},
    {1, 1, {0x823F16F0}, {0x823F16F4}, {0x823F15E8}},
    {2, 2, {0x823F16E8}, {0x823F16EC}, {0x823F15E8}},
    {3, 3, {0x823F16DC}, {0x823F16E0}, {0x823F16E4}},
    {4, 4, {0x823F16DC}, {0x823F16D4}, {0x823F16D8}},
    {5, 5, {0x823F16C8}, {0x823F16CC}, {0x823F16D0}},
};

// Pair 5, second list.
inline constexpr VectorRun kTable83C75E50[] = {
    {0, 0, {0x823F16F8}, {0x823F17F4}, {0x823F1700}},
    {1, 1, {0x823F16F0}, {0x823F17F0}, {0x823F15E8}},
    {2, 2, {0x823F16E8}, {0x823F17EC}, {0x823F15E8}},
    {3, 3, {0x823F16DC}, {0x823F17E8}, {0x823F16E4}},
    {4, 4, {0x823F16DC}, {0x823F17E4}, {0x823F16D8}},
    {5, 5, {0x823F16C8}, {0x823F17E0}, {0x823F16D0}},
};

// Pair 6, first list.
inline constexpr VectorRun kTable83C75FD0[] = {
    {0, 0, {0x823F1734}, {0x823F1738}, {0x823F15E8}},
    {1, 1, {0x823F172C}, {0x823F1730}, {0x823F15E8}},
    {2, 2, {0x823F1724}, {0x823F1728}, {0x823F15E8}},
    {3, 3, {0x823F1718}, {0x823F171C}, {0x823F1720}},
    {4, 4, {0x823F1718}, {0x823F1710}, {0x823F1714}},
    {5, 5, {0x823F1704}, {0x823F1708}, {0x823F170C}},
};

// Pair 6, second list.
inline constexpr VectorRun kTable83C75D30[] = {
    {0, 0, {0x823F1734}, {0x823F180C}, {0x823F15E8}},
    {1, 1, {0x823F172C}, {0x823F1808}, {0x823F15E8}},
    {2, 2, {0x823F1724}, {0x823F1804}, {0x823F15E8}},
    {3, 3, {0x823F1718}, {0x823F1800}, {0x823F1720}},
    {4, 4, {0x823F1718}, {0x823F17FC}, {0x823F1714}},
    {5, 5, {0x823F1704}, {0x823F17F8}, {0x823F170C}},
};

// Pair 7, first list.
inline constexpr VectorRun kTable83C761D0[] = {
    {0, 0, {0x823F176C}, {0x823F1770}, {0x823F15E8}},
    {1, 1, {0x823F1764}, {0x823F1768}, {0x823F15E8}},
    {2, 2, {0x823F175C}, {0x823F1760}, {0x823F15E8}},
    {3, 3, {0x823F1750}, {0x823F1754}, {0x823F1758}},
    {4, 4, {0x823F1750}, {0x823F1748}, {0x823F174C}},
    {5, 5, {0x823F173C}, {0x823F1740}, {0x823F1744}},
};

// Pair 7, second list.
inline constexpr VectorRun kTable83C75D90[] = {
    {0, 0, {0x823F176C}, {0x823F1824}, {0x823F15E8}},
    {1, 1, {0x823F1764}, {0x823F1820}, {0x823F15E8}},
    {2, 2, {0x823F175C}, {0x823F181C}, {0x823F15E8}},
    {3, 3, {0x823F1750}, {0x823F1818}, {0x823F1758}},
    {4, 4, {0x823F1750}, {0x823F1814}, {0x823F174C}},
    {5, 5, {0x823F173C}, {0x823F1810}, {0x823F1744}},
};

// ---- Point list of a group 5 scene ----

// Descending x/z pairs on the w word's y.
inline constexpr VectorRun kTable83C81FC0[] = {
    {0, 25, {0x823F1CB8, -8}, {kVectorTableW}, {0x823F1CBC, -8}},
};

// ---- Point lists and tables of console constants (0x83C6D5D0 ..) ----

// The corners of a quad.
inline constexpr VectorRun kTable83C6D5D0[] = {
    {0, 0, {0x823F0ED8}, {0x823F0EDC}, {0x823F0EE0}},
    {1, 1, {0x823F0ED8}, {0x823F0ED0}, {0x823F0ED4}},
    {2, 2, {0x823F0ECC}, {0x823F0ED0}, {0x823F0EE0}},
    {3, 3, {0x823F0ECC}, {0x823F0ED0}, {0x823F0ED4}},
};

// Ten points on one y.
inline constexpr VectorRun kTable83C74750[] = {
    {0, 0, {0x823F134C}, {0x823F1350}, {0x823F1354}},
    {1, 1, {0x823F1348}, {0x823F1350}, {0x823EBF10}},
    {2, 2, {0x823F134C}, {0x823F1350}, {0x823F1344}},
    {3, 3, {0x823F1354}, {0x823F1350}, {0x823F1340}},
    {4, 4, {0x823F1354}, {0x823F1350}, {0x823F134C}},
    {5, 5, {0x823F1340}, {0x823F1350}, {0x823F1344}},
    {6, 6, {0x823F1344}, {0x823F1350}, {0x823F1340}},
    {7, 7, {0x823F133C}, {0x823F1350}, {kVectorTableW}},
    {8, 8, {0x823F1340}, {0x823F1350}, {0x823F1354}},
    {9, 9, {0x823F1344}, {0x823F1350}, {0x823F134C}},
};

// Four points on one y.
inline constexpr VectorRun kTable83C75780[] = {
    {0, 0, {0x823F1474}, {0x823F1478}, {0x823F147C}},
    {1, 1, {0x823F146C}, {0x823F1478}, {0x823F1470}},
    {2, 2, {0x823F1464}, {0x823F1478}, {0x823F1468}},
    {3, 3, {0x823F145C}, {0x823F1478}, {0x823F1460}},
};

// Five points on one y.
inline constexpr VectorRun kTable83C75710[] = {
    {0, 0, {0x823F14A0}, {0x823F14A4}, {0x823F14A8}},
    {1, 1, {0x823F1498}, {0x823F14A4}, {0x823F149C}},
    {2, 2, {0x823F1490}, {0x823F14A4}, {0x823F1494}},
    {3, 3, {0x823F1488}, {0x823F14A4}, {0x823F148C}},
    {4, 4, {0x823F1480}, {0x823F14A4}, {0x823F1484}},
};

// Nine points: six on one y, three on another.
inline constexpr VectorRun kTable83C75800[] = {
    {0, 0, {0x823F14D8}, {0x823F14DC}, {0x823F14E0}},
    {1, 1, {0x823F14D0}, {0x823F14DC}, {0x823F14D4}},
    {2, 2, {0x823F14CC}, {0x823F14DC}, {0x823F14D8}},
    {3, 3, {0x823F14C8}, {0x823F14DC}, {0x823F14E0}},
    {4, 4, {0x823F14C0}, {0x823F14DC}, {0x823F14C4}},
    {5, 5, {0x823F14D4}, {0x823F14DC}, {0x823F14C4}},
    {6, 6, {0x823F14B4}, {0x823F14B8}, {0x823F14BC}},
    {7, 7, {kVectorTableW}, {0x823F14B8}, {0x823F14B0}},
    {8, 8, {0x823F14AC}, {0x823F14B8}, {0x823F14BC}},
};

// Descending triples.
inline constexpr VectorRun kTable83C75920[] = {
    {0, 8, {0x823F1544, -12}, {0x823F1548, -12}, {0x823F154C, -12}},
};

// Six entries of one word, then three equal entries.
inline constexpr VectorRun kTable83C75890[] = {
    {0, 5, {0x82063DE0}, {0x82063DE0}, {0x82063DE0}},
    {6, 8, {0x823F1550}, {0x823F1554}, {0x823F1558}},
};

// Start positions on the w word's y.
inline constexpr VectorRun kTable83C7CB40[] = {
    {0, 0, {0x823F1ABC}, {kVectorTableW}, {0x823F1AC0}},
    {1, 1, {0x823E9438}, {kVectorTableW}, {0x823F1AB8}},
    {2, 2, {0x823F1AB0}, {kVectorTableW}, {0x823F1AB4}},
    {3, 3, {0x823F1AAC}, {kVectorTableW}, {0x823EBFF8}},
};

// Vectors 4 to 7 of the scene effect's constants: each from one word.
inline constexpr VectorRun kTable83C8C0E0[] = {
    {0, 0, {0x82063DE0}, {0x82063DE0}, {0x82063DE0}},
    {1, 1, {0x821CD7A4}, {0x821CD7A4}, {0x821CD7A4}},
    {2, 3, {0x8228BBA8}, {0x8228BBA8}, {0x8228BBA8}},
};

}  // namespace velra::game::game_globals
