// Halving of procedural phase advances for a 60 Hz guest loop.
#pragma once

#include <cstdint>

namespace velra::native60 {

// The common time unit the game's phase writers add per update.
constexpr uint32_t kTickUnit = 0x82E2DD44;

// Called by a phase writer's hook after the translated body with the field's
// value before it: with velra_native60_phase_half on, a change of exactly one
// tick unit becomes half a unit; any other change (a jump, a reset, a wrap)
// stays as the writer left it. `writer` labels the messages.
void CorrectNative60PhaseField(uint8_t* base, const char* writer, uint32_t address, float before);

// Counts of CorrectNative60PhaseField (tests).
uint64_t PhaseFieldCorrections();
uint64_t PhaseFieldSkips();
// The guest return address of the latest procedural phase writer call seen
// while velra_time_source_probe was on.
uint32_t ProceduralPhaseLatestCaller();

}  // namespace velra::native60
