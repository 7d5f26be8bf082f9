#pragma once

#include <QPoint>
#include <QSystemTrayIcon>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/AppCore.h"
#include "core/SettingsWindow.h"
#include "core/TickSource.h"
#include "platform/RunningCopy.h"
#include "ui/ChromeWindow.h"
#include "ui/MenuBar.h"
#include "ui/TimerTicks.h"

class QAction;
class QDateEdit;
class QFrame;
class QLabel;
class QMenu;
class QTableWidget;

namespace orvetto {

class ButtonPanel;
class MenuPanelWidget;
class StatusNotifierHost;
class TrayMenuRelease;
class TForm1;
class TForm3;

// The main window: the picked day's sessions with the day and month totals, the status line,
// the tray icon with its menu, and the ticks that drive the tracker and the moving caption. It
// shows what the core holds and sends it the user's commands.
class TForm2 : public ChromeWindow, public SettingsWindow {
    Q_OBJECT

public:
    // The ticks come from makeTicks: half-second timers unless the tests step them.
    explicit TForm2(AppCore& core, const TickSourceFactory& makeTicks = HalfSecondTicks);
    ~TForm2() override;

    // The settings dialog and the About box, which exist only after this window. The settings
    // take effect in the dialog first, then in this window, then in the About box.
    void SetDialogs(TForm1* form1, TForm3* form3);

    void ShowSettings(const TOption& options) override;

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

    AppCore& core_;
    std::unique_ptr<TickSource> MainTimer;
    std::unique_ptr<TickSource> Timer1;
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
    QSystemTrayIcon* trayIcon_ = nullptr;
    TrayMenuRelease* rightRelease_ = nullptr;
    StatusNotifierHost* notifierHost_ = nullptr;
    QMenu* PopupMenu1 = nullptr;
};

}  // namespace orvetto
