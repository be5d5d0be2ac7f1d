// The part of Google Benchmark's interface that bench_main.cpp uses, for the Windows builds,
// for which Debian has no Google Benchmark: a small timing loop on QueryPerformanceCounter,
// so that one benchmark program serves every build. It works as Google Benchmark 1.7 does,
// in the points that make its figures comparable:
//  - a benchmark runs with 1 iteration, then with more (1.4 times what the last run
//    predicts for the minimum time, or 10 times as many while a run lasts under a tenth
//    of it) until a run lasts at least --benchmark_min_time seconds (0.5 by default); that
//    run is the one reported;
//  - `for (auto _ : state)` counts down a register and reads the clock before and after;
//    DoNotOptimize is the same empty asm;
//  - with Threads(N) the function runs in N threads at once, each doing the iterations; the
//    time is the threads' mean, the counters are summed, a rate is per second of that time;
//  - --benchmark_filter=REGEX runs the benchmarks whose name the regular expression finds.
// The clock is real time; there is no CPU time, no repetitions, no other output format.
#ifndef ORV_BENCH_WINDOWS_BENCHMARK_H
#define ORV_BENCH_WINDOWS_BENCHMARK_H

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace benchmark {

using IterationCount = std::int64_t;

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond, kSecond };

class Counter {
 public:
  enum Flags { kDefaults = 0, kIsRate = 1, kAvgIterations = 2 };
  Counter(double v = 0.0, Flags f = kDefaults) : value(v), flags(f) {}
  double value;
  Flags flags;
};

using UserCounters = std::map<std::string, Counter>;

// Makes the compiler treat VALUE as used: it must be computed, and may not be moved out of
// the loop.
template <class T>
inline __attribute__((always_inline)) void DoNotOptimize(const T& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}

namespace internal {

inline double seconds_now() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / frequency;
}

}  // namespace internal

class State {
 public:
  struct [[gnu::unused]] Value {};

  class Iterator {
   public:
    explicit Iterator(State* state) : state_(state), left_(state ? state->max_iterations_ : 0) {}
    Value operator*() const { return {}; }
    Iterator& operator++() {
      --left_;
      return *this;
    }
    bool operator!=(const Iterator&) {
      if (left_ != 0) [[likely]] return true;
      state_->elapsed_ = internal::seconds_now() - state_->start_;
      return false;
    }

   private:
    State* state_;
    IterationCount left_;
  };

  explicit State(IterationCount iterations) : max_iterations_(iterations) {}

  Iterator begin() {
    start_ = internal::seconds_now();
    return Iterator(this);
  }
  Iterator end() { return Iterator(nullptr); }

  IterationCount iterations() const { return max_iterations_; }
  void SetItemsProcessed(std::int64_t items) {
    counters["items_per_second"] = Counter(static_cast<double>(items), Counter::kIsRate);
  }
  // Seconds the loop took.
  double elapsed() const { return elapsed_; }

  UserCounters counters;

 private:
  IterationCount max_iterations_;
  double start_ = 0;
  double elapsed_ = 0;
};

class BenchmarkReporter {
 public:
  struct Run {
    enum RunType { RT_Iteration, RT_Aggregate };
    RunType run_type = RT_Iteration;
    std::string name;
    IterationCount iterations = 0;    // summed over the threads
    double real_accumulated_time = 0;  // seconds, the threads' mean
    TimeUnit time_unit = kNanosecond;
    UserCounters counters;

    const std::string& benchmark_name() const { return name; }
    // Nanoseconds per iteration.
    double GetAdjustedRealTime() const {
      return iterations > 0 ? real_accumulated_time * 1e9 / static_cast<double>(iterations) : 0;
    }
  };

  virtual ~BenchmarkReporter() = default;
  virtual void ReportRuns(const std::vector<Run>& runs) = 0;
};

class ConsoleReporter : public BenchmarkReporter {
 public:
  enum OutputOptions { OO_None = 0, OO_Tabular = 2 };
  explicit ConsoleReporter(OutputOptions = OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    if (!header_done_) {
      std::printf("%-48s %14s %12s  counters\n%s\n", "Benchmark", "Time", "Iterations",
                  std::string(88, '-').c_str());
      header_done_ = true;
    }
    for (const Run& r : runs) {
      std::printf("%-48s %11.2f ns %12lld", r.name.c_str(), r.GetAdjustedRealTime(),
                  static_cast<long long>(r.iterations));
      for (const auto& [name, c] : r.counters) std::printf("  %s=%g", name.c_str(), c.value);
      std::printf("\n");
    }
    std::fflush(stdout);
  }

 private:
  bool header_done_ = false;
};

namespace internal {

class Benchmark {
 public:
  Benchmark(std::string name, std::function<void(State&)> fn)
      : name_(std::move(name)), fn_(std::move(fn)) {}
  Benchmark* Threads(int n) {
    threads_.push_back(n);
    return this;
  }
  Benchmark* UseRealTime() {
    real_time_ = true;
    return this;
  }

