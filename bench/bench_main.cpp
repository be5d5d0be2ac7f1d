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
// The harness (harness.h) times them alike on every platform; at the end the program prints
// the ratios. scripts/bench.sh runs it.
#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "decode.h"
#include "empty/orvempty_exports.h"
#include "encode.h"
#include "harness.h"
#include "orv/invoke.h"
#include "orvrec32_settings.h"
#include "orvsig32_settings.h"
#include "param_path.h"
#include "platform.h"
#include "plausible_words.h"
#include "recover/exports.h"
#include "scramble.h"
#include "signal/exports.h"

namespace {

using orv::bench::Harness;
using orv::bench::keep;
using orv::bench::Loop;

// The export of row I of TABLE in LIBRARY, bound by name as a host binds it.
template <const auto& Table, std::size_t I>
orv::RawFunction bind(void* library) {
  return orv::bench::find_export(library, std::string(Table[I].name));
}

// A loop of calls of FN, the export of row I of TABLE, with WORDS.
template <const auto& Table, std::size_t I, std::size_t N>
Loop calls_of(orv::RawFunction fn, const std::array<std::uint32_t, N>& words) {
  return [fn, words](std::int64_t calls) {
    for (std::int64_t c = 0; c < calls; ++c) keep(orv::invoke<Table, I>(fn, words.data()));
  };
}

template <std::size_t I>
void add_signal(Harness& harness, void* sig, void* empty) {
  static constexpr const orv::ExportEntry& entry = orv::sig::kExports[I];
  constexpr std::size_t E = orv::empty::same_signature(entry, "E_");
  constexpr std::size_t R = orv::empty::same_signature(entry, "R_");
  const std::string name(entry.name);
  const auto f = bind<orv::sig::kExports, I>(sig);
  const auto g = bind<orv::empty::kExports, E>(empty);
  const auto h = bind<orv::empty::kExports, R>(empty);
  // The same words for the export and for the empty ones of its signature.
  const auto words = orv::testing::plausible_words<orv::sig::kExports>(I, orv::sig::kCallerCode);
  const Loop signal = calls_of<orv::sig::kExports, I>(f, words);
  harness.add("signal/" + name, signal);
  harness.add("empty/" + name, calls_of<orv::empty::kExports, E>(g, words));
  harness.add("empty_read/" + name, calls_of<orv::empty::kExports, R>(h, words));
  // The same export called from a thread that rounds downward: the export loads the
  // default environment for its formula and loads the caller's back.
  harness.add("signal_rounding_down/" + name, [signal](std::int64_t calls) {
    std::fesetround(FE_DOWNWARD);
    signal(calls);
    std::fesetround(FE_TONEAREST);
  });
}

// --- Recovery ---------------------------------------------------------------------------

// The path of parameter file INDEX.
std::string param_path(int index) {
  return orv::rec::param_path(orv::rec::kParamDir, index).data();
}

// Eight well-formed lines, of seven scrambled digits each where the offsets allow.
void write_param_file(int index) {
  std::string text;
  for (int n = 0; n < orv::rec::kLineCount; ++n) {
    const auto value = static_cast<std::uint32_t>(1234567 + 1111 * n + 17 * index);
    const orv::rec::EncodedLine line = orv::rec::encode_line(value, orv::rec::offset_of_line(n));
    text.append(line.text, line.length);
    text += '\n';
  }
  std::FILE* f = std::fopen(param_path(index).c_str(), "wb");
  if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size() ||
      std::fclose(f) != 0) {
    std::perror(param_path(index).c_str());
    std::exit(2);
  }
}

// What a user might write with stdio: fopen, eight fgets, decode, fclose; the file of
// file index INDEX.
std::int32_t stdio_recover(const char* path, int index, std::int32_t line) {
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
    results[n] = orv::rec::subtract_wrapping(v, orv::rec::subtrahend_of(index, n));
  }
  if (f != nullptr) std::fclose(f);
  return line >= 1 && line <= 8 ? results[line - 1] : 0;
}

// The export of row I, for line LINE with the library's code.
template <std::size_t I>
std::int32_t recover_line(orv::RawFunction f, std::int32_t line) {
  const std::uint32_t words[] = {static_cast<std::uint32_t>(line),
                                 std::bit_cast<std::uint32_t>(orv::rec::kCallerCode)};
  return orv::invoke<orv::rec::kExports, I>(f, words).integer;
}

