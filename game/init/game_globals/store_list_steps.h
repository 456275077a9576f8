// The steps of the store-list initialisers, one list per member, named by
// the member's guest address (see store_lists.h for the step kinds). Source
// cells are guest addresses of image words; kZ is the float at 0x823E9434.
#pragma once

#include "init/game_globals/store_lists.h"

namespace velra::game::game_globals::store_steps {

inline constexpr uint32_t kZ = 0x823E9434;

// ---- Vector constants ----
inline constexpr StoreStep k82A09778[] = {copy16(0x82E55330, 0x8228BBB0, 9, 96, 16)};
inline constexpr StoreStep k82A0A260[] = {
    vec(0x82E55900, kZ, 0x82200B94, 0x82063DE0, kZ),
    vec(0x82E55910, 0x823ECAF0, 0x821CD7C0, 0x8228B9B0, kZ),
    zero(0x82E55920, 16),
    zero(0x82E55938, 24),
};
inline constexpr StoreStep k82A0A3C8[] = {vec(0x839F1D00, 0x823ECB00, 0x823ECAF8, 0x823ECB04, kZ)};
inline constexpr StoreStep k82A0A5F8[] = {zero(0x839F1D60, 48), word(0x839F1D90, kZ),
                                          word(0x839F1D94, kZ)};
inline constexpr StoreStep k82A0A6A8[] = {vec(0x839F1D30, 0x823ECB2C, 0x821E2778, 0x823ECB30, kZ)};
inline constexpr StoreStep k82A0A718[] = {vec(0x839F1D50, 0x821E2DCC, 0x821E277C, 0x8219482C, kZ)};
inline constexpr StoreStep k82A0AC70[] = {word(0x83A20370, kZ, 5), word(0x83A203C0, kZ, 5),
                                          word(0x83A20410, kZ, 5), word(0x83A20460, kZ, 5)};
inline constexpr StoreStep k82A0AE58[] = {vec(0x83A70580, 0x823ECB34, 0x823ECB38, 0x823ECB3C, kZ)};
inline constexpr StoreStep k82A0B008[] = {
    vec(0x83A705B0, 0x823EC6F0, 0x823ECB54, 0x823ECB58, kZ),
    vec(0x83A705C0, 0x823ECB48, 0x823ECB4C, kZ, 0x823ECB50),
};
inline constexpr StoreStep k82A0B868[] = {
    copy16(0x83A920A0, 0x822898A0), copy16(0x83A920B0, 0x822898B0), copy16(0x83A920C0, 0x822898A0),
    copy16(0x83A920D0, 0x82289890)};
inline constexpr StoreStep k82A0D270[] = {
    vec(0x83C0A7D0, 0x8228B9B0, 0x8228B9B0, 0x8228B9B0, kZ),
    vec(0x83C0A7E0, 0x82063DE0, 0x82063DE0, 0x82063DE0, kZ),
};
inline constexpr StoreStep k82A0D420[] = {vec(0x83C0A710, 0x821CE80C, 0x821CB0B8, 0x821CE3C0, kZ)};
inline constexpr StoreStep k82A0D488[] = {
    vec(0x83C0A7A0, 0x823EBB40, 0x821CE350, 0x82200274, kZ),
    vec(0x83C0A7B0, 0x823EBB40, 0x821CE350, 0x82200274, kZ),
    vec(0x83C0A7C0, 0x821CE350, 0x821CE350, 0x82200274, kZ),
};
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
inline constexpr StoreStep k82A12118[] = {
    vec(0x82E2D970, kZ, 0x823EC5C0, 0x823ECBE0, kZ),
    vec(0x82E2D990, kZ, 0x823EC7A4, 0x823ECBDC, kZ),
    vec(0x82E2D9B0, 0x823E9438, 0x821CE540, 0x823E943C, kZ),
    vec(0x82E2D9D0, kZ, 0x823EC7A4, 0x823ECBDC, kZ),
};
inline constexpr StoreStep k82A12380[] = {vec(0x83C45030, 0x82C09C48, 0x82064468, kZ, kZ)};
inline constexpr StoreStep k82A14490[] = {
    vec(0x83C45610, 0x82063DE0, 0x82063DE0, 0x82063DE0, kZ),
    vec(0x83C45620, 0x821CD7A4, 0x821CD7A4, 0x821CD7A4, kZ),
    vec(0x83C45630, 0x8228BBA8, 0x8228BBA8, 0x8228BBA8, kZ),
    vec(0x83C45640, 0x8228BBA8, 0x8228BBA8, 0x8228BBA8, kZ),
};

}  // namespace velra::game::game_globals::store_steps
