// SPDX-License-Identifier: GPL-3.0-or-later
// logdump: prints the records of a session log, one line each:
//
//   Day StartTime EndTime Duration DurationSeconds
//
// for example "18.12.2026 14:30:00 14:30:04 0:00:04 4.000". Exits 1 when the file cannot be
// read or ends in a partial record (after printing the whole ones).

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "log/SessionRec.h"

namespace {

void PrintRecord(const orvetto::TSessionRec& rec) {
    using orvetto::TimeText;
    std::printf("%s %s %s %s %.3f\n", orvetto::DateText(rec.Day).c_str(),
                TimeText(rec.StartTime).c_str(), TimeText(rec.EndTime).c_str(),
                TimeText(rec.Duration).c_str(), rec.Duration / orvetto::kOneSecond);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: logdump FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "logdump: cannot open %s\n", argv[1]);
        return 1;
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    std::size_t whole = bytes.size() / orvetto::kSessionRecSize * orvetto::kSessionRecSize;
    for (std::size_t offset = 0; offset < whole; offset += orvetto::kSessionRecSize) {
        PrintRecord(orvetto::DecodeSessionRec(bytes.data() + offset));
    }
    if (whole != bytes.size()) {
        std::fprintf(stderr, "logdump: %s ends in a partial record of %zu bytes\n", argv[1],
                     bytes.size() - whole);
        return 1;
    }
    return 0;
}
