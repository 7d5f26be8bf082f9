// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/DesktopOpener.h"

namespace orvetto::test {

// Notes what would be opened instead of starting a browser; in place for its lifetime, after
// which the opener in place before comes back.
class RecordingOpener final : public DesktopOpener {
public:
    struct Opened {
        std::string target;
        ShowState state;
        bool file;
    };

    RecordingOpener() : previous_(&Opener()) { UseOpener(this); }
    ~RecordingOpener() override { UseOpener(previous_); }
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    void OpenFile(const std::string& path, ShowState state) override {
        opened.push_back({path, state, true});
    }
    void OpenAddress(const std::string& address, ShowState state) override {
        opened.push_back({address, state, false});
    }

    std::vector<Opened> opened;

private:
    DesktopOpener* previous_;
};

}  // namespace orvetto::test
