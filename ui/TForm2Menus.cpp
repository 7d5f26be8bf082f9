// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>
#include <algorithm>
#include <stdexcept>

#include "base/Config.h"
#include "platform/DesktopOpener.h"
#include "ui/BevelPanel.h"
#include "ui/DatePicker.h"
#include "ui/ErrorReport.h"
#include "ui/FormControls.h"
#include "ui/MessageBoxes.h"
#include "ui/TForm1.h"
#include "ui/TForm2.h"
#include "ui/TForm3.h"

namespace orvetto {
namespace {

// Builds the main window's menu bar, drop-down and deletion submenu out of panels, and carries out
// what their items choose. The state lives in menu_: a panel's signal changes it first, and
// ShowMenuBar then copies bevels, texts, places and visibility to the widgets, so a change without
// that call stays unseen. Item releases lead on to dialogs, help or deletions. BuildMenus has to
// run before any call of ShowMenuBar, which uses the labels and panels made there. The event
// filters close the menus on presses elsewhere and clear highlights as the pointer moves off.
constexpr int kItemHeight = 16;

// Sees the keys of every control of the main window first, as the window previews them: the
// release of F1 opens help, whatever modifiers are held. Help opens once, at the release, however
// long the key is held.
class HelpKey final : public QObject {
public:
    // The window is the parent too, so the filter goes with it; Qt drops a destroyed filter from
    // the application by itself.
    explicit HelpKey(TForm2* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // An application filter sees the events of objects that are not widgets as well, and the
        // cast gives null for those. A key release reaches the native window object before the
        // focused widget, so this test also keeps one release from counting twice.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::KeyRelease && widget != nullptr &&
            widget->window() == window_) {
            auto* key = static_cast<QKeyEvent*>(event);
            // A held key can send releases of its own as it repeats; those are marked as
            // auto-repeat and pass by.
            if (key->key() == Qt::Key_F1 && !key->isAutoRepeat()) {
                window_->OpenHelp();
                return true;
            }
        }
        return false;
    }

private:
    TForm2* window_;
};

}  // namespace

// Makes a panel owned by its parent widget and enters it in menuPanels_, from which ShowMenuBar
// sets the bevels. Each MenuPanel value may be added once: a second widget under the same value
// would replace the first there, and the first would no longer be redrawn.
MenuPanelWidget* TForm2::AddMenuPanel(MenuPanel panel, const char* name, const QString& text,
                                      QWidget* parent, const QRect& geometry) {
    auto* widget = new MenuPanelWidget(text, parent, name);
    widget->setGeometry(geometry);
    menuPanels_[panel] = widget;
    connect(widget, &MenuPanelWidget::moved, this, [this, panel] {
        menu_.HighlightPanel(panel);
        ShowMenuBar();
    });
    return widget;
}

void TForm2::BuildMenus() {
    // Without tracking, Qt sends moves only while a button is held, and the bar could not clear a
    // highlight under a plain hover.
    menuBar_->setMouseTracking(true);
    const std::tuple<MenuPanel, const char*, const char*, QRect> titles[] = {
        {MenuPanel::FileTitle, "MFile", "Файл", {4, 1, 41, 17}},
        {MenuPanel::EditTitle, "MEdit", "Правка", {45, 1, 52, 17}},
        {MenuPanel::HelpTitle, "MInform", "Справка", {97, 1, 61, 17}}};
    for (const auto& [panel, name, text, geometry] : titles) {
        MenuPanelWidget* title = AddMenuPanel(panel, name, text, menuBar_, geometry);
        title->setAlignment(Qt::AlignCenter);
        // The panel is captured by value, since the loop's binding is gone long before the title
        // is pressed.
        connect(title, &MenuPanelWidget::pressed, this, [this, panel = panel] {
            menu_.OpenMenu(panel);
            ShowMenuBar();
        });
    }

    // Made without a size: ShowMenuBar places it under the open menu and fits it to the item
    // texts.
    dropDown_ = Panel(Client(), "N1", QFrame::Raised, {});
    dropDown_->hide();
    const std::tuple<MenuPanel, const char*, const char*, int> items[] = {
        {MenuPanel::UpperItem, "N2", "Label3", 1},
        {MenuPanel::LowerItem, "N3", "Label2", 1 + kItemHeight}};
    for (const auto& [panel, name, labelName, top] : items) {
        // The item starts with width 0 and an empty text of its own. The text is shown by the
        // label inside, whose width ShowMenuBar gives to the item.
        MenuPanelWidget* item = AddMenuPanel(panel, name, "", dropDown_, {1, top, 0, kItemHeight});
        auto* label = new QLabel(item);
        label->setObjectName(labelName);
        // The label covers the item, so it lets the mouse through; otherwise presses and moves
        // would land on the label and not on the panel that signals them.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        (panel == MenuPanel::UpperItem ? upperItemLabel_ : lowerItemLabel_) = label;
        connect(item, &MenuPanelWidget::pressed, this, [this, panel = panel] {
            menu_.PressItem(panel);
            ShowMenuBar();
        });
        // The press only changes the look; the action comes with the release. menu_ decides which
        // action the item stands for, as the same two items serve all three titles.
        connect(item, &MenuPanelWidget::released, this, [this, panel = panel] {
            MenuItemReleased(panel == MenuPanel::UpperItem ? menu_.ReleaseUpperItem()
                                                           : menu_.ReleaseLowerItem());
        });
    }

    submenu_ = Panel(Client(), "N4", QFrame::Raised,
                     {MenuBar::kSubmenuLeft, MenuBar::kSubmenuTop, 129, 66});
    submenu_->hide();
    // Four items of 16 pixels and a border of one pixel above and below make the height of 66. The
    // last top, 66 - 1 - 16 = 49, is the same as 1 + 3 * 16, so the items lie without gaps.
    const std::tuple<MenuPanel, const char*, const char*, int> subItems[] = {
        {MenuPanel::DeleteRow, "N6", "  Строку", 1},
        {MenuPanel::DeleteDay, "N7", "  Данные за день", 1 + kItemHeight},
        {MenuPanel::DeleteMonth, "N5", "  Данные за месяц", 1 + 2 * kItemHeight},
        {MenuPanel::DeleteYear, "N8", "  Данные за год", 66 - 1 - kItemHeight}};
    for (const auto& [panel, name, text, top] : subItems) {
        MenuPanelWidget* item =
            AddMenuPanel(panel, name, text, submenu_, {1, top, 127, kItemHeight});
        connect(item, &MenuPanelWidget::pressed, this, [this, panel = panel] {
            menu_.PressItem(panel);
            ShowMenuBar();
        });
        connect(item, &MenuPanelWidget::released, this,
                [this, panel = panel] { SubItemReleased(panel); });
    }
    ShowMenuBar();
}

