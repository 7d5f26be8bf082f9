// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PlanPage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "options/IniValues.h"
#include "plan/Tariff.h"
#include "ui/FormControls.h"

namespace orvetto {

// Builds the form for the period and the tariff and converts between its controls and
// PlanSettings. ShowPlan writes the settings as text; Plan reads them back, passing each time or
// price through ValueOf to a parser, and a text the parser rejects ends in Refuse, which throws.
// The number spins refuse nothing when read: InRange brings what was typed into their limits.
// Validators merely restrict typing, so an unfinished text can still reach the parsers.
DigitsSpin::DigitsSpin(QWidget* parent, int minimum, int maximum) : QSpinBox(parent) {
    setRange(minimum, maximum);
    setFrame(false);
    setAutoFillBackground(true);  // the flat edit's arrow buttons lie on its own colour
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
}

// Replaces the spin box's own check, which also looks at the range. In a spin of 1 to 31, "45" can
// be typed here and InRange later makes it 31. An empty text is Intermediate, so the field can be
// cleared before a new number is typed.
QValidator::State DigitsSpin::validate(QString& input, int&) const {
    for (QChar c : input) {
        if (!c.isDigit()) {
            return QValidator::Invalid;
        }
    }
    return input.isEmpty() ? QValidator::Intermediate : QValidator::Acceptable;
}

// In a spin of 1 to 99, an empty text and "0" give 1, "250" gives 99, and a number too long for 64
// bits also gives 99, through the failed conversion.
int DigitsSpin::InRange() const {
    const QString digits = cleanText();
    if (digits.isEmpty()) {
        return minimum();
    }
    bool fits = false;
    const qlonglong typed = digits.toLongLong(&fits);
    // The limits are applied in 64 bits before the cast; cast first, 4294967297 would turn into 1
    // and look valid.
    return fits ? static_cast<int>(std::clamp<qlonglong>(typed, minimum(), maximum())) : maximum();
}

namespace {

constexpr int kRowPitch = 22;
constexpr int kFirstRow = 6;
constexpr int kFieldHeight = 19;
constexpr int kMargin = 8;
constexpr int kLabelGap = 4;

// The forms Orvetto.ini takes, as the validators let them be typed: a text that is the start of
// one is taken as it is typed, and refused only when stored. The hours, then two digits of
// minutes and maybe of seconds; a correction may carry a sign.
const char* const kAllowancePattern = R"(\d{1,6}:[0-5]\d(:[0-5]\d)?)";
// Minutes and seconds end at 59: "1:75" cannot be typed, as [0-5] refuses the 7, while "1:" is
// allowed as a beginning.
const char* const kCorrectionPattern = R"([+-]?\d{1,6}:[0-5]\d(:[0-5]\d)?)";
// A decimal with a point or a comma.
const char* const kPricePattern = R"(\d{1,12}([.,]\d{1,6})?)";
// Shown as a placeholder in an empty field, so it is never part of the text that is read back.
const char* const kNone = "нет";

// MoneyText's two decimals, then those beyond them that the price has, so that the text reads
// back to the same amount: 12.50, 0.015.
QString PriceText(Micros amount) {
    constexpr Micros kMicrosPerCent = kMicrosPerUnit / 100;
    // For 0.015, which is 15000 micros, 5000 lie beyond the cents: MoneyText gets 10000 and gives
    // "0.01", and the digits "5000", cut to "5", complete "0.015".
    const Micros beyondCents = amount % kMicrosPerCent;
    QString text = QString::fromStdString(MoneyText(amount - beyondCents));
    if (beyondCents != 0) {
        // The zeros in front keep the decimal places. For 0.0105 the rest is 500, padded to "0500"
        // and cut to "05"; without padding the price would read 0.015. The remainder has the sign
        // of the amount, hence abs.
        QString digits = QString::number(std::abs(beyondCents)).rightJustified(4, '0');
        while (digits.endsWith('0')) {
            digits.chop(1);
        }
        text += digits;
    }
    return text;
}

// Zero is refused along with texts that do not parse, so "0:00" is not a way to say there is no
// limit; an empty field is, and ValueOf handles that before calling here.
std::optional<std::int64_t> Allowance(std::string_view text) {
    std::optional<std::int64_t> seconds = ParseHours(text, false);
    return seconds && *seconds > 0 ? seconds : std::nullopt;
}

// Gives ParseHours the one-argument form ValueOf calls, with a sign allowed. Zero is a valid
// correction.
std::optional<std::int64_t> Correction(std::string_view text) {
    return ParseHours(text, true);
}

int RowTop(int row) {
    return kFirstRow + row * kRowPitch;
}

int RightOf(const QWidget* widget) {
    return widget->x() + widget->width();
}

QLabel* AddLabel(QWidget* box, const char* name, const QString& text, int row) {
    // The label sits 3 pixels below the top of its row to line up with the field's text;
    // PlaceFields takes the same 3 off again. Row 1 starts at 6 + 22 = 28, so its label is at 31
    // and its field at 28.
    return Placed<QLabel>(box, name, text, {kMargin, RowTop(row) + 3});
}

DigitsSpin* AddSpin(QWidget* box, const char* name, int minimum, int maximum) {
    auto* spin = new DigitsSpin(box, minimum, maximum);
    spin->setObjectName(name);
    return spin;
}

struct FieldRow {
    QLabel* label;
    QWidget* field;
    int width;
};

// The fields of a frame's rows in one column right of the widest label; returns the column's
// right edge.
int PlaceFields(const std::vector<FieldRow>& rows) {
    // Two passes, because the column's left edge is known only after all labels are measured. The
    // labels must therefore have their final text and size by now.
    int column = 0;
    for (const FieldRow& row : rows) {
        column = std::max(column, RightOf(row.label) + kLabelGap);
    }
    int right = 0;
    for (const FieldRow& row : rows) {
        row.field->setGeometry(column, row.label->y() - 3, row.width, kFieldHeight);
        right = std::max(right, RightOf(row.field));
    }
    return right;
}

}  // namespace

PlanPage::PlanPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheet3");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Frames without a title, as on the other pages; the layout sizes them.
    auto* period = Placed<QGroupBox>(this, "GroupBox5", "", {0, 0});
    auto* tariff = Placed<QGroupBox>(this, "GroupBox6", "", {0, 0});
    BuildPeriod(period);
    BuildTariff(tariff);
    layout->addWidget(period);
    // The period frame has the fixed width BuildPeriod gave it, so the stretch leaves the
    // remaining width to this one.
    layout->addWidget(tariff, 1);
}

