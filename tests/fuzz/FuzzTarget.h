// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What libFuzzer calls with each input, and the replay driver with each file of a corpus.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace orvetto::fuzz {

// Aborting is how a target reports a broken invariant: libFuzzer keeps the input as a crash and
// the replay fails its test.
[[noreturn]] inline void Broken(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    std::abort();
}

}  // namespace orvetto::fuzz

// A macro for the text and the place of the condition in the report.
#define FUZZ_REQUIRE(condition) \
    ((condition) ? static_cast<void>(0) : ::orvetto::fuzz::Broken(#condition, __FILE__, __LINE__))