// The benchmarks of row I of the table, when its export reads a parameter file.
template <std::size_t I>
void add_recover(Harness& harness, void* rec) {
  static constexpr const orv::ExportEntry& entry = orv::rec::kExports[I];
  constexpr int index = orv::rec::file_index_of(entry.name);
  if constexpr (index < 0) return;
  const std::string name(entry.name);
  const auto f = bind<orv::rec::kExports, I>(rec);
  const std::string path = param_path(index);
  // The floors read the file written here, and the export must answer from it, or the
  // comparison says nothing.
  if (orv::bench::bare_read(path.c_str()) != '\n' ||
      recover_line<I>(f, 1) != stdio_recover(path.c_str(), index, 1)) {
    std::fprintf(stderr, "%s does not read %s as the benchmark does\n", name.c_str(), path.c_str());
    std::exit(2);
  }
  // Lines 1 to 8 in turn, counted in each run of the loop, so that threads share nothing.
  const Loop recover = [f](std::int64_t calls) {
    for (std::int64_t c = 0; c < calls; ++c) {
      keep(recover_line<I>(f, static_cast<std::int32_t>(c % 8) + 1));
    }
  };
  harness.add("recover/" + name, recover);
  harness.add("floor/" + name, [path](std::int64_t calls) {
    for (std::int64_t c = 0; c < calls; ++c) keep(orv::bench::bare_read(path.c_str()));
  });
  harness.add("floor_checked/" + name, [path](std::int64_t calls) {
    for (std::int64_t c = 0; c < calls; ++c) keep(orv::bench::bare_read_checked(path.c_str()));
  });
  harness.add("stdio/" + name, [path](std::int64_t calls) {
    for (std::int64_t c = 0; c < calls; ++c) {
      keep(stdio_recover(path.c_str(), index, static_cast<std::int32_t>(c % 8) + 1));
    }
  });
  if constexpr (index == 0) harness.add_threads("threads/" + name, recover, {1, 2, 4, 8});
}

// --- The ratios -------------------------------------------------------------------------

// Prints and returns the time of A+NAME over that of B+NAME; 0 when either did not run.
double ratio(const Harness& harness, const std::string& name, const char* a, const char* b,
             const char* label) {
  const orv::bench::Result* x = harness.find(a + name);
  const orv::bench::Result* y = harness.find(b + name);
  if (x == nullptr || y == nullptr) return 0;
  const double r = x->ns_per_call / y->ns_per_call;
  std::printf("  %-10s%-22s %9.2f ns / %9.2f ns = %5.2f\n", name.c_str(), label, x->ns_per_call,
              y->ns_per_call, r);
  return r;
}

void print_ratios(const Harness& harness) {
  std::printf(
      "\nsignal export / empty export of the same signature (ns per call), and / the"
      " empty export that reads the control register (target <= %.1f):\n",
      orv::bench::kSignalTarget);
  double worst = 0;
  std::string worst_name;
  for (const orv::ExportEntry& e : orv::sig::kExports) {
    const std::string n(e.name);
    ratio(harness, n, "signal/", "empty/", "  vs empty");
    const double r = ratio(harness, n, "signal/", "empty_read/", "  vs empty+read");
    ratio(harness, n, "signal_rounding_down/", "empty_read/", "  rounding down");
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
  for (int index = 0; index < orv::rec::kFileCount; ++index) {
    const std::string n(orv::rec::export_name(index).data());
    ratio(harness, n, "recover/", "floor/", "  vs floor");
    ratio(harness, n, "recover/", "floor_checked/", label_checked.c_str());
    ratio(harness, n, "recover/", "stdio/", "  vs stdio");
  }
  const std::string first(orv::rec::export_name(0).data());
  std::printf("\n%s calls per second by threads (real time):\n", first.c_str());
  double one = 0;
  for (int t : {1, 2, 4, 8}) {
    const orv::bench::Result* r = harness.find("threads/" + first + "/" + std::to_string(t));
    if (r == nullptr) continue;
    if (t == 1) one = r->calls_per_second;
    std::printf("  %d thread(s): %12.0f calls/s  (x%.2f of one thread)\n", t, r->calls_per_second,
                one > 0 ? r->calls_per_second / one : 0.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Harness harness(argc, argv);
  void* sig = orv::bench::open_library(ORV_SIG_LIBRARY);
  void* rec = orv::bench::open_library(ORV_REC_LIBRARY);
  void* empty = orv::bench::open_library(ORV_EMPTY_LIBRARY);
  for (int index = 0; index < orv::rec::kFileCount; ++index) write_param_file(index);

  const auto add_signals = [&]<std::size_t... I>(std::index_sequence<I...>) {
    (add_signal<I>(harness, sig, empty), ...);
  };
  add_signals(std::make_index_sequence<std::size(orv::sig::kExports)>{});
  const auto add_recovers = [&]<std::size_t... I>(std::index_sequence<I...>) {
    (add_recover<I>(harness, rec), ...);
  };
  add_recovers(std::make_index_sequence<std::size(orv::rec::kExports)>{});

  harness.run();
  print_ratios(harness);
  return 0;
}