// A null pattern means free text, as for the currency. The edit owns its validator.
QLineEdit* PlanPage::AddEdit(QGroupBox* box, const char* name, const char* pattern) {
    auto* edit = new QLineEdit(box);
    edit->setObjectName(name);
    edit->setFrame(false);
    if (pattern != nullptr) {
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    }
    return edit;
}

void PlanPage::BuildPeriod(QGroupBox* box) {
    // Qt's default Tab order follows the order in which the controls are created, so moving these
    // calls also moves the focus order.
    startDay_ = AddSpin(box, "Spin2", 1, 31);
    // The two strings after the edit are its name, which Refuse quotes, and the ending of the
    // sentence that tells the user what to enter.
    correction_ = {AddEdit(box, "Edit1", kCorrectionPattern), "Поправка",
                   "часы, минуты и секунды, например 1:30:00 или -0:15:00"};
    correction_.edit->setPlaceholderText("0:00:00");
    allowance_ = {AddEdit(box, "Edit2", kAllowancePattern), "Лимит времени",
                  "часы и минуты, например 40:00, или оставьте поле пустым"};
    allowance_.edit->setPlaceholderText(kNone);
    const int right =
        PlaceFields({{AddLabel(box, "Label4", "Период с числа:", 0), startDay_, 35},
                     {AddLabel(box, "Label5", correction_.Caption(), 1), correction_.edit, 56},
                     {AddLabel(box, "Label6", allowance_.Caption(), 2), allowance_.edit, 45}});
    // The warning's row reads as a sentence, the spin between its words.
    QLabel* warnLabel = AddLabel(box, "Label7", "Предупредить при", 3);
    warnPercent_ = AddSpin(box, "Spin3", 1, 99);
    warnPercent_->setGeometry(RightOf(warnLabel) + kLabelGap, RowTop(3), 35, kFieldHeight);
    QLabel* percent =
        Placed<QLabel>(box, "Label8", "%", {RightOf(warnPercent_) + kLabelGap, RowTop(3) + 3});
    // The controls are placed by hand, without a layout that could work out the frame's size, so
    // the wider of the field column and the warning's row sets it.
    box->setFixedWidth(std::max(right, RightOf(percent)) + kLabelGap);
}