// Brings every menu widget in line with menu_. It reads the state and changes none of it, so it
// can be called after any event, even when nothing has changed.
void TForm2::ShowMenuBar() {
    for (const auto& [panel, widget] : menuPanels_) {
        widget->SetBevel(menu_.BevelOf(panel));
    }
    upperItemLabel_->setText(QString::fromStdString(menu_.UpperText()));
    lowerItemLabel_->setText(QString::fromStdString(menu_.LowerText()));
    int width = 0;
    for (QLabel* label : {upperItemLabel_, lowerItemLabel_}) {
        // Until textsMeasured_ is set, the labels keep the width they have, and the items and the
        // drop-down are sized from that.
        if (textsMeasured_) {
            label->adjustSize();
        }
        label->parentWidget()->resize(label->width(), kItemHeight);
        width = std::max(width, label->width());
    }
    // The drop-down is as wide as the wider label, plus one pixel of border on each side: labels
    // of 80 and 110 pixels give a width of 112, and the height is 2 * 16 + 2 = 34.
    dropDown_->setGeometry(menu_.DropDownLeft(), menu_.DropDownTop(), width + 2,
                           2 * kItemHeight + 2);
    dropDown_->setVisible(menu_.DropDownShown());
    submenu_->setVisible(menu_.SubmenuShown());
    // Widgets made later in the same parent would cover the menus. The submenu is raised last, so
    // it lies over the drop-down where they meet.
    dropDown_->raise();
    submenu_->raise();
}

void TForm2::HideMenus() {
    menu_.HideMenus();
    ShowMenuBar();
}

void TForm2::MenuItemReleased(MenuAction action) {
    // The menus are redrawn before the action, so that a dialog that holds up this call does not
    // leave an old picture of them behind it.
    ShowMenuBar();
    switch (action) {
        case MenuAction::OpenUpdatePage:
            Opener().OpenAddress(ORVETTO_UPDATE_URL, ShowState::Maximized);
            break;
        case MenuAction::HideWindow:
            FileMenuExit();
            break;
        case MenuAction::OpenSettings:
            SettingsDialog().ShowModal(this);
            break;
        case MenuAction::OpenHelp:
            OpenHelp();
            break;
        case MenuAction::OpenAbout:
            AboutBox().ShowModal(this);
            break;
        // Nothing is left to do for the submenu: the redraw above has already shown it from the
        // state in menu_.
        case MenuAction::ShowSubmenu:
        case MenuAction::None:
            break;
    }
}

void TForm2::OpenStatistics() {
    // The statistics window is made at the first opening and kept for later ones, so it is signed
    // up for the settings once.
    if (statistics_ == nullptr) {
        statistics_ = std::make_unique<StatisticsWindow>(core_);
        FollowSettings(*statistics_);
    }
    statistics_->Open(this);
}

// Both functions hold this window as the parent of their boxes, so they must not be called after
// it is gone. The question's answer goes back to the caller, which decides what to delete.
DeletionDialogs TForm2::Dialogs() {
    return {[this](const std::string& question) {
                return Boxes().Confirm(this, QString::fromStdString(question));
            },
            [this](const std::string& message) {
                Boxes().Plain(this, QString::fromStdString(message));
            }};
}

