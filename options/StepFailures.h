#pragma once

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvetto {

// The failures of a run of steps that do not depend on each other: a step that fails does not
// keep the next from running, and once all have run the failures are raised together, each text
// once, one line each.
class StepFailures {
public:
    // Runs one step; true when it succeeded.
    template <typename Step>
    bool Run(Step&& step) {
        try {
            step();
            return true;
        } catch (const std::exception& error) {
            Note(error.what());
            return false;
        }
    }

    void Note(const std::string& text) {
        if (std::find(texts_.begin(), texts_.end(), text) == texts_.end()) {
            texts_.push_back(text);
        }
    }

    // Raises std::runtime_error with the texts of the failed steps, if any failed.
    void Raise() const {
        if (texts_.empty()) {
            return;
        }
        std::string joined = texts_.front();
        for (std::size_t i = 1; i < texts_.size(); ++i) {
            joined += '\n' + texts_[i];
        }
        throw std::runtime_error(joined);
    }

private:
    std::vector<std::string> texts_;
};

}  // namespace orvetto
