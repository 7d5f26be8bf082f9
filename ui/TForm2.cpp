// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TForm2.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShowEvent>
#include <QTableWidget>
#include <QWindow>
#include <initializer_list>

#include "base/DateTimeText.h"
#include "plan/PeriodUsage.h"
#include "platform/DesktopOpener.h"
#include "ui/BevelPanel.h"
#include "ui/DatePicker.h"
#include "ui/DesktopNotification.h"
#include "ui/ErrorReport.h"
#include "ui/MessageBoxes.h"
#include "ui/ProgramIcon.h"
#include "ui/SchemePaint.h"
#include "ui/ScrollCaption.h"
#include "ui/StatusNotifierItem.h"
#include "ui/TForm1.h"
#include "ui/TForm3.h"
#include "ui/TrayHost.h"
#include "ui/TrayMenuRelease.h"

// The icons and pictures live in the forms library, whose resources are not registered by
// themselves.
static void InitResources() {
    Q_INIT_RESOURCE(resources);
}

namespace orvetto {
namespace {

constexpr qint64 kJulianDayOfDayZero = 2'415'019;  // 30.12.1899

TDateTime FromQDate(QDate date) {
    return static_cast<double>(date.toJulianDay() - kJulianDayOfDayZero);
}
QDate ToQDate(TDateTime day) {
    return QDate::fromJulianDay(static_cast<qint64>(day) + kJulianDayOfDayZero);
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

const char* const kStatusOffline = "  Подключения нет";
const char* const kStatusOnlinePrefix = "  Подключено в течении ";

const char* const kQuitQuestion =
    "Если закрыть Orvetto, то он не сможет следить за подключением к интернету.\n"
    "Вы действительно хотите закрыть Orvetto?";

}  // namespace

TForm2::TForm2(AppCore& core, const TickSourceFactory& makeTicks)
    : ChromeWindow("Form2", {267, 372}, "", 253),
      core_(core),
      captionTicks_(makeTicks(this, "Timer1")) {
    InitResources();
    helpFiles_ = {core_.DataDirectory() + HelpFileName()};
    setWindowTitle("Orvetto");
    // Every window of the program, the boxes included, and the tray icon.
    QGuiApplication::setWindowIcon(ProgramIcon());
    // Qt's own question about a panel on the bus opens a connection of its own and waits on the
    // panel, which may be calling the item at that moment: it is asked only of the tray's icon.
    trayAvailable_ = [this] {
        return notifierItem_->Held() ||
               (trayIcon_ != nullptr && QSystemTrayIcon::isSystemTrayAvailable());
    };
    BuildControls();
    PlaceCentred();
    StartUp();
    core_.AddSettingsView(*this);
}

TForm2::~TForm2() {
    core_.ForgetTicked(tickWatch_);
    core_.GuardTicks({});
}

TForm1& TForm2::SettingsDialog() {
    if (settingsDialog_ == nullptr) {
        settingsDialog_ = std::make_unique<TForm1>(core_);
        FollowSettings(*settingsDialog_);
    }
    return *settingsDialog_;
}

TForm3& TForm2::AboutBox() {
    if (aboutBox_ == nullptr) {
        aboutBox_ = std::make_unique<TForm3>();
        FollowSettings(*aboutBox_);
    }
    return *aboutBox_;
}

// Before the settings first take effect the window keeps the look it was made with, as the
// windows made at the start do.
void TForm2::FollowSettings(SettingsView& window) {
    if (settingsShown_) {
        window.ShowSchemes(core_.Options().Schemes);
        window.ShowSettings(core_.Options());
    }
    core_.AddSettingsView(window);
}

// The picker's field lays its text out as soon as it is made, which loads the fonts: it is made
// at the window's first show, with the days it offers, the picked day and the colours in force.
void TForm2::MakeDatePicker() {
    datePicker_ = new DatePicker(datePanel_);
    datePicker_->setObjectName("DateTime");
    datePicker_->setGeometry(112, 3, 150, 21);
    datePicker_->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    datePicker_->setDisplayFormat("d MMMM yyyy 'г.'");
    PaintText(datePicker_, 0x003A5065);
    datePicker_->setDateRange(ToQDate(kFirstDay), ToQDate(kEndDay - 1));
    datePicker_->setDate(ToQDate(core_.View().picked));
    PaintDatePicker();
    WatchDatePickerForMenus();
    connect(datePicker_, &QDateEdit::dateChanged, this, &TForm2::PickedDayChanged);
    datePicker_->show();
}

void TForm2::StartUp() {
    PaintScheme(kBrickScheme);
    // A failure here is shown once the event loop runs, as a tick's is: the tray icon is set up
    // first, and the core's ticks go on while the box is open.
    RunTimerHandler(this, [this] { core_.LoadDayTable(); });
    ShowDayView();
    BuildTray();
    WatchMenuClosers();
    core_.OnAllowanceWarning([this](const std::string& title, const std::string& text) {
        TellAllowanceWarning(Text(title), Text(text));
    });
    core_.GuardTicks([this](const std::function<void()>& tick) { RunTimerHandler(this, tick); });
    tickWatch_ = core_.OnTicked([this] { ShowDayView(); });
}

// The tray's own balloon where the icon is Qt's; the desktop's notices where the icon is the
// program's item on the bus, which has no balloon, or where there is no tray.
void TForm2::TellAllowanceWarning(const QString& title, const QString& text) {
    if (!notifierItem_->Held() && trayIcon_ != nullptr && trayIcon_->isVisible() &&
        QSystemTrayIcon::isSystemTrayAvailable()) {
        trayIcon_->showMessage(title, text, QSystemTrayIcon::Warning);
        return;
    }
    NotifyDesktop(title, text);
}

void TForm2::showEvent(QShowEvent* event) {
    ChromeWindow::showEvent(event);
    if (!textsMeasured_) {
        MeasureTexts();
    }
    if (!event->spontaneous() && !appliedForShow_) {
        ApplySettingsOnShow();
    }
    if (!followingScreen_ && windowHandle() != nullptr) {
        followingScreen_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen* shownOn) {
            FollowScreen(shownOn);
            KeepInsideScreen();
        });
        FollowScreen(screen());
    }
}

