// orvrec32.h agrees with the export table in recover/exports.h, at compile time: each
// export the .def file lists is declared with exactly the type of its row. (The table's
// names and ordinals are checked against orvrec32.def where the table is defined.)
#include "recover/exports.h"

#include <type_traits>

#include "orv/signature.h"
#include "orvrec32.h"

namespace {

using orv::rec::kExports;

// Rows are in ordinal order from 1, so ordinal N is row N - 1.
#define ORVREC32_CHECK_TYPE(name, ordinal)                                                 \
  static_assert(                                                                           \
      std::is_same_v<decltype(&::name), orv::SignatureOf<kExports, ordinal - 1>::Pointer>, \
      #name " in orvrec32.h differs from its row of the export table");
ORVREC32_DEF_EXPORTS(ORVREC32_CHECK_TYPE)
#undef ORVREC32_CHECK_TYPE

}  // namespace
