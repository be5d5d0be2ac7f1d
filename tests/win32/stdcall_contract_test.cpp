// The stdcall contract of every export of both DLLs, checked through the real loader: the
// export pops exactly its own arguments, keeps the callee-saved registers, works with the
// stack at any 4-byte alignment (hosts built by other compilers do not keep 16), and hands
// back the caller's SSE control and status register as it was.
#include <gtest/gtest.h>
#include <windows.h>

#include <bit>
#include <cstdint>
#include <span>
#include <string>

#include "orv/fp_control.h"
#include "orvrec32_settings.h"
#include "orvsig32_settings.h"
#include "recover/exports.h"
#include "signal/exports.h"

namespace {

// What the asm reads and writes; at fixed offsets, because it moves esp and ebp.
struct Frame {
  std::uint32_t fn;           // 0
  std::uint32_t zeros;        // 4: zero arguments pushed after the caller code
  std::uint32_t floating;     // 8: a double comes back in st(0)
  std::uint32_t code;         // 12: the caller code, pushed first (it is the last argument)
  std::uint32_t has_code;     // 16
  std::uint32_t offset;       // 20: bytes below a 16-byte boundary at the call
  std::int32_t stack_change;  // 24: esp after the call minus esp before the arguments
  std::uint32_t kept;         // 28: ebx and ebp unchanged (esi and edi are relied upon)
};
static_assert(sizeof(Frame) == 32);

void call_on_stack(Frame& frame) {
  Frame* f = &frame;
  __asm__ volatile(
      "pushl %%ebp\n\t"
      "pushl %%ebx\n\t"
      "pushl %%esi\n\t"
      "pushl %%edi\n\t"
      "pushl %%eax\n\t"        // the frame
      "movl %%esp, %%edi\n\t"  // esp before: in edi, which the callee must keep
      "andl $-16, %%esp\n\t"
      "subl 20(%%eax), %%esp\n\t"  // the chosen distance below a 16-byte boundary ...
      "movl %%esp, %%esi\n\t"      // ... to compare with afterwards
      "movl 4(%%eax), %%ecx\n\t"
      "cmpl $0, 16(%%eax)\n\t"
      "je 1f\n\t"
      "pushl 12(%%eax)\n\t"
      "1: testl %%ecx, %%ecx\n\t"
      "jz 2f\n\t"
      "pushl $0\n\t"
      "decl %%ecx\n\t"
      "jmp 1b\n\t"
      "2: movl 0(%%eax), %%eax\n\t"
      "movl $0x5EB05EB0, %%ebx\n\t"
      "movl $0x7E507E50, %%ebp\n\t"
      "call *%%eax\n\t"
      "movl %%esp, %%eax\n\t"
      "subl %%esi, %%eax\n\t"  // 0 when the callee popped exactly its arguments
      "xorl %%ecx, %%ecx\n\t"
      "cmpl $0x5EB05EB0, %%ebx\n\t"
      "jne 3f\n\t"
      "cmpl $0x7E507E50, %%ebp\n\t"
      "jne 3f\n\t"
      "movl $1, %%ecx\n\t"
      "3: movl %%edi, %%esp\n\t"
      "popl %%edx\n\t"
      "movl %%eax, 24(%%edx)\n\t"
      "movl %%ecx, 28(%%edx)\n\t"
      "cmpl $0, 8(%%edx)\n\t"
      "je 4f\n\t"
      "fstp %%st(0)\n\t"
      "4: popl %%edi\n\t"
      "popl %%esi\n\t"
      "popl %%ebx\n\t"
      "popl %%ebp\n\t"
      : "+a"(f)
      :
      : "ecx", "edx", "memory", "cc");
}

// The caller's MXCSR around the calls: the default, and one with every exception unmasked,
// rounding down, FTZ and DAZ, where zero arguments (0 / 0 and the like) would trap unless
// the export evaluates under its own environment. These are register patterns for the
// contract (MXCSR handed back as it was found, no trap on the way), not the caller states
// of ORV_CALLER_FP_STATES in cmake/Testing.cmake, under which the results are checked: one
// pattern with every field changed covers the contract, and that list's x87 state has no
// MXCSR form.
constexpr orv::fp::Control kCallerStates[] = {
    orv::fp::kDefault,
    orv::fp::encode({orv::fp::Rounding::kDown, true, true, orv::fp::kAllExceptions}),
};
constexpr std::uint32_t kOffsets[] = {0, 4, 8, 12};

void check_library(const char* file, std::span<const orv::ExportEntry> table, float code) {
  HMODULE library = LoadLibraryA(file);
  ASSERT_NE(library, nullptr) << file << ": error " << GetLastError();
  for (const orv::ExportEntry& e : table) {
    const std::string name(e.name);
    FARPROC by_name = GetProcAddress(library, name.c_str());
    FARPROC by_ordinal = GetProcAddress(
        library, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(e.ordinal))));
    ASSERT_NE(by_name, nullptr) << name;
    EXPECT_EQ(by_name, by_ordinal) << name << " @" << e.ordinal;
    for (const orv::fp::Control state : kCallerStates) {
      for (const std::uint32_t offset : kOffsets) {
        Frame frame{};
        frame.fn = reinterpret_cast<std::uint32_t>(by_name);
        frame.has_code = e.has_code() ? 1 : 0;
        frame.zeros = static_cast<std::uint32_t>(e.args.size()) - frame.has_code;
        frame.floating = e.result == orv::ResultKind::kFloating ? 1 : 0;
        frame.code = std::bit_cast<std::uint32_t>(code);
        frame.offset = offset;
        orv::fp::write_control(state);
        call_on_stack(frame);
        const orv::fp::Control after = orv::fp::read_control();
        orv::fp::write_control(orv::fp::kDefault);
        const std::string where = name + " at " + std::to_string(offset) +
                                  " bytes below a 16-byte boundary, MXCSR " + std::to_string(state);
        EXPECT_EQ(frame.stack_change, 0) << where << " must pop " << e.arg_bytes() << " bytes";
        EXPECT_EQ(frame.kept, 1u) << where;
        if (state != orv::fp::kDefault) {
          EXPECT_EQ(after, state) << where;
        }
      }
    }
  }
  FreeLibrary(library);
}

TEST(StdcallContract, SignalLibrary) {
  check_library(ORVSIG32_DLL, orv::sig::kExports, orv::sig::kCallerCode);
}

TEST(StdcallContract, RecoveryLibrary) {
  if (GetFileAttributesA(ORVREC32_DLL) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "not built";
  check_library(ORVREC32_DLL, orv::rec::kExports, orv::rec::kCallerCode);
}

}  // namespace
