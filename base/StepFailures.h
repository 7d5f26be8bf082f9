// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvetto {

// The failures of a run of steps that do not depend on each other: a step that fails does not
// keep the next from running, and once all have run the failures are raised together, each text
// once, one line each. A single failure is raised again as it was.
class StepFailures {
public:
    // Runs one step; true when it succeeded.
    template <typename Step>
    bool Run(Step&& step) {
        try {
            step();
            return true;
        } catch (const std::exception& error) {
            if (!first_) {
                first_ = std::current_exception();
            }
            Note(error.what());
            return false;
        }
    }

    // Notes a failure's text; a text of several lines, raised by a run of steps inside a step,
    // counts as a failure per line.
    void Note(const std::string& text) {
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            const std::string line = text.substr(start, end - start);
            if (std::find(texts_.begin(), texts_.end(), line) == texts_.end()) {
                texts_.push_back(line);
            }
            start = end + 1;
        }
    }

    // Raises std::runtime_error with the texts of the failed steps, if any failed, one line each;
    // every line but the last is first given to finishLine, which may end it as the box ends a
    // whole text.
    void Raise(const std::function<std::string(const std::string&)>& finishLine =
                   [](const std::string& line) { return line; }) const {
        if (texts_.empty()) {
            return;
        }
        if (texts_.size() == 1 && first_) {
            std::rethrow_exception(first_);  // a single failure keeps its own kind
        }
        std::string joined;
        for (std::size_t i = 0; i + 1 < texts_.size(); ++i) {
            joined += finishLine(texts_[i]) + '\n';
        }
        throw std::runtime_error(joined + texts_.back());
    }

private:
    std::vector<std::string> texts_;
    std::exception_ptr first_;
};

}  // namespace orvetto