  std::string name_;
  std::function<void(State&)> fn_;
  std::vector<int> threads_;
  bool real_time_ = false;
};

struct Settings {
  double min_time = 0.5;
  std::string filter = ".";
  std::vector<std::unique_ptr<Benchmark>> benchmarks;
};

inline Settings& settings() {
  static Settings s;
  return s;
}

// One run of B in THREADS threads, each doing ITERATIONS iterations.
inline BenchmarkReporter::Run run_once(const Benchmark& b, int threads,
                                       IterationCount iterations) {
  std::vector<State> states(static_cast<std::size_t>(threads), State(iterations));
  if (threads == 1) {
    b.fn_(states[0]);
  } else {
    // Every thread waits until all have started, so that they run at the same time.
    std::atomic<int> waiting{threads};
    std::vector<std::thread> pool;
    for (State& s : states) {
      pool.emplace_back([&b, &s, &waiting] {
        waiting.fetch_sub(1);
        while (waiting.load() > 0) std::this_thread::yield();
        b.fn_(s);
      });
    }
    for (std::thread& t : pool) t.join();
  }
  BenchmarkReporter::Run run;
  for (const State& s : states) {
    run.iterations += s.iterations();
    run.real_accumulated_time += s.elapsed() / threads;
    for (const auto& [name, c] : s.counters) {
      auto [at, fresh] = run.counters.try_emplace(name, c);
      if (!fresh) at->second.value += c.value;
    }
  }
  for (auto& [name, c] : run.counters) {
    if (c.flags & Counter::kIsRate) c.value /= run.real_accumulated_time;
    if (c.flags & Counter::kAvgIterations) c.value /= static_cast<double>(run.iterations);
  }
  return run;
}

// Runs B in THREADS threads with more iterations each time until a run lasts the minimum
// time, and returns that run.
inline BenchmarkReporter::Run run_benchmark(const Benchmark& b, int threads) {
  constexpr IterationCount kMaxIterations = 1000000000;
  const double min_time = settings().min_time;
  IterationCount iterations = 1;
  for (;;) {
    BenchmarkReporter::Run run = run_once(b, threads, iterations);
    const double seconds = run.real_accumulated_time;
    if (seconds >= min_time || iterations >= kMaxIterations) return run;
    const double multiplier =
        seconds / min_time > 0.1 ? min_time * 1.4 / std::max(seconds, 1e-9) : 10.0;
    const double next = std::max(multiplier * static_cast<double>(iterations),
                                 static_cast<double>(iterations) + 1);
    iterations = static_cast<IterationCount>(std::min(next, static_cast<double>(kMaxIterations)));
  }
}

}  // namespace internal

template <class Lambda>
internal::Benchmark* RegisterBenchmark(const char* name, Lambda&& fn) {
  auto& list = internal::settings().benchmarks;
  list.push_back(std::make_unique<internal::Benchmark>(name, std::forward<Lambda>(fn)));
  return list.back().get();
}

// Takes the options it knows out of ARGV.
inline void Initialize(int* argc, char** argv) {
  constexpr std::string_view kMinTime = "--benchmark_min_time=";
  constexpr std::string_view kFilter = "--benchmark_filter=";
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    const std::string_view a = argv[i];
    if (a.starts_with(kMinTime)) {
      internal::settings().min_time = std::atof(argv[i] + kMinTime.size());
    } else if (a.starts_with(kFilter)) {
      internal::settings().filter = std::string(a.substr(kFilter.size()));
    } else {
      argv[kept++] = argv[i];
    }
  }
  *argc = kept;
}

// Reports the options that Initialize did not know; true when there were any.
inline bool ReportUnrecognizedArguments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::fprintf(stderr, "%s: unrecognized option %s (known: --benchmark_filter=REGEX,"
                 " --benchmark_min_time=SECONDS)\n", argv[0], argv[i]);
  }
  return argc > 1;
}

inline std::size_t RunSpecifiedBenchmarks(BenchmarkReporter* reporter) {
  const std::regex filter(internal::settings().filter);
  std::size_t count = 0;
  for (const auto& b : internal::settings().benchmarks) {
    std::vector<int> threads = b->threads_;
    if (threads.empty()) threads.push_back(1);
    for (int t : threads) {
      std::string name = b->name_;
      if (b->real_time_) name += "/real_time";
      if (!b->threads_.empty()) name += "/threads:" + std::to_string(t);
      if (!std::regex_search(name, filter)) continue;
      BenchmarkReporter::Run run = internal::run_benchmark(*b, t);
      run.name = name;
      reporter->ReportRuns({run});
      ++count;
    }
  }
  return count;
}

inline void Shutdown() {}

}  // namespace benchmark

#endif
