// Benchmarks of both libraries, bound as a host binds them (dlopen, or LoadLibrary on
// Windows: platform.h), each measured against its floor in the same run:
//  - every ORVSIG32 export against the ORVEMPTY export of the same signature (the call),
//    and against the one that also reads the floating-point control register; and the
//    export again from a thread whose rounding mode is not the default;
//  - every RECOVER2x against a bare open, read and close of the same file with the same
//    flags, the same with the library's file-type check, and a plain fopen/fgets reading
//    of the same lines;
//  - RECOVER21 from 1, 2, 4 and 8 threads at once, in calls per second;
//  - heap allocations per call for all of them, where the platform counts them.
// At the end it prints the ratios; scripts/bench.sh runs it. Natively it is built on Google
// Benchmark, for Windows on the small stand-in in windows/benchmark/benchmark.h.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "decode.h"
#include "empty/orvempty_exports.h"
#include "encode.h"
#include "orv/invoke.h"
#include "orvrec32_settings.h"
#include "orvsig32_settings.h"
#include "param_path.h"
#include "plausible_words.h"
#include "platform.h"
#include "recover/exports.h"
#include "scramble.h"
#include "signal/exports.h"

namespace {

// The export of row I of TABLE in LIBRARY, bound by name as a host binds it.
template <const auto& Table, std::size_t I>
orv::RawFunction bind(void* library) {
  return orv::bench::find_export(library, std::string(Table[I].name));
}

void count_allocations(benchmark::State& state, std::uint64_t before) {
  if (!orv::bench::kCountsAllocations) return;
  state.counters["allocs/call"] = benchmark::Counter(
      static_cast<double>(orv::bench::allocations() - before),
      benchmark::Counter::kAvgIterations);
}

// Calls FN, the export of row I of TABLE, with WORDS in a benchmark loop.
template <const auto& Table, std::size_t I, std::size_t N>
void run_calls(benchmark::State& state, orv::RawFunction fn,
               const std::array<std::uint32_t, N>& words) {
  const std::uint64_t before = orv::bench::allocations();
  for (auto _ : state) benchmark::DoNotOptimize(orv::invoke<Table, I>(fn, words.data()));
  count_allocations(state, before);
}

template <std::size_t I>
void register_signal(void* sig, void* empty) {
  static constexpr const orv::ExportEntry& entry = orv::sig::kExports[I];
  constexpr std::size_t E = orv::empty::same_signature(entry, "E_");
  constexpr std::size_t R = orv::empty::same_signature(entry, "R_");
  const std::string name(entry.name);
  const auto f = bind<orv::sig::kExports, I>(sig);
  const auto g = bind<orv::empty::kExports, E>(empty);
  const auto h = bind<orv::empty::kExports, R>(empty);
  // The same words for the export and for the empty ones of its signature.
  const auto words = orv::testing::plausible_words<orv::sig::kExports>(I, orv::sig::kCallerCode);
  benchmark::RegisterBenchmark(("signal/" + name).c_str(), [f, words](benchmark::State& s) {
    run_calls<orv::sig::kExports, I>(s, f, words);
  });
  benchmark::RegisterBenchmark(("empty/" + name).c_str(), [g, words](benchmark::State& s) {
    run_calls<orv::empty::kExports, E>(s, g, words);
  });
  benchmark::RegisterBenchmark(("empty_read/" + name).c_str(), [h, words](benchmark::State& s) {
    run_calls<orv::empty::kExports, R>(s, h, words);
  });
  // The same export called from a thread that rounds downward: the export loads the
  // default environment for its formula and loads the caller's back.
  benchmark::RegisterBenchmark(("signal_rounding_down/" + name).c_str(),
                               [f, words](benchmark::State& s) {
                                 std::fesetround(FE_DOWNWARD);
                                 run_calls<orv::sig::kExports, I>(s, f, words);
                                 std::fesetround(FE_TONEAREST);
                               });
}

template <std::size_t... I>
void register_all_signal(void* sig, void* empty, std::index_sequence<I...>) {
  (register_signal<I>(sig, empty), ...);
}

// --- Recovery ---------------------------------------------------------------------------

std::string param_path(int k) {
  return orv::rec::param_path(orv::rec::kParamDir, k - 1).data();
}

// Eight well-formed lines, of seven scrambled digits each where the offsets allow.
void write_param_file(int k) {
  std::string text;
  for (int n = 0; n < orv::rec::kLineCount; ++n) {
    const auto value = static_cast<std::uint32_t>(1234567 + 1111 * n + 17 * k);
    const orv::rec::EncodedLine line = orv::rec::encode_line(value, orv::rec::offset_of_line(n));
    text.append(line.text, line.length);
    text += '\n';
  }
  std::FILE* f = std::fopen(param_path(k).c_str(), "wb");
  if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size() ||
      std::fclose(f) != 0) {
    std::perror(param_path(k).c_str());
    std::exit(2);
  }
}

