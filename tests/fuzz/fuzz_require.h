#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vexilon::fuzz {

// A claim the fuzz target makes about the code under test. A false one stops the run the way a
// crash does, so the fuzzer keeps the input that broke it.
inline void require(bool holds, std::string_view claim) {
    if (!holds) {
        std::fprintf(stderr, "claim broken: %.*s\n", static_cast<int>(claim.size()), claim.data());
        std::abort();
    }
}

} // namespace vexilon::fuzz
