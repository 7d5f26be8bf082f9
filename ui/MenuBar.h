// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

#include "ui/Bevel.h"

namespace orvetto {

// The panels of the main window's menu bar: the three titles, the drop-down's two items and
// the four items of the delete submenu.
enum class MenuPanel {
    FileTitle,
    EditTitle,
    HelpTitle,
    UpperItem,
    LowerItem,
    DeleteRow,
    DeleteDay,
    DeleteMonth,
    DeleteYear,
    Count
};
enum class MenuLevel { Menu, Item, SubItem };
enum class ActiveMenu { None, File, Edit, Help };

// What a release on a drop-down item asks the window to do, after the menus have closed.
enum class MenuAction {
    None,
    ShowSubmenu,
    OpenUpdatePage,
    HideWindow,
    OpenSettings,
    OpenHelp,
    OpenAbout
};

// The state of the panel menu bar and its transitions. The panels only show this state and
// forward the mouse; every look a panel has is decided here.
class MenuBar {
public:
    MenuBar();

    // A press with any button on a title opens its drop-down.
    void OpenMenu(MenuPanel title);
    // A press on a drop-down or submenu item.
    void PressItem(MenuPanel item);
    MenuAction ReleaseUpperItem();
    MenuAction ReleaseLowerItem();
    void HighlightPanel(MenuPanel panel);
    // The pointer over the bar's free area, the caption strip, the date panel or the table.
    void Unhighlight();
    void HideMenus();
    void ReleasePanel(MenuLevel level);

    Bevel BevelOf(MenuPanel panel) const { return bevels_[Index(panel)]; }
    bool DropDownShown() const { return dropDownShown_; }
    bool SubmenuShown() const { return submenuShown_; }
    // The drop-down's place in the window, under the open title.
    int DropDownLeft() const { return dropDownLeft_; }
    int DropDownTop() const { return dropDownTop_; }
    const std::string& UpperText() const { return upperText_; }
    const std::string& LowerText() const { return lowerText_; }
    ActiveMenu Active() const { return active_; }
    MenuPanel CurrentMenu() const { return currentMenu_; }
    MenuPanel CurrentItem() const { return currentItem_; }
    MenuPanel CurrentSubItem() const { return currentSubItem_; }
    MenuPanel HoveredPanel() const { return hoveredPanel_; }

    static constexpr int kSubmenuLeft = 136;
    static constexpr int kSubmenuTop = 35;

private:
    static std::size_t Index(MenuPanel panel) { return static_cast<std::size_t>(panel); }
    static MenuLevel LevelOf(MenuPanel panel);
    MenuPanel& Current(MenuLevel level);
    void SetBevel(MenuPanel panel, Bevel bevel) { bevels_[Index(panel)] = bevel; }
    void OpenDropDown(MenuPanel title);
    void PressPanel(MenuPanel panel, MenuLevel level);
    void CloseAll();

    std::array<Bevel, static_cast<std::size_t>(MenuPanel::Count)> bevels_{};
    MenuPanel currentMenu_ = MenuPanel::FileTitle;
    MenuPanel currentItem_ = MenuPanel::UpperItem;
    MenuPanel currentSubItem_ = MenuPanel::DeleteMonth;
    MenuPanel hoveredPanel_ = MenuPanel::FileTitle;
    ActiveMenu active_ = ActiveMenu::None;
    bool dropDownShown_ = false;
    bool submenuShown_ = false;
    int dropDownLeft_ = 0;
    int dropDownTop_ = 0;
    std::string upperText_;
    std::string lowerText_;
};

}  // namespace orvetto
