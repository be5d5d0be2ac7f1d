// What a library's export rows expand to. A row lists an export's argument slots as
// letters, one per 32-bit argument in the order the host passes them:
//   s  single-precision value         i  32-bit signed integer
//   x  32 bits passed and never read  c  the caller code (a single), always the last
// From that one list the macros below write the slot string of the export table ("sssc"),
// the export's parameter list and argument list, and the parameter list of the formula,
// which takes only the slots it reads (s and i). Up to eight slots.
#ifndef ORV_EXPORT_ROWS_H
#define ORV_EXPORT_ROWS_H

#include <cstdint>

// ORV_MAP(M, a, b, ...) is M(a, 1) M(b, 2) ...: each slot letter with its position.
#define ORV_COUNT(...) ORV_COUNT_(__VA_ARGS__, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define ORV_COUNT_(a1, a2, a3, a4, a5, a6, a7, a8, n, ...) n
#define ORV_CAT(a, b) ORV_CAT_(a, b)
#define ORV_CAT_(a, b) a##b
#define ORV_MAP(M, ...) ORV_CAT(ORV_MAP_, ORV_COUNT(__VA_ARGS__))(M, __VA_ARGS__)
#define ORV_MAP_1(M, a) M(a, 1)
#define ORV_MAP_2(M, a, b) M(a, 1) M(b, 2)
#define ORV_MAP_3(M, a, b, c) ORV_MAP_2(M, a, b) M(c, 3)
#define ORV_MAP_4(M, a, b, c, d) ORV_MAP_3(M, a, b, c) M(d, 4)
#define ORV_MAP_5(M, a, b, c, d, e) ORV_MAP_4(M, a, b, c, d) M(e, 5)
#define ORV_MAP_6(M, a, b, c, d, e, f) ORV_MAP_5(M, a, b, c, d, e) M(f, 6)
#define ORV_MAP_7(M, a, b, c, d, e, f, g) ORV_MAP_6(M, a, b, c, d, e, f) M(g, 7)
#define ORV_MAP_8(M, a, b, c, d, e, f, g, h) ORV_MAP_7(M, a, b, c, d, e, f, g) M(h, 8)

// Drops the first of a comma-separated list: each item below is written with a leading
// comma, and the list loses the first one.
#define ORV_TAIL(...) ORV_TAIL_(__VA_ARGS__)
#define ORV_TAIL_(first, ...) __VA_ARGS__

#define ORV_SLOT_TYPE_s float
#define ORV_SLOT_TYPE_i std::int32_t
#define ORV_SLOT_TYPE_x std::int32_t
#define ORV_SLOT_TYPE_c float

// One entry of kExports: a row's fields and its text in TEXTS (an array of
// orv::ExportText), found by the export's name; a compile error names a row without one.
#define ORV_DESCRIBED_ENTRY(texts, name, ordinal, result, refusal, ...) \
  {#name,                                                               \
   ordinal,                                                             \
   ORV_SLOTS(__VA_ARGS__),                                              \
   result,                                                              \
   refusal,                                                             \
   ::orv::text_of(texts, #name).family,                                 \
   ::orv::text_of(texts, #name).summary,                                \
   ::orv::arg_texts_of(texts, #name, ORV_SLOTS(__VA_ARGS__))},

#define ORV_RESULT_TYPE_kInteger std::int32_t
#define ORV_RESULT_TYPE_kFloating double

// "sssc"
#define ORV_SLOT_LETTER(kind, n) #kind
#define ORV_SLOTS(...) ORV_MAP(ORV_SLOT_LETTER, __VA_ARGS__)

// float p1, float p2, float p3, float p4
#define ORV_PARAM(kind, n) , ORV_SLOT_TYPE_##kind p##n
#define ORV_PARAMS(...) ORV_TAIL(ORV_MAP(ORV_PARAM, __VA_ARGS__))

// p1, p2, p3, p4
#define ORV_ARG(kind, n) , p##n
#define ORV_ARGS(...) ORV_TAIL(ORV_MAP(ORV_ARG, __VA_ARGS__))

// float, float, float, float: the slots' types alone, for a definition that reads none.
#define ORV_TYPE(kind, n) , ORV_SLOT_TYPE_##kind
#define ORV_TYPES(...) ORV_TAIL(ORV_MAP(ORV_TYPE, __VA_ARGS__))

// float p1, float p2, float p3: the slots a formula reads.
#define ORV_READ_PARAM_s(n) , float p##n
#define ORV_READ_PARAM_i(n) , std::int32_t p##n
#define ORV_READ_PARAM_x(n)
#define ORV_READ_PARAM_c(n)
#define ORV_READ_PARAM(kind, n) ORV_READ_PARAM_##kind(n)
#define ORV_READ_PARAMS(...) ORV_TAIL(ORV_MAP(ORV_READ_PARAM, __VA_ARGS__))

#endif
