// Google Benchmark's console table, plus every repetition's time per iteration kept by name, so a
// benchmark program can print its own ratio line after the table.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace holdline {

class RunTimes : public benchmark::ConsoleReporter {
 public:
  // Takes Google Benchmark's flags out of the command line; false (after saying why) when one
  // is not understood.
  static bool Initialize(int* argc, char** argv) {
    benchmark::Initialize(argc, argv);
    return !benchmark::ReportUnrecognizedArguments(*argc, argv);
  }

  // CPU time is the steadier measure on a busy machine; wall time is what a player waits.
  enum class Clock { kCpu, kReal };

  // Plain text: counters inline, no colour codes in a saved log.
  explicit RunTimes(Clock clock = Clock::kCpu) : ConsoleReporter(OO_None), clock_(clock) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        seconds[run.run_name.function_name].push_back(
            (clock_ == Clock::kCpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime()) /
            benchmark::GetTimeUnitMultiplier(run.time_unit));
  }
  // The median time per iteration of the runs of that name, in seconds; 0 when none ran.
  double Median(const std::string& name) const {
    const auto found = seconds.find(name);
    if (found == seconds.end() || found->second.empty()) return 0.0;
    std::vector<double> v = found->second;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
  }

  // Runs every registered benchmark through this reporter, then shuts the library down.
  void RunAll() {
    benchmark::RunSpecifiedBenchmarks(this);
    benchmark::Shutdown();
  }
  // Median(over) / Median(under); 0 when either did not run (a filter left it out).
  double Ratio(const std::string& over, const std::string& under) const {
    const double a = Median(over);
    const double b = Median(under);
    return a > 0.0 && b > 0.0 ? a / b : 0.0;
  }

  std::map<std::string, std::vector<double>> seconds;

 private:
  Clock clock_;
};

}  // namespace holdline
