// The ufunc loops of orv._sig as one copy of them holds them: the library's formulas and the
// loops compiled for one instruction set (sig_loops.cpp), chosen once at import.
#ifndef ORV_PYTHON_LOOP_TABLE_H
#define ORV_PYTHON_LOOP_TABLE_H

#include <cstddef>

#include "numpy_api.h"

// Outside the project's namespace: each copy has a namespace orv of its own (sig_loops.cpp).
namespace orvloops {

// args, n, steps as NumPy passes them; bit J of WIDE set for a slot fed its wide type.
// Returns 0, or -1 with a Python error set.
using LoopFunction = int (*)(char* const* args, npy_intp n, const npy_intp* steps, unsigned wide);

struct LoopTable {
  const char* target;          // "baseline", "avx2", "avx512"
  const LoopFunction* work;    // one per row of the export table, in its order (WEP: none)
  const LoopFunction* floor;   // the benchmark floors, likewise; nullptr in a build without
  std::size_t rows;
};

}  // namespace orvloops

// One function per copy, defined by sig_loops.cpp built with ORV_LOOP_TARGET set.
const orvloops::LoopTable& orv_sig_loops_baseline();
const orvloops::LoopTable& orv_sig_loops_avx2();
const orvloops::LoopTable& orv_sig_loops_avx512();

#endif
