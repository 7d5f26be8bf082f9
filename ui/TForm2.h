// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QSystemTrayIcon>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/AppCore.h"
#include "core/SettingsView.h"
#include "core/TickSource.h"
#include "platform/RunningCopy.h"
#include "ui/ChromeWindow.h"
#include "ui/MenuBar.h"
#include "ui/StatisticsWindow.h"
#include "ui/TimerTicks.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QScreen;
class QTableWidget;

namespace orvetto {

class ButtonPanel;
class DatePicker;
class MenuPanelWidget;
class StatusNotifierItem;
class TrayMenuRelease;
class TForm1;
class TForm3;

// The start of the box's text when no help file is there; the places looked at follow.
inline constexpr const char* kHelpNotFound = "Файл справки не найден: ";

// The main window: the picked day's sessions with the day and month totals, the status line,
// the tray icon with its menu, and the ticks of the moving caption. It shows what the core holds,
// again after each of the core's ticks, whose failures it shows as the error box, and sends the
// core the user's commands.
class TForm2 : public ChromeWindow, public SettingsView {
    Q_OBJECT

public:
    // The caption's ticks come from makeTicks: a half-second timer unless the tests step it.
    explicit TForm2(AppCore& core, const TickSourceFactory& makeTicks = HalfSecondTicks);
    ~TForm2() override;
    TForm2(const TForm2&) = delete;
    TForm2& operator=(const TForm2&) = delete;

    // The start: the settings take effect, as at every show, and the window shows unless it is
    // to start in the tray, where it stays hidden and is never painted.
    void ShowAtStart();
    // The settings dialog and the About box, made when first opened, as the statistics window.
    TForm1& SettingsDialog();
    TForm3& AboutBox();

    void ShowSettings(const TOption& options) override;

    // The icon of the tray, made when it is first needed: while no panel holds the status
    // notifier item, and on Windows.
    QSystemTrayIcon* TrayIcon() const { return trayIcon_; }
    const StatusNotifierItem& NotifierItem() const { return *notifierItem_; }
    void TrayIconActivated(QSystemTrayIcon::ActivationReason reason);
    // Whether a tray holds the icon now; by default the desktop is asked. With no tray the
    // window cannot hide into one: it stays shown at start and minimises instead of hiding.
    void SetTrayAvailability(std::function<bool()> available) {
        trayAvailable_ = std::move(available);
    }
    // A later copy's request: with no tray the window comes to the front; with a tray it is
    // left as it is.
    RunningCopyAnswer ShowForLaterCopy();
    const MenuBar& Menus() const { return menu_; }
    void OpenHelp();
    // Where to look for the help, in order, each time it is asked for.
    void SetHelpFiles(std::vector<std::string> places) { helpFiles_ = std::move(places); }

protected:
    void CloseButtonReleased() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildTray();
    void ShowTrayIcon();
    void NotifierMenuAsked(QPoint at);
    void ShowTrayMenu(QPoint at);
    void TrayMenuAboutToShow();
    void HideIntoTray();
    void FileMenuExit();
    void PlaceCentred();
    void BringToFront();
    void BuildMenus();
    MenuPanelWidget* AddMenuPanel(MenuPanel panel, const char* name, const QString& text,
                                  QWidget* parent, const QRect& geometry);
    void WatchMenuClosers();
    void WatchDatePickerForMenus();
    void MakeDatePicker();
    void MeasureTexts();
    void FitTotals();
    void PaintDatePicker();
    void ShowMenuBar();
    void MenuItemReleased(MenuAction action);
    void SubItemReleased(MenuPanel item);
    void HideMenus();
    void CloseMenusForDeletion();
    int SelectedRow() const;
    void DeleteSelectedRow();
    DeletionDialogs Dialogs();
    void StartUp();
    void ApplySettingsOnShow();
    bool StartsInTray() const;
    // A window made after the settings took effect is shown them at once, as applying them would
    // have done; from then on it follows every change.
    void FollowSettings(SettingsView& window);
    bool ConfirmQuit();
    void PaintScheme(const TSchemeRec& scheme);
    void ArrangeBottomPanels();
    void KeepInsideScreen();
    void FollowScreen(QScreen* screen);
    void CaptionTick();
    void PickedDayChanged();
    void OpenFromTray();
    void ShowDayView();
    // The status line: whether a session runs and for how long.
    QString StatusLine() const;
    void ShowTrayToolTip();
    void TellAllowanceWarning(const QString& title, const QString& text);

    AppCore& core_;
    int tickWatch_ = 0;
    std::unique_ptr<TickSource> captionTicks_;
    std::vector<std::string> helpFiles_;
    MenuBar menu_;
    std::map<MenuPanel, MenuPanelWidget*> menuPanels_;
    unsigned shownRevision_ = 0;
    bool settingsShown_ = false;
    // The show of a start whose settings have just taken effect, which does not apply them again.
    bool appliedForShow_ = false;
    bool quitAsked_ = false;
    bool followingScreen_ = false;
    // Until the first show no text is measured and the date picker is not made.
    bool textsMeasured_ = false;
    TSchemeRec scheme_;
    std::function<bool()> trayAvailable_;
    std::u32string scrollText_;
    std::unique_ptr<TForm1> settingsDialog_;
    std::unique_ptr<TForm3> aboutBox_;

    ButtonPanel* minimiseButton_ = nullptr;
    QFrame* menuBar_ = nullptr;
    QFrame* dropDown_ = nullptr;
    QFrame* submenu_ = nullptr;
    QLabel* upperItemLabel_ = nullptr;
    QLabel* lowerItemLabel_ = nullptr;
    QFrame* datePanel_ = nullptr;
    QLabel* datePromptLabel_ = nullptr;
    DatePicker* datePicker_ = nullptr;
    QTableWidget* table_ = nullptr;
    QFrame* totalsPanel_ = nullptr;
    QLabel* dayTotalLabel_ = nullptr;
    QLabel* monthTotalLabel_ = nullptr;
    QLabel* statusBar_ = nullptr;
    std::vector<QMetaObject::Connection> screenWatch_;
    QSystemTrayIcon* trayIcon_ = nullptr;
    TrayMenuRelease* rightRelease_ = nullptr;
    StatusNotifierItem* notifierItem_ = nullptr;
    QMenu* trayMenu_ = nullptr;

    // The statistics window, made when it is first opened.
    void OpenStatistics();
    std::unique_ptr<StatisticsWindow> statistics_;
};

}  // namespace orvetto
