#pragma once
// Moments of start-up for timing runs from outside (bench/timed-runs.sh). With VW_STARTUP_REPORT
// set, each moment is printed once to standard error as "startup: NAME NANOSECONDS" on the
// system's wall clock, which a script can subtract its own launch time from. Silent otherwise.
namespace vw {
void ReportStartupMoment(const char* name);
}  // namespace vw
