// The export table of ORVREC32: names, ordinals, arguments, result and refusal value of
// every export, in one place. The library's refusal, the host program, the tests and the
// documentation follow from it; a test checks orvrec32.def and orvrec32.h against it.
#ifndef ORVREC32_EXPORTS_H
#define ORVREC32_EXPORTS_H

#include "orv/export_entry.h"

namespace orv::rec {

using enum ResultKind;

// Rows in ordinal order. Arguments: i integer (the line number), c caller code.
inline constexpr ExportEntry kExports[] = {
    {"WEP", 1, "i", kInteger, 0},
    {"RECOVER21", 2, "ic", kInteger, 0},
    {"RECOVER22", 3, "ic", kInteger, 0},
    {"RECOVER23", 4, "ic", kInteger, 0},
    {"RECOVER24", 5, "ic", kInteger, 0},
};
static_assert(table_is_well_formed(kExports));

}  // namespace orv::rec

#endif
