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
  // Plain text: counters inline, no colour codes in a saved log.
  RunTimes() : ConsoleReporter(OO_None) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        nanoseconds[run.run_name.function_name].push_back(run.GetAdjustedCPUTime());
  }
  // The median CPU time per iteration of the runs of that name, in nanoseconds; 0 when none ran.
  double Median(const std::string& name) const {
    const auto found = nanoseconds.find(name);
    if (found == nanoseconds.end() || found->second.empty()) return 0.0;
    std::vector<double> v = found->second;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
  }

  std::map<std::string, std::vector<double>> nanoseconds;
};

}  // namespace holdline