void TForm2::SubItemReleased(MenuPanel item) {
    // The row has a path of its own, shared with the Delete key, which closes the menus itself.
    if (item == MenuPanel::DeleteRow) {
        DeleteSelectedRow();
        return;
    }
    CloseMenusForDeletion();
    RunHandler(this, [this, item] {
        // Whatever is neither the day nor the month counts as the year. Only the four submenu
        // items arrive here, and the row has returned above; a new item would need a case of its
        // own or it would delete a year.
        const Period period = item == MenuPanel::DeleteDay     ? Period::Day
                              : item == MenuPanel::DeleteMonth ? Period::Month
                                                               : Period::Year;
        core_.DeletePeriod(period, Dialogs());
    });
    // The view is filled again without asking whether the deletion was confirmed.
    ShowDayView();
}

void TForm2::CloseMenusForDeletion() {
    // The pressed submenu item is released first, then the menu level above it.
    menu_.ReleasePanel(MenuLevel::SubItem);
    menu_.ReleasePanel(MenuLevel::Menu);
    ShowMenuBar();
}

// The row the user sees highlighted, or none: the current cell alone, which stays after a click
// on the table's free area takes the highlight away, selects nothing.
int TForm2::SelectedRow() const {
    // selectedRows lists only rows selected across all columns. Several such rows give -1, just as
    // none does.
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.front().row() : -1;
}

// Every way to delete a row, the Delete key and the submenu's "Строку", closes the menus first.
void TForm2::DeleteSelectedRow() {
    CloseMenusForDeletion();
    // The row is looked up when the handler runs, and -1 is passed on as it is: telling that no
    // row is selected is left to core_.
    RunHandler(this, [this] { core_.DeleteRow(SelectedRow(), Dialogs()); });
    ShowDayView();
}

// The first help file there is; with none, the box names every place looked at.
void TForm2::OpenHelp() {
    RunHandler(this, [this] {
        // The order of helpFiles_ is the order of preference. A directory by the right name does
        // not count as a help file.
        const auto found = std::find_if(helpFiles_.begin(), helpFiles_.end(), [](const auto& path) {
            return QFileInfo(QString::fromStdString(path)).isFile();
        });
        if (found == helpFiles_.end()) {
            std::string places;
            for (const std::string& place : helpFiles_) {
                // The separator goes before every place but the first: "a" and "b" become "a, b".
                places += (places.empty() ? "" : ", ") + place;
            }
            throw std::runtime_error(kHelpNotFound + places);
        }
        Opener().OpenFile(*found, ShowState::Normal);
    });
}

// The date field and its parts are among the areas below, from the field's making on.
void TForm2::WatchDatePickerForMenus() {
    datePicker_->installEventFilter(this);
    datePicker_->setMouseTracking(true);
    // A press goes to the part under the pointer, such as the edit line, so a filter on the field
    // alone could miss it. Only parts that exist by now are found; the call belongs after the
    // field is complete.
    for (QWidget* part : datePicker_->findChildren<QWidget*>()) {
        part->installEventFilter(this);
    }
}

// The areas whose press closes the menus, and whose pointer moves take a highlight away.
void TForm2::WatchMenuClosers() {
    // Mouse events over cells and header sections go to the viewports, not to the table or the
    // header itself.
    QWidget* headerRow = table_->horizontalHeader()->viewport();
    for (QWidget* area : std::initializer_list<QWidget*>{menuBar_, datePanel_, table_->viewport(),
                                                         headerRow, totalsPanel_, dayTotalLabel_,
                                                         monthTotalLabel_, Client()}) {
        area->installEventFilter(this);
        area->setMouseTracking(true);
    }
    // Keys, unlike the mouse, go to the table itself, which is why it is watched besides its
    // viewport.
    table_->installEventFilter(this);
    qApp->installEventFilter(new HelpKey(this));
    connect(CloseButton(), &ButtonPanel::pressed, this, &TForm2::HideMenus);
    connect(minimiseButton_, &ButtonPanel::pressed, this, &TForm2::HideMenus);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                // Losing the focus closes the menus, except while the window manager is moving the
                // window.
                if (state != Qt::ApplicationActive && !MovedByWindowManager()) {
                    HideMenus();  // AppDeactivate
                }
            });
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    // The event is not swallowed in any branch: after the menus are dealt with it goes on to the
    // base class, and from there a press can still reach the control it was meant for.
    if (watched == table_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteSelectedRow();
    } else if (event->type() == QEvent::MouseButtonPress && watched != Client()) {
        HideMenus();
        if (watched == table_->viewport() &&
            !table_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid()) {
            table_->setCurrentIndex({});  // the free area: no row is left highlighted or current
        }
    } else if (event->type() == QEvent::MouseMove &&
               (watched == menuBar_ || watched == datePanel_ || watched == table_->viewport() ||
                watched == table_->horizontalHeader()->viewport() || watched == Client())) {
        // A move over a menu item does not come this way but through the panel's moved signal,
        // which sets the highlight.
        menu_.Unhighlight();
        ShowMenuBar();
    }
    return ChromeWindow::eventFilter(watched, event);
}

}  // namespace orvetto
