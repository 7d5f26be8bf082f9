#pragma once

#include <string>
#include <vector>

#include "platform/DesktopOpener.h"

namespace orvetto::test {

// Notes what would be opened instead of starting a browser; in place for its lifetime.
class RecordingOpener final : public DesktopOpener {
public:
    struct Opened {
        std::string target;
        ShowState state;
        bool file;
    };

    RecordingOpener() { UseOpener(this); }
    ~RecordingOpener() override { UseOpener(nullptr); }

    void OpenFile(const std::string& path, ShowState state) override {
        opened.push_back({path, state, true});
    }
    void OpenAddress(const std::string& address, ShowState state) override {
        opened.push_back({address, state, false});
    }

    std::vector<Opened> opened;
};

}  // namespace orvetto::test