// Centred on the screen at its first show, placed before the window exists so that the window
// manager takes the place with the window, and low enough for the screen; afterwards it comes
// back where the user left it.
void TForm2::PlaceCentred() {
    KeepInsideScreen();
    if (QScreen* shownOn = screen()) {
        move(shownOn->availableGeometry().center() - rect().center());
    }
}

// The window is shown all the same when applying the settings fails; the box follows the show.
void TForm2::ApplySettingsOnShow() {
    RunTimerHandler(this, [this] { core_.ApplyOptions(ErrorBoxText); });
}

void TForm2::ShowAtStart() {
    ApplySettingsOnShow();
    if (!StartsInTray()) {
        const QScopedValueRollback applied(appliedForShow_, true);
        show();
    }
}

// Into the tray unless the settings keep the window shown at start; with no tray it stays shown,
// as the program's only door.
bool TForm2::StartsInTray() const {
    return !core_.Options().Record().ShowOnStart && trayAvailable_();
}

void TForm2::ShowSettings(const TOption& options) {
    settingsShown_ = true;
    PaintScheme(options.SchemeColors);
    statusBar_->setVisible(options.Record().ShowStatusBar);
    ArrangeBottomPanels();
    PaintText(statusBar_, options.SchemeColors.TextColor);
    if (options.Record().MovingCaption) {
        scrollText_ = kScrollTextStart;
        captionTicks_->Start();
    } else {
        captionTicks_->Stop();
        Caption()->setText(kFixedCaption);
    }
}

// With no tray the window manager's close minimises: the window is the program's only door.
void TForm2::closeEvent(QCloseEvent* event) {
    if (event->spontaneous() && !trayAvailable_()) {
        event->ignore();
        showMinimized();
        return;
    }
    if (!ConfirmQuit()) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

bool TForm2::ConfirmQuit() {
    if (quitAsked_) {
        return false;  // the question is open already
    }
    if (core_.Options().Record().ConfirmActions) {
        quitAsked_ = true;
        const bool yes = Boxes().Confirm(this, kQuitQuestion);
        quitAsked_ = false;
        if (!yes) {
            return false;
        }
    }
    RunHandler(this, [this] { core_.SaveCountedTime(); });
    notifierItem_->Withdraw();
    if (trayIcon_ != nullptr) {
        trayIcon_->hide();
    }
    return true;
}

void TForm2::CloseButtonReleased() {
    HideIntoTray();
}

// With no tray to come back from, the window minimises instead of hiding.
void TForm2::HideIntoTray() {
    if (trayAvailable_()) {
        hide();
    } else {
        showMinimized();
    }
}

// The File menu's "Выход" hides the window into the tray; with no tray it is the way out, and
// asks first like the tray menu's.
void TForm2::FileMenuExit() {
    if (trayAvailable_()) {
        hide();
    } else {
        close();
    }
}

// A panel that draws the item asks for the menu at a point; without a pointer position
// (Wayland) it places the exported menu itself.
void TForm2::NotifierMenuAsked(QPoint at) {
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        ShowTrayMenu(at);
    }
}

