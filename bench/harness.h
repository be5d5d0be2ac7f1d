// The benchmark program's harness, the same on every platform: named measurements, each a
// loop that makes a given number of calls. A measurement runs with 1 call, then with more
// (1.4 times what the last run predicts for the minimum time, or 10 times as many while a
// run lasts under a tenth of it) until a run lasts the minimum time on the platform's clock
// (platform.h); that run is reported, one line per measurement: ns per call, calls, and heap
// allocations per call where the platform counts them. A measurement in threads runs the
// loop in each of them at once and is timed from the first start to the last end.
#ifndef ORV_BENCH_HARNESS_H
#define ORV_BENCH_HARNESS_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orv::bench {

// Makes the compiler compute VALUE in the loop, as if it were read, at the cost of no
// instruction: the call that made it can be neither dropped nor moved out of the loop.
template <class T>
inline __attribute__((always_inline)) void keep(const T& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}

// Makes CALLS calls of what is measured. A loop run in several threads at once must keep
// its state in the call.
using Loop = std::function<void(std::int64_t calls)>;

struct Result {
  std::int64_t calls = 0;       // made in the reported run, by all the threads
  double ns_per_call = 0;       // the run's real time over the calls of one thread
  double calls_per_second = 0;  // of all the threads together, in the run's real time
  double allocs_per_call = -1;  // -1 where not counted: under Windows, and in threads
};

class Harness {
 public:
  // Takes --min-time=SECONDS (0.5 by default) and --filter=TEXT from the command line; on
  // --help it prints the usage and the program ends with 0, on anything else with 2.
  Harness(int argc, char** argv);

  // Adds the measurement NAME, run in one thread.
  void add(std::string name, Loop loop);
  // Adds the measurements NAME/T, for each T of THREADS: LOOP in T threads at once.
  void add_threads(const std::string& name, const Loop& loop, const std::vector<int>& threads);

  // Runs the measurements whose name contains the filter text, in the order they were
  // added, and prints a line for each.
  void run();

  // The result of NAME in this run, or nullptr when it did not run.
  const Result* find(const std::string& name) const;

 private:
  struct Measurement {
    std::string name;
    Loop loop;
    int threads;
  };
  Result measure(const Measurement& m) const;

  double min_time_ = 0.5;
  std::string filter_;
  std::vector<Measurement> measurements_;
  std::map<std::string, Result> results_;
};

}  // namespace orv::bench

#endif
