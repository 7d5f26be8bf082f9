// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <algorithm>
#include <functional>
#include <initializer_list>

#include "ui/BevelPanel.h"
#include "ui/DatePicker.h"
#include "ui/FixedHeaderRow.h"
#include "ui/FormControls.h"
#include "ui/SchemePaint.h"
#include "ui/StatusNotifierItem.h"
#include "ui/TForm2.h"
#include "ui/TrayMenuRelease.h"

namespace orvetto {
namespace {

constexpr int kClientWidth = 267;
constexpr int kClientHeight = 372;
constexpr int kSisMenuTop = 16;
constexpr int kPanel1Top = 35;
constexpr int kTableTop = 65;
constexpr int kResultHeight = 33;
constexpr int kStatusBarHeight = 17;
// The date, the table's header and two rows, the totals and the status line.
constexpr int kSmallestClientHeight = kTableTop + 3 * 18 + kResultHeight + kStatusBarHeight;

// A double click with the left button on the widget watched opens what it is given; the click
// goes no further.
class DoubleClickOpens final : public QObject {
public:
    DoubleClickOpens(QObject* parent, std::function<void()> open)
        : QObject(parent), open_(std::move(open)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            open_();
            return true;
        }
        return false;
    }

private:
    std::function<void()> open_;
};

void ShapeTable(QTableWidget* table) {
    table->setObjectName("Table");
    // The header texts stand in a fixed row of their own above the rows that scroll; the table's
    // row 0, which holds them too, stays hidden, so row numbers are those of the day table. The
    // headers are in place before the columns, which Qt's own would measure.
    table->setHorizontalHeader(new FixedHeaderRow(15, table));
    table->verticalHeader()->hide();
    table->setColumnCount(DayTable::kColumns);
    table->verticalHeader()->setDefaultSectionSize(15);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setFrameShape(QFrame::NoFrame);
    const int widths[DayTable::kColumns] = {38, 75, 77, 74};
    for (int column = 0; column < DayTable::kColumns; ++column) {
        table->setColumnWidth(column, widths[column]);
    }
}

}  // namespace

void TForm2::BuildControls() {
    QWidget* client = Client();
    minimiseButton_ = new ButtonPanel("-", client, "Svernut");
    minimiseButton_->setGeometry(238, 2, 12, 12);
    minimiseButton_->setFont(CloseButton()->font());
    minimiseButton_->setToolTip("Свернуть");
    CloseButton()->setToolTip("Закрыть");

    menuBar_ = new QFrame(client);
    menuBar_->setObjectName("SisMenu");
    menuBar_->setGeometry(0, kSisMenuTop, kClientWidth, 19);
    BuildMenus();

    datePanel_ = Panel(client, "Panel1", QFrame::Sunken, {0, kPanel1Top, kClientWidth, 30});
    datePromptLabel_ = PlacedUnsized<QLabel>(datePanel_, "Label5", "  Выберите число:", {2, 7});

    table_ = new QTableWidget(client);
    ShapeTable(table_);

    totalsPanel_ = Panel(client, "Result", QFrame::Sunken, {0, 0, kClientWidth, kResultHeight});
    dayTotalLabel_ = PlacedUnsized<QLabel>(totalsPanel_, "Label1", "", {8, 1});
    monthTotalLabel_ = PlacedUnsized<QLabel>(totalsPanel_, "Label4", "", {8, 17});
    for (QWidget* totals :
         std::initializer_list<QWidget*>{totalsPanel_, dayTotalLabel_, monthTotalLabel_}) {
        totals->installEventFilter(new DoubleClickOpens(totals, [this] { OpenStatistics(); }));
    }

    statusBar_ = new QLabel(client);
    statusBar_->setObjectName("StatusBar");
    statusBar_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar_->setGeometry(0, kClientHeight - kStatusBarHeight, kClientWidth, kStatusBarHeight);
    ArrangeBottomPanels();

    captionTicks_->OnTick([this](int) { CaptionTick(); });
    connect(minimiseButton_, &ButtonPanel::released, this, &QWidget::showMinimized);
}

// At the first show the texts are measured: the labels take their texts' sizes, and the menus
// theirs.
void TForm2::MeasureTexts() {
    textsMeasured_ = true;
    MakeDatePicker();
    datePromptLabel_->adjustSize();
    FitTotals();
    ShowMenuBar();
}

void TForm2::FitTotals() {
    if (textsMeasured_) {
        dayTotalLabel_->adjustSize();
        monthTotalLabel_->adjustSize();
    }
}

void TForm2::PaintScheme(const TSchemeRec& scheme) {
    scheme_ = scheme;
    PaintChrome(scheme);
    PaintBackground(minimiseButton_, scheme.AccentColor);
    PaintText(minimiseButton_, scheme.TextColor);
    PaintBackground(datePanel_, scheme.PanelColor);
    PaintBackground(totalsPanel_, scheme.PanelColor);
    Paint(table_, QPalette::Base, scheme.WindowColor);
    static_cast<FixedHeaderRow*>(table_->horizontalHeader())->SetFace(ColourOf(scheme.AccentColor));
    PaintDatePicker();
}

