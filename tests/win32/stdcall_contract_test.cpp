// The stdcall contract of every export of both DLLs, checked through the real loader: the
// export pops exactly its own arguments, keeps the callee-saved registers, and works with
// the 4-byte-aligned stack that hosts built by other compilers call with.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "recover/exports.h"
#include "signal/exports.h"

namespace {

struct CallRecord {
  std::int32_t stack_change;  // esp after the call minus esp before pushing the arguments
  bool callee_saved_kept;     // ebx, esi, edi and ebp unchanged
};

// Pushes COUNT zero arguments onto a stack misaligned to 4 bytes modulo 16, calls FN and
// measures what happened to the stack and the callee-saved registers. Everything the asm
// needs is in registers, because it moves esp and ebp.
CallRecord call_with_zeros(FARPROC fn, std::uint32_t count, bool floating) {
  std::uint32_t a = reinterpret_cast<std::uint32_t>(fn);
  std::uint32_t c = count;
  std::uint32_t d = floating ? 1 : 0;
  __asm__ volatile(
      "pushl %%ebp\n\t"
      "pushl %%ebx\n\t"
      "pushl %%esi\n\t"
      "pushl %%edi\n\t"
      "pushl %%edx\n\t"          // whether a double comes back in st(0)
      "movl %%esp, %%edi\n\t"      // esp before: in edi, which the callee must keep
      "andl $-16, %%esp\n\t"
      "subl $4, %%esp\n\t"         // 4 bytes off a 16-byte boundary
      "movl %%esp, %%esi\n\t"      // the misaligned esp, to compare afterwards
      "movl $0x5EB05EB0, %%ebx\n\t"
      "movl $0x7E507E50, %%ebp\n\t"
      "1: testl %%ecx, %%ecx\n\t"
      "jz 2f\n\t"
      "pushl $0\n\t"
      "decl %%ecx\n\t"
      "jmp 1b\n\t"
      "2: call *%%eax\n\t"
      "movl %%esp, %%eax\n\t"
      "subl %%esi, %%eax\n\t"      // 0 when the callee popped exactly its arguments
      "xorl %%ecx, %%ecx\n\t"
      "cmpl $0x5EB05EB0, %%ebx\n\t"
      "jne 3f\n\t"
      "cmpl $0x7E507E50, %%ebp\n\t"
      "jne 3f\n\t"
      "movl $1, %%ecx\n\t"
      "3: movl %%edi, %%esp\n\t"
      "popl %%edx\n\t"
      "testl %%edx, %%edx\n\t"
      "jz 4f\n\t"
      "fstp %%st(0)\n\t"
      "4: popl %%edi\n\t"
      "popl %%esi\n\t"
      "popl %%ebx\n\t"
      "popl %%ebp\n\t"
      : "+a"(a), "+c"(c), "+d"(d)
      :
      : "memory", "cc");
  return {static_cast<std::int32_t>(a), c == 1};
}

void check_library(const char* file, std::span<const orv::ExportEntry> table) {
  HMODULE library = LoadLibraryA(file);
  ASSERT_NE(library, nullptr) << file << ": error " << GetLastError();
  for (const orv::ExportEntry& e : table) {
    const std::string name(e.name);
    FARPROC by_name = GetProcAddress(library, name.c_str());
    FARPROC by_ordinal = GetProcAddress(
        library, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(e.ordinal))));
    ASSERT_NE(by_name, nullptr) << name;
    EXPECT_EQ(by_name, by_ordinal) << name << " @" << e.ordinal;
    const CallRecord r = call_with_zeros(by_name, static_cast<std::uint32_t>(e.args.size()),
                                         e.result == orv::ResultKind::kFloating);
    EXPECT_EQ(r.stack_change, 0) << name << " must pop " << e.arg_bytes() << " bytes";
    EXPECT_TRUE(r.callee_saved_kept) << name;
  }
  FreeLibrary(library);
}

TEST(StdcallContract, SignalLibrary) { check_library(ORVSIG32_DLL, orv::sig::kExports); }

TEST(StdcallContract, RecoveryLibrary) {
  if (GetFileAttributesA(ORVREC32_DLL) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "not built";
  check_library(ORVREC32_DLL, orv::rec::kExports);
}

}  // namespace
