// The process-wide critical region: one recursive lock that guest code and
// host code take around state no finer lock guards. Enter and leave on the same
// thread, as often as each other.
#pragma once

namespace orun {

void EnterGlobalCriticalRegion();
void LeaveGlobalCriticalRegion();

}  // namespace orun
