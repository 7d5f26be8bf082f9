#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>

#include "app/TForm2.h"
#include "app/TrayHost.h"
#include "app/TrayMenuRelease.h"
#include "ui/BevelPanel.h"
#include "ui/FixedHeaderRow.h"
#include "ui/FormControls.h"
#include "ui/SchemePaint.h"

namespace orvetto {
namespace {

constexpr int kClientWidth = 267;
constexpr int kClientHeight = 372;
constexpr int kSisMenuTop = 16;
constexpr int kPanel1Top = 35;
constexpr int kTableTop = 65;
constexpr int kResultHeight = 33;
constexpr int kStatusBarHeight = 17;

QTimer* HalfSecondTimer(QObject* parent, const char* name) {
    auto* timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setInterval(500);
    return timer;
}

// Opens the picker's calendar right-aligned to the picker, below it or above it as the toolkit
// chose, and moved as far as needed to lie inside the screen.
class CalendarRightAligned final : public QObject {
public:
    explicit CalendarRightAligned(QDateEdit* picker) : QObject(picker), picker_(picker) {
        picker->calendarWidget()->window()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            Place(static_cast<QWidget*>(watched));
        }
        return false;
    }

private:
    void Place(QWidget* calendar) const {
        const QRect picker(picker_->mapToGlobal(QPoint(0, 0)), picker_->size());
        QRect placed = calendar->frameGeometry();
        placed.moveRight(picker.right());
        if (QScreen* screen = picker_->screen()) {
            const QRect room = screen->availableGeometry();
            placed.moveRight(std::min(placed.right(), room.right()));
            placed.moveLeft(std::max(placed.left(), room.left()));
        }
        calendar->move(placed.topLeft());
    }

    QDateEdit* picker_;
};

void ShapeTable(QTableWidget* table) {
    table->setObjectName("Table");
    table->setColumnCount(DayTable::kColumns);
    // The header texts stand in a fixed row of their own above the rows that scroll; the table's
    // row 0, which holds them too, stays hidden, so row numbers are those of the day table.
    table->setHorizontalHeader(new FixedHeaderRow(15, table));
    table->verticalHeader()->hide();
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
    Svernut = new ButtonPanel("-", client, "Svernut");
    Svernut->setGeometry(238, 2, 12, 12);
    Svernut->setFont(CloseButton()->font());
    Svernut->setToolTip("Свернуть");
    CloseButton()->setToolTip("Закрыть");

    SisMenu = new QFrame(client);
    SisMenu->setObjectName("SisMenu");
    SisMenu->setGeometry(0, kSisMenuTop, kClientWidth, 19);
    BuildMenus();

    Panel1 = Panel(client, "Panel1", QFrame::Sunken, {0, kPanel1Top, kClientWidth, 30});
    Placed<QLabel>(Panel1, "Label5", "  Выберите число:", {2, 7});
    DateTime = new QDateEdit(Panel1);
    DateTime->setObjectName("DateTime");
    DateTime->setGeometry(112, 3, 150, 21);
    DateTime->setCalendarPopup(true);
    new CalendarRightAligned(DateTime);
    DateTime->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    DateTime->setDisplayFormat("d MMMM yyyy 'г.'");
    PaintText(DateTime, 0x003A5065);
    PaintCalendar(DateTime->calendarWidget());

    Table = new QTableWidget(client);
    ShapeTable(Table);

    Result = Panel(client, "Result", QFrame::Sunken, {0, 0, kClientWidth, kResultHeight});
    Label1 = Placed<QLabel>(Result, "Label1", "", {8, 1});
    Label4 = Placed<QLabel>(Result, "Label4", "", {8, 17});

    StatusBar = new QLabel(client);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusBar->setGeometry(0, kClientHeight - kStatusBarHeight, kClientWidth, kStatusBarHeight);
    ArrangeBottomPanels();

    MainTimer = HalfSecondTimer(this, "MainTimer");
    Timer1 = HalfSecondTimer(this, "Timer1");
    connect(MainTimer, &QTimer::timeout, this, &TForm2::MainTimerTimer);
    connect(Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);
    connect(DateTime, &QDateEdit::dateChanged, this, &TForm2::DateTimeChange);
    connect(Svernut, &ButtonPanel::released, this, &QWidget::showMinimized);
}

void TForm2::PaintScheme(const TSchemeRec& scheme) {
    PaintChrome(scheme);
    PaintBackground(Svernut, scheme.AccentColor);
    PaintText(Svernut, scheme.TextColor);
    PaintBackground(Panel1, scheme.PanelColor);
    PaintBackground(Result, scheme.PanelColor);
    Paint(Table, QPalette::Base, scheme.WindowColor);
    Paint(DateTime, QPalette::Base, scheme.AccentColor);
    // The field's focus frame and its selected part in the scheme's colours, not the style's.
    Paint(DateTime, QPalette::Highlight, scheme.TextColor);
    Paint(DateTime, QPalette::HighlightedText, scheme.CaptionTextColor);
    static_cast<FixedHeaderRow*>(Table->horizontalHeader())->SetFace(ColourOf(scheme.AccentColor));
}

// The status bar lies along the bottom edge with the totals directly above it; without it the
// totals take the bottom edge and the table grows.
void TForm2::ArrangeBottomPanels() {
    const int resultTop =
        kClientHeight - kResultHeight - (StatusBar->isVisibleTo(this) ? kStatusBarHeight : 0);
    Result->move(0, resultTop);
    Table->setGeometry(0, kTableTop, kClientWidth, resultTop - kTableTop);
}

// A tray that draws the icon's menu itself gets the menu exported with the icon; on an icon of
// the program's own the menu is opened by the program, at the pointer.
void TForm2::BuildTray() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    QAction* n21 = PopupMenu1->addAction("Открыть Orvetto");
    n21->setObjectName("N21");
    PopupMenu1->setDefaultAction(n21);
    QAction* n9 = PopupMenu1->addAction("Справка");
    n9->setObjectName("N9");
    connect(n9, &QAction::triggered, this, &TForm2::OpenHelp);
    QAction* n31 = PopupMenu1->addAction("Выход");
    n31->setObjectName("N31");
    connect(n21, &QAction::triggered, this, &TForm2::N21Click);
    connect(n31, &QAction::triggered, this, &QWidget::close);

    notifierHost_ = new StatusNotifierHost(this);
    statusNotifier_ = notifierHost_->Present();
    trayIcon_ = new QSystemTrayIcon(windowIcon(), this);
    trayIcon_->setObjectName("TrayIcon");
    trayIcon_->setToolTip("Orvetto");
    if (statusNotifier_) {
        trayIcon_->setContextMenu(PopupMenu1);
        connect(PopupMenu1, &QMenu::aboutToShow, this, &TForm2::TrayMenuAboutToShow);
    }
    rightRelease_ = new TrayMenuRelease(this, [this](QPoint at) { ShowTrayMenu(at); });
    connect(trayIcon_, &QSystemTrayIcon::activated, this, &TForm2::WMTrayIcon);
    // On Wayland only a host on the bus can hold the icon; the embedded kind needs X.
    if (statusNotifier_ || QGuiApplication::platformName() != QLatin1String("wayland")) {
        trayIcon_->show();
    }
}

}  // namespace orvetto
