// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <map>

#include "core/AppCore.h"
#include "core/SettingsView.h"
#include "ui/ChromeWindow.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QTabWidget;

namespace orvetto {

class DigitsSpin;
class LinksPage;
class PlanPage;

// The scheme list: a drop-down list to pick from. Its face is the list's background colour with
// the picked name two pixels from the left; its items are 13 pixels high.
class SchemeBox : public QComboBox {
    Q_OBJECT

public:
    static constexpr int kItemHeight = 13;

    explicit SchemeBox(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The settings dialog: the scheme and the five switches on two pages, the checkpoint interval,
// the plan on a third page, the links that count on a fourth, a hint area that explains the control
// under the pointer, and "ОК", "Отмена", "Применить".
class TForm1 : public ChromeWindow, public SettingsView {
    Q_OBJECT

public:
    explicit TForm1(AppCore& core);

    // What applying the settings puts into the dialog.
    std::optional<TSchemeRec> ShownColours() const override { return PresentColours(); }
    void ShowSchemes(const SchemeListing& schemes) override;
    void ShowSettings(const TOption& options) override;
    void PaintScheme(const TSchemeRec& scheme);
    // The colours the dialog shows at this moment.
    TSchemeRec PresentColours() const;
    // What storing the settings takes from the controls.
    DialogValues Values() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPages();
    void BuildHintArea();
    void BuildButtons();
    void SetHints();
    void PlaceSpinOverTheBlanks(QLabel* label);
    void KeepOutOfTheTabOrder();
    void HintOver(QWidget* widget, const QString& hint);
    void Store();
    void ShowSwitches(const TOptionRec& settings);

    AppCore& core_;
    std::map<QObject*, QString> hints_;

    QTabWidget* pages_ = nullptr;
    SchemeBox* schemeBox_ = nullptr;
    QCheckBox* switches_[5] = {};
    DigitsSpin* intervalSpin_ = nullptr;
    PlanPage* planPage_ = nullptr;
    LinksPage* linksPage_ = nullptr;
    QFrame* hintPanel_ = nullptr;
    QLabel* hintLabel_ = nullptr;
};

}  // namespace orvetto