void TForm2::PaintDatePicker() {
    if (datePicker_ == nullptr) {
        return;
    }
    Paint(datePicker_, QPalette::Base, scheme_.AccentColor);
    // The field's focus frame, which the picker draws, in the scheme's colours, not the style's;
    // its selected section, which the text inside it draws, in the desktop's highlight.
    Paint(datePicker_, QPalette::Highlight, scheme_.TextColor);
    Paint(datePicker_, QPalette::HighlightedText, scheme_.CaptionTextColor);
    PaintDesktopSelection(datePicker_->findChild<QLineEdit*>());
}

// The status bar lies along the bottom edge with the totals directly above it; without it the
// totals take the bottom edge and the table grows.
void TForm2::ArrangeBottomPanels() {
    const int resultTop =
        ClientHeight() - kResultHeight - (statusBar_->isVisibleTo(this) ? kStatusBarHeight : 0);
    statusBar_->move(0, ClientHeight() - kStatusBarHeight);
    totalsPanel_->move(0, resultTop);
    table_->setGeometry(0, kTableTop, kClientWidth, resultTop - kTableTop);
}

// The window stays inside the screen's free area, the panels and top bars left out, at any
// scale: on a screen too low for it the table gives up rows, down to a few, and it gets them back
// on a higher one.
void TForm2::KeepInsideScreen() {
    const QScreen* shownOn = screen();
    if (shownOn == nullptr) {
        return;
    }
    const QRect area = shownOn->availableGeometry();
    const int chrome = height() - ClientHeight();
    SetClientHeight(std::clamp(area.height() - chrome, kSmallestClientHeight, kClientHeight));
    ArrangeBottomPanels();
    move(std::clamp(x(), area.left(), std::max(area.left(), area.right() + 1 - width())),
         std::clamp(y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
}

// Its free area, its scale or the screen itself may change while the window is open.
void TForm2::FollowScreen(QScreen* shownOn) {
    for (const QMetaObject::Connection& watch : screenWatch_) {
        disconnect(watch);
    }
    screenWatch_.clear();
    if (shownOn == nullptr) {
        return;
    }
    for (auto change : {&QScreen::availableGeometryChanged, &QScreen::geometryChanged}) {
        screenWatch_.push_back(
            connect(shownOn, change, this, &TForm2::KeepInsideScreen, Qt::QueuedConnection));
    }
    screenWatch_.push_back(connect(shownOn, &QScreen::logicalDotsPerInchChanged, this,
                                   &TForm2::KeepInsideScreen, Qt::QueuedConnection));
}

// A tray that draws the icon's menu itself gets the menu exported with the icon; on an icon of
// the program's own the menu is opened by the program, at the pointer.
void TForm2::BuildTray() {
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName("PopupMenu1");
    QAction* openItem = trayMenu_->addAction("Открыть Orvetto");
    openItem->setObjectName("N21");
    trayMenu_->setDefaultAction(openItem);
    QAction* statisticsItem = trayMenu_->addAction("Статистика");
    statisticsItem->setObjectName("N22");
    connect(statisticsItem, &QAction::triggered, this, &TForm2::OpenStatistics);
    QAction* helpItem = trayMenu_->addAction("Справка");
    helpItem->setObjectName("N9");
    connect(helpItem, &QAction::triggered, this, &TForm2::OpenHelp);
    QAction* exitItem = trayMenu_->addAction("Выход");
    exitItem->setObjectName("N31");
    connect(openItem, &QAction::triggered, this, &TForm2::OpenFromTray);
    connect(exitItem, &QAction::triggered, this, &QWidget::close);

    rightRelease_ = new TrayMenuRelease(this, [this](QPoint at) { ShowTrayMenu(at); });
    notifierItem_ = new StatusNotifierItem(windowIcon(), trayMenu_, this);
    connect(notifierItem_, &StatusNotifierItem::HeldChanged, this, &TForm2::ShowTrayIcon);
    connect(notifierItem_, &StatusNotifierItem::Activated, this, &TForm2::OpenFromTray);
    connect(notifierItem_, &StatusNotifierItem::MenuAsked, this, &TForm2::NotifierMenuAsked);
    connect(notifierItem_, &StatusNotifierItem::MenuAboutToShow, this,
            &TForm2::TrayMenuAboutToShow);
    ShowTrayIcon();
}

// The icon of the tray stands in for the status notifier item while no panel holds it. It is
// made only while no panel's watcher is on the bus at all: Qt decides once, at the first tray
// icon of the process, whether its icons speak to a watcher themselves, and such an icon would
// be a second item. On Wayland only a panel can hold an icon; the embedded kind needs X.
void TForm2::ShowTrayIcon() {
    if (notifierItem_->Held()) {
        if (trayIcon_ != nullptr) {
            trayIcon_->hide();
        }
        return;
    }
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        return;
    }
    if (trayIcon_ == nullptr) {
        if (notifierItem_->WatcherThere()) {
            return;
        }
        trayIcon_ = new QSystemTrayIcon(windowIcon(), this);
        trayIcon_->setObjectName("TrayIcon");
        connect(trayIcon_, &QSystemTrayIcon::activated, this, &TForm2::TrayIconActivated);
    }
    ShowTrayToolTip();
    trayIcon_->show();
}

}  // namespace orvetto
