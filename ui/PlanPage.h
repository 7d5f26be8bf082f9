// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSpinBox>
#include <QString>
#include <utility>
#include <vector>

#include "options/PlanSettings.h"

class QGroupBox;
class QLineEdit;

namespace orvetto {

// A spin edit of the settings dialog, flat on its field's colour. Any digits may be typed; what
// it holds is brought into its range when stored.
class DigitsSpin : public QSpinBox {
    Q_OBJECT

public:
    DigitsSpin(QWidget* parent, int minimum, int maximum);

    // The digits typed, brought into the range; none, or only zeros, read as its least value.
    int InRange() const;

protected:
    QValidator::State validate(QString& input, int& position) const override;
};

// The page "Тариф" of the settings dialog: the billing period, the allowance with its warning
// and the correction in one frame, the tariff in the other. A field takes only what can become
// its value as it is typed; a text still short of one, such as "25:7", is refused when stored.
class PlanPage : public QWidget {
    Q_OBJECT

public:
    explicit PlanPage(QWidget* parent);

    void ShowPlan(const PlanSettings& plan);
    // The plan the controls hold. A field whose text is no value gets the focus, and a refusal
    // naming it is raised.
    PlanSettings Plan();
    // The hint of each part of the page, by object name.
    static std::vector<std::pair<const char*, QString>> Hints();
    // The spin edits and the text fields, which wear the scheme's field colour.
    std::vector<QWidget*> Fields() const;

private:
    // A text field with its name, as its label and a refusal give it, and what it takes.
    struct TextField {
        QLineEdit* edit;
        const char* name;
        const char* expected;

        QString Caption() const { return QString(name) + ':'; }
    };

    void BuildPeriod(QGroupBox* box);
    void BuildTariff(QGroupBox* box);
    static QLineEdit* AddEdit(QGroupBox* box, const char* name, const char* pattern);
    [[noreturn]] static void Refuse(const TextField& field);
    // The value of a field, none when it is empty; a text that parse reads as none is refused.
    template <typename Parse>
    static auto ValueOf(const TextField& field, Parse parse);

    DigitsSpin* startDay_ = nullptr;
    DigitsSpin* warnPercent_ = nullptr;
    DigitsSpin* unitSeconds_ = nullptr;
    TextField allowance_{};
    TextField correction_{};
    TextField pricePerUnit_{};
    TextField pricePerSession_{};
    TextField minimumPerSession_{};
    QLineEdit* currency_ = nullptr;
};

}  // namespace orvetto
