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

}  // namespace velra::game::game_globals