// What a user might write with stdio: fopen, eight fgets, decode, fclose.
std::int32_t stdio_recover(const char* path, int k, std::int32_t line) {
  std::int32_t results[8] = {};
  std::FILE* f = std::fopen(path, "rb");
  char buffer[64];
  bool more = f != nullptr;
  for (int n = 0; n < 8; ++n) {
    std::size_t len = 0;
    if (more && std::fgets(buffer, sizeof buffer, f) != nullptr) {
      len = std::strcspn(buffer, "\n");
      if (len > 0 && buffer[len - 1] == '\r') --len;
      if (len > orv::rec::kLineCapacity) len = orv::rec::kLineCapacity;
    } else {
      more = false;
    }
    const std::int32_t v = orv::rec::decode_line(buffer, len, orv::rec::offset_of_line(n));
    results[n] = orv::rec::subtract_wrapping(v, orv::rec::subtrahend_of(k - 1, n));
  }
  if (f != nullptr) std::fclose(f);
  return line >= 1 && line <= 8 ? results[line - 1] : 0;
}

// RECOVER2x, the export of row I, for line LINE with the library's code.
template <std::size_t I>
std::int32_t recover_line(orv::RawFunction f, std::int32_t line) {
  const std::uint32_t words[] = {static_cast<std::uint32_t>(line),
                                 std::bit_cast<std::uint32_t>(orv::rec::kCallerCode)};
  return orv::invoke<orv::rec::kExports, I>(f, words).integer;
}

template <std::size_t I>
void register_recover(void* rec) {
  static constexpr const orv::ExportEntry& entry = orv::rec::kExports[I];
  const std::string name(entry.name);
  const auto f = bind<orv::rec::kExports, I>(rec);
  const int k = static_cast<int>(I);  // RECOVER21 is row 1
  const std::string path = param_path(k);
  // The floors read the file written here, and the export must answer from it, or the
  // comparison says nothing.
  if (orv::bench::bare_read(path.c_str()) != '\n' ||
      recover_line<I>(f, 1) != stdio_recover(path.c_str(), k, 1)) {
    std::fprintf(stderr, "%s does not read %s as the benchmark does\n", name.c_str(),
                 path.c_str());
    std::exit(2);
  }
  benchmark::RegisterBenchmark(("recover/" + name).c_str(), [f](benchmark::State& s) {
    const std::uint64_t before = orv::bench::allocations();
    std::int32_t line = 0;
    for (auto _ : s) benchmark::DoNotOptimize(recover_line<I>(f, line++ % 8 + 1));
    count_allocations(s, before);
  });
  benchmark::RegisterBenchmark(("floor/" + name).c_str(), [path](benchmark::State& s) {
    const std::uint64_t before = orv::bench::allocations();
    for (auto _ : s) benchmark::DoNotOptimize(orv::bench::bare_read(path.c_str()));
    count_allocations(s, before);
  });
  benchmark::RegisterBenchmark(("floor_checked/" + name).c_str(), [path](benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(orv::bench::bare_read_checked(path.c_str()));
  });
  benchmark::RegisterBenchmark(("stdio/" + name).c_str(), [path, k](benchmark::State& s) {
    const std::uint64_t before = orv::bench::allocations();
    std::int32_t line = 0;
    for (auto _ : s) benchmark::DoNotOptimize(stdio_recover(path.c_str(), k, line++ % 8 + 1));
    count_allocations(s, before);
  });
  if (I == 1) {
    benchmark::RegisterBenchmark(("threads/" + name).c_str(), [f](benchmark::State& s) {
      std::int32_t line = 0;
      for (auto _ : s) benchmark::DoNotOptimize(recover_line<I>(f, line++ % 8 + 1));
      s.SetItemsProcessed(s.iterations());
    })->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();
  }
}

