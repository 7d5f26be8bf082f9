/*
 * Lays out a fixed-size window for one day's sessions and keeps it in step with the tracker and
 * the view data handed to it. Creation, a half-second timer and a change of the picked date each
 * run the tracker's matching handler through RunHandler and then call ShowDayView. That method
 * copies the status line, the totals and the table from tracker_ and view_ into the widgets. The
 * controls must be built before FormCreate, which fills the picker, loads the table and starts the
 * timer.
 */
#include "app/TForm2.h"

#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/ErrorReport.h"

namespace orvetto {
namespace {

constexpr qint64 kJulianDayOfDayZero = 2'415'019;  // 30.12.1899

// Moves day 0 to 30.12.1899: 01.01.1970 is Julian day 2,440,588, and less 2,415,019 that gives
// 25,569.
TDateTime FromQDate(QDate date) {
    return static_cast<double>(date.toJulianDay() - kJulianDayOfDayZero);
}
// The cast drops the time of day, so 25,569.75 gives the same date as 25,569.
QDate ToQDate(TDateTime day) {
    return QDate::fromJulianDay(static_cast<qint64>(day) + kJulianDayOfDayZero);
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QFrame* LoweredPanel(QWidget* parent, const char* name, int height) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFixedHeight(height);
    return panel;
}

// No layout manages the label, so ShowDayView refits the ones whose text it changes.
QLabel* PlacedLabel(QWidget* parent, const char* name, int left, int top) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->move(left, top);
    return label;
}

}  // namespace

// The tracker is built from the probe, files and view, so those members must stay declared before
// it: members are built in order of declaration and destroyed in reverse.
TForm2::TForm2(FileSystem& fileSystem, std::string dataDirectory,
               std::unique_ptr<ConnectionProbe> probe, const Clock& clock)
    : probe_(std::move(probe)),
      clock_(clock),
      files_(fileSystem, std::move(dataDirectory)),
      tracker_(*probe_, clock_, files_, view_) {
    setObjectName("Form2");
    setWindowTitle("Orvetto");
    BuildControls();
    FormCreate();
}

TForm2::~TForm2() = default;

void TForm2::BuildControls() {
    setFixedSize(267, 372);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = LoweredPanel(this, "Panel1", 30);
    PlacedLabel(Panel1, "Label5", 2, 7)->setText("  Выберите число:");
    DateTime = new QDateEdit(Panel1);
    DateTime->setObjectName("DateTime");
    DateTime->setGeometry(112, 3, 150, 21);
    DateTime->setCalendarPopup(true);
    DateTime->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    DateTime->setDisplayFormat("d MMMM yyyy 'г.'");
    // kEndDay is the first day out of range, hence the last date offered is the one before it.
    DateTime->setDateRange(ToQDate(kFirstDay), ToQDate(kEndDay - 1));
    layout->addWidget(Panel1);

    Table = new QTableWidget(this);
    Table->setObjectName("Table");
    Table->setColumnCount(DayTable::kColumns);
    Table->horizontalHeader()->hide();
    Table->verticalHeader()->hide();
    Table->verticalHeader()->setDefaultSectionSize(15);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Table->setFrameShape(QFrame::NoFrame);
    const int widths[DayTable::kColumns] = {38, 75, 77, 74};
    for (int column = 0; column < DayTable::kColumns; ++column) {
        Table->setColumnWidth(column, widths[column]);
    }
    // The only stretching item: the panels and status bar take 30, 33 and 17 of the 372 pixels,
    // which leaves 292 for the table.
    layout->addWidget(Table, 1);

    Result = LoweredPanel(this, "Result", 33);
    Label1 = PlacedLabel(Result, "Label1", 8, 1);
    Label4 = PlacedLabel(Result, "Label4", 8, 17);
    layout->addWidget(Result);

    StatusBar = new QLabel(this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusBar->setFixedHeight(17);
    layout->addWidget(StatusBar);

    MainTimer = new QTimer(this);
    MainTimer->setObjectName("MainTimer");
    MainTimer->setInterval(500);
    connect(MainTimer, &QTimer::timeout, this, &TForm2::MainTimerTimer);
    connect(DateTime, &QDateEdit::dateChanged, this, &TForm2::DateTimeChange);
}

void TForm2::FormCreate() {
    view_.picked = clock_.Today();
    {
        // The picker is already connected to DateTimeChange; unblocked, setting the date would run
        // that handler before the day table is loaded.
        QSignalBlocker quiet(DateTime);
        DateTime->setDate(ToQDate(view_.picked));
    }
    RunHandler(this, [this] { tracker_.LoadDayTable(); });
    ShowDayView();
    // Started last, so no tick can come before the first load and display.
    MainTimer->start();
}

void TForm2::MainTimerTimer() {
    RunHandler(this, [this] { tracker_.MainTimerTimer(); });
    ShowDayView();
}

void TForm2::DateTimeChange() {
    // Stored before the handler runs, so the tracker works with the new day already in the shared
    // view.
    view_.picked = FromQDate(DateTime->date());
    RunHandler(this, [this] { tracker_.DateTimeChange(); });
    ShowDayView();
}

void TForm2::ShowDayView() {
    StatusBar->setText(Text(tracker_.StatusText()));
    Label1->setText(Text(view_.dayTotal));
    Label1->adjustSize();
    Label4->setText(Text(view_.monthTotal));
    Label4->adjustSize();
    // The texts above are refreshed on every call, twice a second; the table is walked only when
    // its revision has moved since the last fill.
    if (shownRevision_ == view_.table.Revision()) {
        return;
    }
    shownRevision_ = view_.table.Revision();
    const DayTable& table = view_.table;
    Table->setRowCount(table.RowCount());
    for (int row = 0; row < table.RowCount(); ++row) {
        for (int column = 0; column < DayTable::kColumns; ++column) {
            QString text = Text(table.RowAt(row)[static_cast<std::size_t>(column)]);
            QTableWidgetItem* item = Table->item(row, column);
            // Rows just added by setRowCount have no items yet; existing items are kept and
            // touched only where the text differs.
            if (item == nullptr) {
                Table->setItem(row, column, new QTableWidgetItem(text));
            } else if (item->text() != text) {
                item->setText(text);
            }
        }
    }
}

}  // namespace orvetto
