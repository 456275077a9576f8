// The flag sprint's observations while velra_native60_counter_scan is on:
// region statistics of the sprint record, the runner records and the blocks
// their pointers lead to; a trace of eight runner, camera and player values;
// and a dump of every flag-sprint word that changed during a sprint.
#pragma once

#include <cstdint>

namespace velra::native60 {

// Before the runner update of the sprint record `sprint` (r3): ends the
// statistics periods begun on the previous call and begins the next ones.
void Native60FlagsRegionScan(const uint8_t* base, uint32_t sprint);
// After that update: one sample of the runner trace, when the scan of this
// call found a valid runner table.
void Native60FlagsRunnerTrace(const uint8_t* base, uint32_t sprint);
// After the camera clock step: one update of the sprint dump.
void Native60FlagsCameraDump(const uint8_t* base);

}  // namespace velra::native60