void PlanPage::BuildTariff(QGroupBox* box) {
    constexpr int kPriceWidth = 46;
    unitSeconds_ = AddSpin(box, "Spin4", 1, kLongestUnitSeconds);
    const char* const expected = "сумму, например 0.015, или оставьте поле пустым";
    pricePerUnit_ = {AddEdit(box, "Edit3", kPricePattern), "Цена единицы", expected};
    pricePerSession_ = {AddEdit(box, "Edit4", kPricePattern), "За сеанс", expected};
    minimumPerSession_ = {AddEdit(box, "Edit5", kPricePattern), "Минимум", expected};
    for (const TextField* price : {&pricePerUnit_, &pricePerSession_, &minimumPerSession_}) {
        price->edit->setPlaceholderText(kNone);
    }
    currency_ = AddEdit(box, "Edit6", nullptr);
    PlaceFields({
        {AddLabel(box, "Label9", "Единица, сек.:", 0), unitSeconds_, kPriceWidth},
        {AddLabel(box, "Label10", pricePerUnit_.Caption(), 1), pricePerUnit_.edit, kPriceWidth},
        {AddLabel(box, "Label11", pricePerSession_.Caption(), 2), pricePerSession_.edit,
         kPriceWidth},
        {AddLabel(box, "Label12", minimumPerSession_.Caption(), 3), minimumPerSession_.edit,
         kPriceWidth},
        {AddLabel(box, "Label13", "Валюта:", 4), currency_, kPriceWidth},
    });
}

void PlanPage::ShowPlan(const PlanSettings& plan) {
    startDay_->setValue(plan.startDay);
    // A missing limit or price becomes an empty text, which shows the placeholder and is read back
    // by ValueOf as missing again.
    allowance_.edit->setText(plan.allowanceSeconds
                                 ? QString::fromStdString(AllowanceText(*plan.allowanceSeconds))
                                 : QString());
    warnPercent_->setValue(plan.warnPercent);
    correction_.edit->setText(QString::fromStdString(SignedHoursText(plan.correctionSeconds)));
    // The setting is wider than int, so it is cut to the spin's maximum before the cast;
    // setValue's own limit would come too late for a number that had already wrapped.
    unitSeconds_->setValue(
        static_cast<int>(std::min<std::int64_t>(plan.unitSeconds, unitSeconds_->maximum())));
    auto showPrice = [](const TextField& field, const std::optional<Micros>& price) {
        field.edit->setText(price ? PriceText(*price) : QString());
    };
    showPrice(pricePerUnit_, plan.pricePerUnit);
    showPrice(pricePerSession_, plan.pricePerSession);
    showPrice(minimumPerSession_, plan.minimumPerSession);
    currency_->setText(QString::fromStdString(plan.currency));
}

// Does not return. The field gets the focus and its text is selected first, so that the user can
// type over it once the message is closed.
void PlanPage::Refuse(const TextField& field) {
    field.edit->setFocus();
    field.edit->selectAll();
    throw std::runtime_error(
        QString("Поле «%1»: «%2» не подходит. Введите %3.")
            .arg(QString(field.name), field.edit->text(), QString(field.expected))
            .toStdString());
}

// Parse must return an optional: its default stands for an empty field, for which parse is not
// called, and no value from a filled one means refusal. The return type is deduced, so this body
// has to stay above Plan, which uses it.
template <typename Parse>
auto PlanPage::ValueOf(const TextField& field, Parse parse) {
    const std::string text = field.edit->text().toStdString();
    decltype(parse(text)) value;
    if (!text.empty()) {
        value = parse(text);
        if (!value) {
            Refuse(field);
        }
    }
    return value;
}

