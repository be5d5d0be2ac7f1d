// The harness of harness.h: calibration, threads, options and the report.
#include "harness.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <utility>

#include "platform.h"

namespace orv::bench {

namespace {

// Times queued loops and keeps their results by name. The constructor settles the minimum time and
// the filter, then run passes each selected measurement to measure, which repeats time_loop with
// growing counts until one run is long enough. The map that run fills is what find reads, so find
// has nothing to return before run, and a repeated name keeps its last result. The cap here ends
// the growth even when a billion calls per thread stay under the minimum time.
constexpr std::int64_t kMaxCalls = 1000000000;

// Runs LOOP for CALLS calls in each of THREADS threads, started together so that they run
// at the same time; returns the seconds from the first start to the last end.
double time_loop(const Loop& loop, int threads, std::int64_t calls) {
  // One thread means the caller's own: no thread is created, so neither the time nor the
  // allocation count includes starting one.
  if (threads == 1) {
    const double start = seconds_now();
    loop(calls);
    return seconds_now() - start;
  }
  struct Span {
    double start = 0;
    double end = 0;
  };
  std::atomic<int> waiting{threads};
  // Sized before any thread starts and never resized, so the references the threads hold stay
  // valid; each thread writes only its own Span.
  std::vector<Span> spans(static_cast<std::size_t>(threads));
  std::vector<std::thread> pool;
  for (Span& span : spans) {
    pool.emplace_back([&loop, &waiting, &span, calls] {
      // A countdown as starting gate: with 4 threads, the first three spin until the fourth brings
      // the count to 0. The clock is read after the gate, which keeps thread creation out of the
      // time.
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      span.start = seconds_now();
      loop(calls);
      span.end = seconds_now();
    });
  }
  // Joining first makes the spans complete and readable without a lock.
  for (std::thread& t : pool) t.join();
  double first = spans[0].start;
  double last = spans[0].end;
  for (const Span& span : spans) {
    first = std::min(first, span.start);
    last = std::max(last, span.end);
  }
  return last - first;
}

[[noreturn]] void exit_with_usage(const char* program, int status) {
  std::fprintf(status == 0 ? stdout : stderr,
               "usage: %s [--min-time=SECONDS] [--filter=TEXT]\n"
               "  --min-time  the least time of the run that is reported (default 0.5)\n"
               "  --filter    runs only the measurements whose name contains TEXT\n",
               program);
  std::exit(status);
}

}  // namespace

Harness::Harness(int argc, char** argv) {
  constexpr std::string_view kMinTime = "--min-time=";
  constexpr std::string_view kFilter = "--filter=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a.starts_with(kMinTime)) {
      const char* number = argv[i] + kMinTime.size();
      char* end = nullptr;
      min_time_ = std::strtod(number, &end);
      // Rejects an empty number, trailing text such as 0.5s, zero and negatives; written as !(x >
      // 0), the test also catches NaN, which x <= 0 would let through.
      if (end == number || *end != '\0' || !(min_time_ > 0)) {
        std::fprintf(stderr, "%s: --min-time takes a number of seconds above 0: %s\n", argv[0],
                     argv[i]);
        exit_with_usage(argv[0], 2);
      }
    } else if (a.starts_with(kFilter)) {
      filter_ = a.substr(kFilter.size());
    } else if (a == "--help") {
      exit_with_usage(argv[0], 0);
    } else {
      std::fprintf(stderr, "%s: not an option here: %s\n", argv[0], argv[i]);
      exit_with_usage(argv[0], 2);
    }
  }
}

void Harness::add(std::string name, Loop loop) {
  measurements_.push_back({std::move(name), std::move(loop), 1});
}

void Harness::add_threads(const std::string& name, const Loop& loop,
                          const std::vector<int>& threads) {
  // The thread count is part of the name: name/4 for 4 threads, the key under which find looks it
  // up.
  for (int t : threads) measurements_.push_back({name + "/" + std::to_string(t), loop, t});
}

Result Harness::measure(const Measurement& m) const {
  std::int64_t calls = 1;
  for (;;) {
    const std::uint64_t before = allocations();
    const double seconds = time_loop(m.loop, m.threads, calls);
    const std::uint64_t made = allocations() - before;
    if (seconds >= min_time_ || calls >= kMaxCalls) {
      Result r;
      // For 1,000,000 calls in each of 4 threads over 0.5 s: 4,000,000 calls, 500 ns per call and
      // 8,000,000 calls per second.
      r.calls = calls * m.threads;
      r.ns_per_call = seconds * 1e9 / static_cast<double>(calls);
      r.calls_per_second = static_cast<double>(calls) * m.threads / seconds;
      // Starting threads allocates; only a loop in the calling thread is counted.
      if (kCountsAllocations && m.threads == 1) {
        r.allocs_per_call = static_cast<double>(made) / static_cast<double>(calls);
      }
      return r;
    }
    // With a minimum of 0.5 s, a run of 0.1 s gives 0.7 / 0.1 = 7 times the calls; one of 0.01 s
    // is too short to predict from and gives 10 times.
    const double multiplier =
        seconds / min_time_ > 0.1 ? min_time_ * 1.4 / std::max(seconds, 1e-9) : 10.0;
    // The + 1 guarantees progress: a single call lasting 0.45 s gives 1.56, which the cast would
    // cut back to 1, repeating the same run; the maximum makes it 2.
    const double next =
        std::max(multiplier * static_cast<double>(calls), static_cast<double>(calls) + 1);
    // Limited to exactly kMaxCalls, so the next pass meets the exit test.
    calls = static_cast<std::int64_t>(std::min(next, static_cast<double>(kMaxCalls)));
  }
}

void Harness::run() {
  std::printf("%-36s %12s %12s %12s\n", "measurement", "ns/call", "calls", "allocs/call");
  for (const Measurement& m : measurements_) {
    if (m.name.find(filter_) == std::string::npos) continue;
    const Result r = measure(m);
    results_[m.name] = r;
    std::printf("%-36s %12.2f %12lld", m.name.c_str(), r.ns_per_call,
                static_cast<long long>(r.calls));
    if (r.allocs_per_call >= 0) {
      std::printf(" %12.2f\n", r.allocs_per_call);
    } else {
      std::printf(" %12s\n", "-");
    }
    // Shows each line as soon as it is measured, even when stdout is a pipe or a file.
    std::fflush(stdout);
  }
}

// Map elements do not move, so the pointer stays valid while the Harness lives.
const Result* Harness::find(const std::string& name) const {
  const auto it = results_.find(name);
  return it == results_.end() ? nullptr : &it->second;
}

}  // namespace orv::bench