// On the tray's icon the double click opens the window, and the right button opens the menu on
// its release, so that a press dragged off onto an item chooses nothing.
void TForm2::TrayIconActivated(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::DoubleClick:
            OpenFromTray();
            break;
        case QSystemTrayIcon::Context:
            if (!TrayTellsOfRightClickOnRelease() &&
                (QGuiApplication::mouseButtons() & Qt::RightButton)) {
                rightRelease_->Await(trayIcon_);
            } else {
                ShowTrayMenu(QCursor::pos());
            }
            break;
        default:
            break;
    }
}

void TForm2::ShowTrayMenu(QPoint at) {
    activateWindow();
    TrayMenuAboutToShow();
    trayMenu_->popup(at);
}

// The menu opens, drawn by the program or by the tray's host: the settings dialog is cancelled,
// the About box stays.
void TForm2::TrayMenuAboutToShow() {
    if (settingsDialog_ != nullptr) {
        settingsDialog_->close();
    }
}

// Wayland lets no program restore its own minimised window: the later copy says where it is.
RunningCopyAnswer TForm2::ShowForLaterCopy() {
    if (trayAvailable_()) {
        return RunningCopyAnswer::InTray;
    }
    if (isMinimized() && QGuiApplication::platformName() == QLatin1String("wayland")) {
        return RunningCopyAnswer::Minimised;
    }
    BringToFront();
    return RunningCopyAnswer::Shown;
}

void TForm2::BringToFront() {
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow();
}

void TForm2::OpenFromTray() {
    BringToFront();
    for (ChromeWindow* dialog :
         std::initializer_list<ChromeWindow*>{settingsDialog_.get(), aboutBox_.get()}) {
        if (dialog != nullptr) {
            dialog->close();
        }
    }
}

void TForm2::CaptionTick() {
    Caption()->setText(QString::fromStdU32String(MovingCaption(scrollText_)));
    AdvanceScrollText(scrollText_);
}

void TForm2::PickedDayChanged() {
    RunHandler(this, [this] { core_.PickDay(FromQDate(datePicker_->date())); });
    ShowDayView();
}

void TForm2::ShowDayView() {
    statusBar_->setText(StatusLine());
    ShowTrayToolTip();
    const DayView& view = core_.View();
    dayTotalLabel_->setText(Text(view.dayTotal));
    monthTotalLabel_->setText(Text(view.monthTotal));
    FitTotals();
    if (shownRevision_ == view.table.Revision()) {
        return;
    }
    shownRevision_ = view.table.Revision();
    const DayTable& table = view.table;
    table_->setRowCount(table.RowCount());
    for (int row = 0; row < table.RowCount(); ++row) {
        for (int column = 0; column < DayTable::kColumns; ++column) {
            QString text = Text(table.RowAt(row)[static_cast<std::size_t>(column)]);
            QTableWidgetItem* item = table_->item(row, column);
            if (item == nullptr) {
                table_->setItem(row, column, new QTableWidgetItem(text));
            } else if (item->text() != text) {
                item->setText(text);
            }
        }
    }
    QStringList headers;
    for (const std::string& text : table.RowAt(0)) {
        headers << Text(text);
    }
    table_->setHorizontalHeaderLabels(headers);
    table_->setRowHidden(0, true);
}

QString TForm2::StatusLine() const {
    if (!core_.SessionActive()) {
        return kStatusOffline;
    }
    return kStatusOnlinePrefix + Text(TimeText(core_.Elapsed()));
}

// The tray icon's tooltip: the program's name and, while a session runs, the status line below
// it, so the running time shows at a glance without opening the window; with an allowance, what
// is left of it on a line of its own. Where the desktop shows a label beside the item, it holds
// the running time, unless Orvetto.ini turns it off, and what is left.
void TForm2::ShowTrayToolTip() {
    if (notifierItem_ == nullptr) {
        return;
    }
    const QString remaining = Text(RemainingLine(core_.CurrentOutlook()));
    QStringList lines;
    QStringList label;
    if (core_.SessionActive()) {
        lines << StatusLine().trimmed();
        if (core_.Ini().showRunningTime) {
            label << Text(TimeText(core_.Elapsed()));
        }
    }
    if (!remaining.isEmpty()) {
        lines << remaining;
        label << remaining;
    }
    const QString text = lines.join('\n');
    notifierItem_->SetToolTipText(text);
    notifierItem_->SetLabel(label.join(QStringLiteral(" · ")));
    const QString tip = text.isEmpty() ? QStringLiteral("Orvetto") : "Orvetto\n" + text;
    if (trayIcon_ != nullptr && trayIcon_->toolTip() != tip) {
        trayIcon_->setToolTip(tip);
    }
}

}  // namespace orvetto
