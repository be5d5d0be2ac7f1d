// Calls an all-single-precision export of ORVSIG32 with its arguments from a list, so that
// one table can hold cases for exports of different arity.
#ifndef ORVSIG32_TEST_CALL_H
#define ORVSIG32_TEST_CALL_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "bits.h"
#include "orvsig32.h"

namespace orv::sig::test {

template <typename F>
struct Arity;
template <typename R, typename... A>
struct Arity<R(ORVSIG32_CALL*)(A...)> {
  static constexpr std::size_t value = sizeof...(A);
};

template <auto F, std::size_t... I>
auto call_with(const std::vector<float>& a, float caller, std::index_sequence<I...>) {
  return F(a[I]..., caller);
}

// F with the arguments p1... from ARGS and the caller code CALLER; a wrong count fails.
template <auto F>
auto call(const std::vector<float>& args, float caller) {
  constexpr std::size_t n = Arity<decltype(F)>::value - 1;
  std::vector<float> padded = args;
  if (args.size() != n) {
    ADD_FAILURE() << "the export takes " << n << " arguments before its code, the case gives "
                  << args.size();
    padded.resize(n);
  }
  return call_with<F>(padded, caller, std::make_index_sequence<n>{});
}

// A table row's way of calling its export: with the library's code, or another code.
using FloatingCall = double (*)(const std::vector<float>&, float);
using SignalCall = std::int32_t (*)(const std::vector<float>&, float);

template <auto F>
double floating(const std::vector<float>& args, float caller) {
  return call<F>(args, caller);
}
template <auto F>
std::int32_t signal(const std::vector<float>& args, float caller) {
  return call<F>(args, caller);
}

// One row of a table of cases: the export, what the row shows, how to call it, its
// arguments before the caller code, and the expected result.
template <typename Call, typename Result>
struct ExportCase {
  const char* export_name;
  const char* what;
  Call call;
  std::vector<float> args;
  Result expected;
};

}  // namespace orv::sig::test

#endif
