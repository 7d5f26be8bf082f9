// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "ui/MessageBoxes.h"

namespace orvetto::test {

// Boxes that answer from a preset list and note what they were asked; put in place for the
// lifetime of the object, after which the boxes in place before come back.
class PresetBoxes final : public MessageBoxes {
public:
    PresetBoxes() : previous_(&Boxes()) { UseMessageBoxes(this); }
    ~PresetBoxes() override { UseMessageBoxes(previous_); }
    PresetBoxes(const PresetBoxes&) = delete;
    PresetBoxes& operator=(const PresetBoxes&) = delete;

    std::deque<bool> answers;         // Confirm takes the first; none left reads as No
    std::function<void()> whileOpen;  // runs while a box is "open", as a modal loop would
    std::vector<QString> confirms, informs, plains, errors;

    bool Confirm(QWidget*, const QString& text) override {
        confirms.push_back(text);
        RunWhileOpen();
        if (answers.empty()) {
            return false;
        }
        bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Inform(QWidget*, const QString& text) override {
        informs.push_back(text);
        RunWhileOpen();
    }
    void Plain(QWidget*, const QString& text) override {
        plains.push_back(text);
        RunWhileOpen();
    }
    void Error(QWidget*, const QString& text) override {
        errors.push_back(text);
        RunWhileOpen();
    }

private:
    MessageBoxes* previous_;

    void RunWhileOpen() {
        if (whileOpen) {
            whileOpen();
        }
    }
};

}  // namespace orvetto::test