// Fields are read in order and the first one refused throws, so the caller gets either a complete
// plan or one message about one field.
PlanSettings PlanPage::Plan() {
    PlanSettings plan;
    plan.startDay = startDay_->InRange();
    plan.allowanceSeconds = ValueOf(allowance_, Allowance);
    plan.warnPercent = warnPercent_->InRange();
    // An empty correction means none, so it becomes 0 instead of staying missing like the limit
    // and the prices.
    plan.correctionSeconds = ValueOf(correction_, Correction).value_or(0);
    plan.unitSeconds = unitSeconds_->InRange();
    plan.pricePerUnit = ValueOf(pricePerUnit_, ParseMoney);
    plan.pricePerSession = ValueOf(pricePerSession_, ParseMoney);
    plan.minimumPerSession = ValueOf(minimumPerSession_, ParseMoney);
    plan.currency = currency_->text().trimmed().toStdString();
    return plan;
}

std::vector<QWidget*> PlanPage::Fields() const {
    return {startDay_,    allowance_.edit,    warnPercent_,          correction_.edit,
            unitSeconds_, pricePerUnit_.edit, pricePerSession_.edit, minimumPerSession_.edit,
            currency_};
}

std::vector<std::pair<const char*, QString>> PlanPage::Hints() {
    const QString startDay =
        "Число месяца, с которого у вашего провайдера начинается расчётный период. Если это 1, "
        "периоды совпадают с календарными месяцами. Если в месяце нет такого числа, период "
        "начнётся в его последний день.";
    const QString allowance =
        "Сколько часов в интернете включено в ваш тариф за период, в виде часы:минуты "
        "(например, 40:00). Orvetto покажет, сколько осталось, и предупредит, когда время "
        "подходит к концу. Нет лимита? Оставьте поле пустым.";
    const QString warnPercent =
        "Когда вы израсходуете столько процентов лимита, Orvetto вас предупредит. Второй раз он "
        "предупредит, когда лимит кончится совсем. Каждое предупреждение — один раз за период.";
    const QString correction =
        "Время, которое провайдер насчитал, а Orvetto не видел (например, вы подключались с "
        "другого компьютера), в виде ч:мм:сс. Прибавляется только к текущему периоду, а со "
        "знаком минус вычитается.";
    const QString unit =
        "Провайдер считает время целыми единицами такой длины в секундах и округляет каждый "
        "сеанс вверх. Поминутная оплата — 60, посекундная — 1.";
    const QString pricePerUnit =
        "Сколько стоит одна единица времени, например 0.015. Если время не оплачивается, "
        "оставьте поле пустым.";
    const QString pricePerSession =
        "Плата за каждое подключение, сколько бы оно ни длилось. Нет такой платы — оставьте "
        "поле пустым.";
    const QString minimum =
        "Меньше этой суммы сеанс не стоит, даже самый коротенький. Нет минимума — оставьте поле "
        "пустым.";
    const QString currency =
        "Как подписывать суммы: руб., $ или как вам больше нравится. На расчёт это не влияет, "
        "только на красоту.";
    // A label and its field share one text, keyed by the object names set while the page is built.
    // The warning's row needs three entries, as its spin stands between two labels.
    return {
        {"Label4", startDay},
        {"Spin2", startDay},
        {"Label5", correction},
        {"Edit1", correction},
        {"Label6", allowance},
        {"Edit2", allowance},
        {"Label7", warnPercent},
        {"Spin3", warnPercent},
        {"Label8", warnPercent},
        {"Label9", unit},
        {"Spin4", unit},
        {"Label10", pricePerUnit},
        {"Edit3", pricePerUnit},
        {"Label11", pricePerSession},
        {"Edit4", pricePerSession},
        {"Label12", minimum},
        {"Edit5", minimum},
        {"Label13", currency},
        {"Edit6", currency},
        {"GroupBox5", ""},
        {"GroupBox6", ""},
    };
}

}  // namespace orvetto
