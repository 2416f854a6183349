#pragma once
// A failed check ends the run with its reason, so that libFuzzer keeps the input and the log
// says which rule it broke.
#include <cstdio>
#include <cstdlib>

namespace vantrel::fuzzing {

inline void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

}  // namespace vantrel::fuzzing
