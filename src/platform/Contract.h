#pragma once
// Checked preconditions for programmer errors: a call that breaks one is a fault in the calling code,
// not a condition a user can bring about, and going on would only compute nonsense (a 24-bit bitmap
// read as palette indices, a row pointer past the end). The check stops the program with the
// condition and its place on standard error.
//
// KORVATH_EXPECTS(cond)          at a routine's entry; on in every build. One comparison per call.
// KORVATH_EXPECTS_IN_LOOP(cond)  where it runs once per pixel or row (row access, single pixels);
//                                compiled in only with KORVATH_LOOP_CHECKS (the option of the same
//                                name: on in Debug and in a tree that builds the tests), so a
//                                release build pays nothing in its inner loops.
//
// Errors a user can cause (a bad file, a full disk) are KorvathErrors, never these.

[[noreturn]] void ContractFailed(const char* condition, const char* file, int line);

#define KORVATH_EXPECTS(cond) \
    (__builtin_expect(static_cast<bool>(cond), 1) ? static_cast<void>(0) : ContractFailed(#cond, __FILE__, __LINE__))

#if defined(KORVATH_LOOP_CHECKS)
#define KORVATH_EXPECTS_IN_LOOP(cond) KORVATH_EXPECTS(cond)
#else
#define KORVATH_EXPECTS_IN_LOOP(cond) static_cast<void>(0)
#endif