// --- The ratios -------------------------------------------------------------------------

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      ns_[r.benchmark_name()] = r.GetAdjustedRealTime() * multiplier(r.time_unit);
      const auto items = r.counters.find("items_per_second");
      if (items != r.counters.end()) per_second_[r.benchmark_name()] = items->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void print_ratios() const {
    std::printf("\nsignal export / empty export of the same signature (ns per call), and / the"
                " empty export that reads the control register (target <= %.1f):\n",
                orv::bench::kSignalTarget);
    double worst = 0;
    std::string worst_name;
    for (const orv::ExportEntry& e : orv::sig::kExports) {
      const std::string n(e.name);
      ratio(n, "signal/", "empty/", "  vs empty");
      const double r = ratio(n, "signal/", "empty_read/", "  vs empty+read");
      ratio(n, "signal_rounding_down/", "empty_read/", "  rounding down");
      if (r > worst) {
        worst = r;
        worst_name = n;
      }
    }
    if (!worst_name.empty()) {
      std::printf("  highest vs empty+read: %s at %.2f: target %s\n", worst_name.c_str(), worst,
                  worst <= orv::bench::kSignalTarget ? "met" : "NOT met");
    }
    std::printf("\nrecovery / open-read-close floor (target <= 1.10) and / stdio (target < 1):\n");
    const std::string label_checked = std::string("  vs floor+") + orv::bench::kFileTypeCheck;
    for (std::size_t i = 1; i < std::size(orv::rec::kExports); ++i) {
      const std::string n(orv::rec::kExports[i].name);
      ratio(n, "recover/", "floor/", "  vs floor");
      ratio(n, "recover/", "floor_checked/", label_checked.c_str());
      ratio(n, "recover/", "stdio/", "  vs stdio");
    }
    std::printf("\nRECOVER21 calls per second by threads (real time):\n");
    double one = 0;
    for (int t : {1, 2, 4, 8}) {
      const std::string key = "threads/RECOVER21/real_time/threads:" + std::to_string(t);
      const auto it = per_second_.find(key);
      if (it == per_second_.end()) continue;
      if (t == 1) one = it->second;
      std::printf("  %d thread(s): %12.0f calls/s  (x%.2f of one thread)\n", t, it->second,
                  one > 0 ? it->second / one : 0.0);
    }
  }

 private:
  static double multiplier(benchmark::TimeUnit u) {
    switch (u) {
      case benchmark::kSecond: return 1e9;
      case benchmark::kMillisecond: return 1e6;
      case benchmark::kMicrosecond: return 1e3;
      default: return 1;
    }
  }
  // Prints and returns the time of A+NAME over that of B+NAME; 0 when either did not run.
  double ratio(const std::string& name, const char* a, const char* b, const char* label) const {
    const auto x = ns_.find(a + name);
    const auto y = ns_.find(b + name);
    if (x == ns_.end() || y == ns_.end()) return 0;
    const double r = x->second / y->second;
    std::printf("  %-10s%-22s %9.2f ns / %9.2f ns = %5.2f\n", name.c_str(), label, x->second,
                y->second, r);
    return r;
  }
  std::map<std::string, double> ns_;
  std::map<std::string, double> per_second_;
};

}  // namespace

int main(int argc, char** argv) {
  void* sig = orv::bench::open_library(ORV_SIG_LIBRARY);
  void* rec = orv::bench::open_library(ORV_REC_LIBRARY);
  void* empty = orv::bench::open_library(ORV_EMPTY_LIBRARY);
  for (int k = 1; k <= 4; ++k) write_param_file(k);

  register_all_signal(sig, empty, std::make_index_sequence<std::size(orv::sig::kExports)>{});
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (register_recover<I + 1>(rec), ...);
  }(std::make_index_sequence<std::size(orv::rec::kExports) - 1>{});

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}
