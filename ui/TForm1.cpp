// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TForm1.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QShowEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

#include "base/StepFailures.h"
#include "ui/BevelPanel.h"
#include "ui/ErrorReport.h"
#include "ui/FormControls.h"
#include "ui/LinksPage.h"
#include "ui/PlanPage.h"
#include "ui/SchemePaint.h"

namespace orvetto {
namespace {

const char* const kIntervalLabel = "Запись в файл через каждые            секунд";

QGroupBox* GroupBox(QWidget* page, const char* name) {
    auto* box = new QGroupBox(page);
    box->setObjectName(name);
    return box;
}

// Each step's failure is noted as it is raised; the error box finishes the lines of all once.
std::string AsRaised(const std::string& line) {
    return line;
}

// Every item of the list as high as the list asks.
class FixedHeightItems final : public QStyledItemDelegate {
public:
    FixedHeightItems(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        painter->fillRect(item.rect, item.state & QStyle::State_Selected ? item.palette.highlight()
                                                                         : item.palette.base());
        painter->setPen(item.palette.color(
            item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(item.font);
        painter->drawText(item.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          item.text);
    }

private:
    int height_;
};

// The tabs with less space beside their texts than the style gives, so that all four lie side by
// side in the dialog's width.
class NarrowTabs final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        constexpr int kSpaceBesideText = 14;
        return metric == PM_TabBarTabHSpace ? kSpaceBesideText
                                            : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

SchemeBox::SchemeBox(QWidget* parent) : QComboBox(parent) {
    auto* list = new QListView(this);
    list->setUniformItemSizes(true);
    setView(list);
    setItemDelegate(new FixedHeightItems(kItemHeight, this));
}

// The face is drawn here rather than by the style, which shades a drop-down list like a button:
// the list's background inside a one-pixel frame, the arrow button at the right.
void SchemeBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect arrow =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    QStyleOption arrowOption = option;
    arrowOption.rect = arrow.adjusted(arrow.width() / 4, arrow.height() / 4, -arrow.width() / 4,
                                      -arrow.height() / 4);
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrowOption);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(2, 0, arrow.left() - 2, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     currentText());
}

TForm1::TForm1(AppCore& core)
    : ChromeWindow("Form1", {317, 283}, "   Настройки", 304), core_(core) {
    setWindowTitle("Настройки");
    BuildPages();
    BuildHintArea();
    BuildButtons();
    SetHints();
    KeepOutOfTheTabOrder();
    PaintScheme(kBrickScheme);
}

// The dialog is worked with the mouse: no control takes the focus from the keyboard, though a
// click still puts it into the spin edit for typing digits.
void TForm1::KeepOutOfTheTabOrder() {
    for (QWidget* control : findChildren<QWidget*>()) {
        if (control->focusPolicy() & Qt::TabFocus) {
            control->setFocusPolicy(Qt::ClickFocus);
        }
    }
}

void TForm1::BuildPages() {
    pages_ = new QTabWidget(Client());
    pages_->setObjectName("PageControl1");
    pages_->setGeometry(0, kCaptionHeight, 317, 143);
    auto* tabs = new NarrowTabs;
    tabs->setParent(this);
    pages_->tabBar()->setStyle(tabs);

    auto* interfacePage = new QWidget(pages_);
    interfacePage->setObjectName("TabSheet1");
    auto* interfaceLayout = new QVBoxLayout(interfacePage);
    interfaceLayout->setContentsMargins(0, 0, 0, 0);
    interfaceLayout->setSpacing(0);
    QGroupBox* groupBox1 = GroupBox(interfacePage, "GroupBox1");
    groupBox1->setFixedHeight(41);
    Placed<QLabel>(groupBox1, "Label2", "Цветовая схема:", {16, 16});
    schemeBox_ = new SchemeBox(groupBox1);
    schemeBox_->setObjectName("ComboBox1");
    schemeBox_->setGeometry(128, 14, 169, 21);
    schemeBox_->setAttribute(Qt::WA_NoMousePropagation);
    QGroupBox* groupBox3 = GroupBox(interfacePage, "GroupBox3");
    switches_[0] = Placed<QCheckBox>(groupBox3, "CheckBox1", "Отображать панель статуса", {8, 16});
    switches_[1] = Placed<QCheckBox>(groupBox3, "CheckBox2", "Движущийся заголовок", {8, 40});
    interfaceLayout->addWidget(groupBox1);
    interfaceLayout->addWidget(groupBox3, 1);
    pages_->addTab(interfacePage, "Интерфейс");

    auto* programPage = new QWidget(pages_);
    programPage->setObjectName("TabSheet2");
    auto* programLayout = new QVBoxLayout(programPage);
    programLayout->setContentsMargins(0, 0, 0, 0);
    programLayout->setSpacing(0);
    QGroupBox* groupBox4 = GroupBox(programPage, "GroupBox4");
    auto* label3 = Placed<QLabel>(groupBox4, "Label3", kIntervalLabel, {16, 16});
    intervalSpin_ = new DigitsSpin(groupBox4, 1, 60);
    intervalSpin_->setObjectName("Spin");
    PlaceSpinOverTheBlanks(label3);
    QGroupBox* groupBox2 = GroupBox(programPage, "GroupBox2");
    groupBox2->setFixedHeight(75);
    switches_[2] = Placed<QCheckBox>(groupBox2, "CheckBox3", "Предупреждающие диалоги", {8, 8});
    switches_[3] = Placed<QCheckBox>(groupBox2, "CheckBox4", "Запускать вместе с Windows", {8, 32});
    switches_[4] =
        Placed<QCheckBox>(groupBox2, "CheckBox5", "Показывать окно при запуске", {8, 56});
    programLayout->addWidget(groupBox4, 1);
    programLayout->addWidget(groupBox2);
    pages_->addTab(programPage, "Программа");

    planPage_ = new PlanPage(pages_);
    pages_->addTab(planPage_, "Тариф");

    linksPage_ = new LinksPage(pages_);
    pages_->addTab(linksPage_, "Соединения");
}

// The spin edit, 35 × 22 at (200, 10) in the design, lies over the blanks between the label's two
// words. In a face whose blanks are narrower than it, they are widened until the edit fits
// between the words, so that both read whole.
void TForm1::PlaceSpinOverTheBlanks(QLabel* label) {
    constexpr int kSpinWidth = 35;
    constexpr int kSpinHeight = 22;
    constexpr int kClearance = 2;
    const QString text = label->text();
    const int blanksStart = static_cast<int>(text.indexOf(' ', text.indexOf("каждые")));
    const int blanksEnd = static_cast<int>(text.lastIndexOf(' ')) + 1;
    QFont font = label->font();
    auto gap = [&](const QFontMetrics& metrics) {
        return std::pair{metrics.horizontalAdvance(text.left(blanksStart)),
                         metrics.horizontalAdvance(text.left(blanksEnd))};
    };
    auto [left, right] = gap(QFontMetrics(font));
    const int blanks = blanksEnd - blanksStart;
    const int lacking = kSpinWidth + 2 * kClearance - (right - left);
    if (lacking > 0) {
        // Whole pixels per blank, rounded up, so the gap is never short.
        const int perBlank = (lacking + blanks - 1) / blanks;
        font.setWordSpacing(perBlank);
        label->setFont(font);
        label->adjustSize();
        std::tie(left, right) = gap(QFontMetrics(font));
    }
    const int spinLeft = label->x() + left + (right - left - kSpinWidth) / 2;
    intervalSpin_->setGeometry(spinLeft, 10, kSpinWidth, kSpinHeight);
}

void TForm1::BuildHintArea() {
    QFrame* panel3 = Panel(Client(), "Panel3", QFrame::Raised, {0, 159, 317, 83});
    hintPanel_ = Panel(panel3, "Panel4", QFrame::Sunken, {5, 4, 308, 75});
    hintPanel_->setAttribute(Qt::WA_NoMousePropagation);
    hintLabel_ = new QLabel(hintPanel_);
    hintLabel_->setObjectName("Label1");
    hintLabel_->setGeometry(8, 1, 297, 73);
    hintLabel_->setWordWrap(true);
    hintLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TForm1::BuildButtons() {
    QFrame* panel1 = Panel(Client(), "Panel1", QFrame::Plain, {0, 242, 317, 41});
    panel1->setFrameStyle(QFrame::NoFrame);
    struct Button {
        const char* name;
        const char* text;
        QRect geometry;
    };
    const auto button = [panel1](const Button& spec) {
        auto* panel = new ButtonPanel(spec.text, panel1, spec.name);
        panel->setGeometry(spec.geometry);
        return panel;
    };
    ButtonPanel* ok = button({"Panel2", "ОК", {16, 8, 73, 25}});
    ButtonPanel* cancel = button({"Panel5", "Отмена", {152, 8, 73, 25}});
    ButtonPanel* apply = button({"Panel6", "Применить", {232, 8, 81, 25}});
    connect(ok, &ButtonPanel::released, this, [this] {
        RunHandler(this, [this] {
            Store();
            close();
        });
    });
    connect(cancel, &ButtonPanel::released, this, &QWidget::close);
    connect(apply, &ButtonPanel::released, this, [this] { RunHandler(this, [this] { Store(); }); });
}

// The plan's fields and the links are read first, so that a refused one stores nothing. All
// values are taken before any is stored, since applying the settings shows the stored ones in
// the controls. The plan and the links are stored only when they differ from those in force,
// which leaves Orvetto.ini as it is while their pages are not changed; the steps fail
// independently, told in one box.
void TForm1::Store() {
    const PlanSettings plan = planPage_->Plan();
    const std::vector<std::string> links = linksPage_->Entries();
    const DialogValues values = Values();
    StepFailures failures;
    failures.Run([&] { core_.SaveOptions(values, AsRaised); });
    if (plan != core_.Plan()) {
        failures.Run([&] { core_.SavePlan(plan, AsRaised); });
    }
    if (!SameLinksCounted(links, core_.Ini().countedLinks)) {
        failures.Run([&] { core_.SaveCountedLinks(links, AsRaised); });
    }
    failures.Raise(ErrorBoxText);
}

// A spin edit's hint goes to its text field too, and a list's to its rows' area, its header and
// its scroll bars: they take the pointer's moves over them.
void TForm1::HintOver(QWidget* widget, const QString& hint) {
    std::vector<QWidget*> takers{widget};
    if (qobject_cast<QAbstractSpinBox*>(widget) != nullptr ||
        qobject_cast<QAbstractScrollArea*>(widget) != nullptr) {
        const QList<QWidget*> parts = widget->findChildren<QWidget*>();
        takers.insert(takers.end(), parts.begin(), parts.end());
    }
    for (QWidget* taker : takers) {
        taker->setMouseTracking(true);
        taker->installEventFilter(this);
        hints_[taker] = hint;
    }
}

void TForm1::SetHints() {
    const QString scheme =
        "Выберите из списка цветовую схему интерфейса. Эта схема определяет внешний вид "
        "Orvetto.";
    const QString interval =
        "Когда вы подключены к интернету, Orvetto записывает все данные о длительности "
        "подключения в файл, а потом показывает вам его содержимое в таблице. Чем меньше время "
        "тем точнее данные.";
    const std::pair<const char*, QString> table[] = {
        {"GroupBox1", scheme},
        {"Label2", scheme},
        {"CheckBox1",
         "Если эта опция включена, то главное окно Orvetto будет отображать панель, на которой "
         "выводится длительность текущего подключения к Internet или сообщение, что в данный "
         "момент подключения нет."},
        {"CheckBox2",
         "При включенной опции заголовок главного окна двигается. На медленных компьютерах это "
         "может \"тормозить\" Windows, но зато красиво. Если ваш компьютер \"тормоз\", "
         "отключите эту опцию."},
        {"GroupBox4", interval},
        {"Label3", interval},
        {"Spin", interval},
        {"CheckBox3",
         "Если вы что-то удаляете или делаете какие-нибудь другие сомнительные действия, "
         "Orvetto спрашивает у вас подтверждение этих действий. Если вы ну оооочень в себе "
         "уверены, отключите эту опцию."},
        {"CheckBox4",
         "Если опция включена, то при загрузке Windows Orvetto также запускается и помещает "
         "свою иконку в правый нижний угол экрана (где часы). Таким образом он постоянно "
         "следит за подключением к Internet."},
        {"CheckBox5",
         "При включенной опции Orvetto не прячится в System Tray  при запуске Windows (ну, "
         "туда где часы), а показывает своё главное окно."},
        {"Panel2", "Нажмите, чтобы применить изменённые вами опции и закрыть окно настроек."},
        {"Panel5", "Нажмите эту кнопку, чтобы закрыть окно настроек."},
        {"Panel6", "Нажмите, чтобы применить изменённые вами опции."},
        {"GroupBox3", ""},
        {"GroupBox2", ""},
        {"Panel1", ""},
        {"Panel3", ""},
        {"Label1", ""},
    };
    for (const auto& [name, hint] : table) {
        HintOver(findChild<QWidget*>(name), hint);
    }
    for (const auto& pageHints : {PlanPage::Hints(), LinksPage::Hints()}) {
        for (const auto& [name, hint] : pageHints) {
            HintOver(findChild<QWidget*>(name), hint);
        }
    }
    HintOver(pages_->tabBar(), "");
}

// A plain pointer move over a control with a hint is taken here, so that it does not travel on to
// the parent, whose own hint would replace the control's.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove &&
        static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
        auto hint = hints_.find(watched);
        if (hint != hints_.end()) {
            hintLabel_->setText(hint->second);
            return true;
        }
    }
    return ChromeWindow::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent* event) {
    ChromeWindow::showEvent(event);
    if (!event->spontaneous()) {
        // The links are asked for as the dialog opens, the system's answer taking a moment.
        RunHandler(this, [this] { linksPage_->ShowPresentLinks(core_.PresentLinks()); });
        RunHandler(this, [this] { core_.ApplyOptions(ErrorBoxText); });
    }
}

void TForm1::ShowSchemes(const SchemeListing& schemes) {
    schemeBox_->clear();
    for (const std::string& name : schemes.names) {
        schemeBox_->addItem(QString::fromStdString(name));
    }
    schemeBox_->setCurrentIndex(schemes.selected);
}

void TForm1::ShowSettings(const TOption& options) {
    ShowSwitches(options.Record());
    planPage_->ShowPlan(core_.Plan());
    linksPage_->ShowLinks(core_.Ini().countedLinks);
    PaintScheme(options.SchemeColors);
}

void TForm1::ShowSwitches(const TOptionRec& settings) {
    const bool flags[5] = {settings.ShowStatusBar, settings.MovingCaption, settings.ConfirmActions,
                           settings.RunAtStartup, settings.ShowOnStart};
    for (int i = 0; i < 5; ++i) {
        switches_[i]->setChecked(flags[i]);
    }
    intervalSpin_->setValue(settings.SaveInterval);
}

void TForm1::PaintScheme(const TSchemeRec& scheme) {
    PaintChrome(scheme);
    PaintBackground(hintPanel_, scheme.PanelColor);
    linksPage_->PaintList(scheme);
    // The fields wear the edit's colour; the spins' arrow buttons take the scheme too, their
    // face the edit's colour, their arrows the text's.
    std::vector<QWidget*> fields = planPage_->Fields();
    const std::vector<QWidget*> linkFields = linksPage_->Fields();
    fields.insert(fields.end(), linkFields.begin(), linkFields.end());
    fields.push_back(intervalSpin_);
    for (QWidget* field : fields) {
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window}) {
            Paint(field, role, scheme.AccentColor);
        }
        PaintText(field, scheme.TextColor);
    }
    Paint(schemeBox_, QPalette::Base, scheme.PanelColor);
    Paint(schemeBox_, QPalette::Button, scheme.PanelColor);
}

TSchemeRec TForm1::PresentColours() const {
    auto colour = [](const QWidget* widget, QPalette::ColorRole role) {
        QColor c = widget->palette().color(role);
        return static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
               static_cast<std::uint32_t>(c.blue()) << 16;
    };
    return {colour(Caption(), QPalette::WindowText), colour(Caption(), QPalette::Window),
            colour(this, QPalette::Window), colour(hintPanel_, QPalette::Window),
            colour(CloseButton(), QPalette::Window)};
}

DialogValues TForm1::Values() const {
    return {schemeBox_->currentText().toStdString(),
            switches_[0]->isChecked(),
            switches_[1]->isChecked(),
            switches_[2]->isChecked(),
            switches_[3]->isChecked(),
            switches_[4]->isChecked(),
            intervalSpin_->text().toStdString()};
}

}  // namespace orvetto
