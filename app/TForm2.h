#pragma once

#include <QPoint>
#include <QSystemTrayIcon>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/RunningCopy.h"
#include "log/DayView.h"
#include "log/SessionDeletions.h"
#include "log/SessionFiles.h"
#include "options/Autostart.h"
#include "options/OptionsHost.h"
#include "options/TOption.h"
#include "tracking/ConnectionProbe.h"
#include "tracking/SessionTracker.h"
#include "ui/ChromeWindow.h"
#include "ui/MenuBar.h"

class QAction;
class QDateEdit;
class QFrame;
class QLabel;
class QMenu;
class QTableWidget;
class QTimer;

namespace orvetto {

class ButtonPanel;
class MenuPanelWidget;
class StatusNotifierHost;
class TrayMenuRelease;
class TForm1;
class TForm3;

// The main window: the picked day's sessions with the day and month totals, the status line,
// the tray icon with its menu, and the timers that drive the tracker and the moving caption.
class TForm2 : public ChromeWindow, public OptionsHost {
    Q_OBJECT

public:
    TForm2(FileSystem& fileSystem, std::string dataDirectory,
           std::unique_ptr<ConnectionProbe> probe, const Clock& clock);
    ~TForm2() override;

    // The settings dialog and the About box, which exist only after this window.
    void SetDialogs(TForm1* form1, TForm3* form3);

    // Reads the settings and the scheme again and makes them take effect everywhere.
    void ApplyOptions() override;
    void SaveOptions(const DialogValues& values) override;

    SessionTracker& Tracker() { return tracker_; }
    TOption& Options() { return options_; }
    QSystemTrayIcon* TrayIcon() const { return trayIcon_; }
    void WMTrayIcon(QSystemTrayIcon::ActivationReason reason);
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
    // The help file to open; by default the one in the data folder.
    void SetHelpFile(std::string path) { helpFile_ = std::move(path); }

protected:
    void ZakrAction() override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildTray();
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
    void ShowMenuBar();
    void MenuItemReleased(MenuAction action);
    void SubItemReleased(MenuPanel item);
    void HideMenus();
    void CloseMenusForDeletion();
    int SelectedRow() const;
    void DeleteSelectedRow();
    DeletionDialogs Dialogs();
    void FormCreate();
    void FormShow();
    void FormPaint();
    bool FormClose();
    void PaintScheme(const TSchemeRec& scheme);
    void ArrangeBottomPanels();
    void MainTimerTimer();
    void Timer1Timer();
    void DateTimeChange();
    void N21Click();
    void ShowDayView();
    void ShowTrayToolTip();

    std::unique_ptr<ConnectionProbe> probe_;
    const Clock& clock_;
    SessionFiles files_;
    DayView view_;
    SessionTracker tracker_;
    SessionDeletions deletions_;
    TOption options_;
    std::unique_ptr<Autostart> autostart_;
    std::string helpFile_;
    MenuBar menu_;
    std::map<MenuPanel, MenuPanelWidget*> menuPanels_;
    unsigned shownRevision_ = 0;
    bool firstPaintDone_ = false;
    bool quitAsked_ = false;
    bool statusNotifier_ = false;
    std::function<bool()> trayAvailable_;
    std::u32string scrollText_;
    TForm1* form1_ = nullptr;
    TForm3* form3_ = nullptr;

    ButtonPanel* Svernut = nullptr;
    QFrame* SisMenu = nullptr;
    QFrame* N1 = nullptr;
    QFrame* N4 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QFrame* Panel1 = nullptr;
    QDateEdit* DateTime = nullptr;
    QTableWidget* Table = nullptr;
    QFrame* Result = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* StatusBar = nullptr;
    QTimer* MainTimer = nullptr;
    QTimer* Timer1 = nullptr;
    QSystemTrayIcon* trayIcon_ = nullptr;
    TrayMenuRelease* rightRelease_ = nullptr;
    StatusNotifierHost* notifierHost_ = nullptr;
    QMenu* PopupMenu1 = nullptr;
};

}  // namespace orvetto
