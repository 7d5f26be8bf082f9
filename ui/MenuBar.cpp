// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MenuBar.h"

namespace orvetto {
namespace {

// Turns presses, releases and hovering on the menu panels into bevels, drop-down state, item texts
// and an action for the caller. Opening a title records its menu in active_, and the later release
// of an item reads active_ to choose the action. One current panel is remembered for each level,
// so that a new press can flatten the one before it.
struct TitleSpec {
    int left;
    ActiveMenu menu;
    const char* upper;
    const char* lower;
};

constexpr int kTitleTop = 1;
constexpr int kDropDownBelowTitle = 33;

TitleSpec SpecOf(MenuPanel title) {
    switch (title) {
        case MenuPanel::EditTitle:
            return {45, ActiveMenu::Edit, "  Удалить     >>", "  Настройка     "};
        case MenuPanel::HelpTitle:
            return {97, ActiveMenu::Help, "  Помощь         ", "  О программе  "};
        default:
            return {4, ActiveMenu::File, "  Обновление и дополнение  ",
                    "  Выход                                "};
    }
}

}  // namespace

MenuBar::MenuBar() = default;

MenuLevel MenuBar::LevelOf(MenuPanel panel) {
    switch (panel) {
        case MenuPanel::FileTitle:
        case MenuPanel::EditTitle:
        case MenuPanel::HelpTitle:
            return MenuLevel::Menu;
        case MenuPanel::UpperItem:
        case MenuPanel::LowerItem:
            return MenuLevel::Item;
        default:
            return MenuLevel::SubItem;
    }
}

// Returns a reference, so that PressPanel can store the new panel through it.
MenuPanel& MenuBar::Current(MenuLevel level) {
    switch (level) {
        case MenuLevel::Menu:
            return currentMenu_;
        case MenuLevel::Item:
            return currentItem_;
        default:
            return currentSubItem_;
    }
}

// Compares panels to tell the levels apart. Menu hides the drop-down and the submenu; Item hides
// the submenu and leaves the drop-down as it was; SubItem first clears dropDownShown_, then sets
// it again, and leaves the submenu alone. The upper item is flattened at any level.
void MenuBar::ReleasePanel(MenuLevel level) {
    MenuPanel panel = Current(level);
    if (panel != currentItem_) {
        dropDownShown_ = false;
    }
    if (panel == currentSubItem_) {
        dropDownShown_ = true;
    }
    if (panel != currentSubItem_) {
        submenuShown_ = false;
    }
    SetBevel(panel, Bevel::Flat);
    SetBevel(MenuPanel::UpperItem, Bevel::Flat);
}

void MenuBar::OpenDropDown(MenuPanel title) {
    currentMenu_ = title;
    SetBevel(title, Bevel::Lowered);
    dropDownLeft_ = SpecOf(title).left;
    dropDownTop_ = kTitleTop + kDropDownBelowTitle;
    dropDownShown_ = true;
}

void MenuBar::PressPanel(MenuPanel panel, MenuLevel level) {
    Current(level) = panel;
    SetBevel(panel, Bevel::Lowered);
}

void MenuBar::OpenMenu(MenuPanel title) {
    // The release comes first, while currentMenu_ still names the old title; after OpenDropDown it
    // would flatten the new title and hide its drop-down.
    ReleasePanel(MenuLevel::Menu);
    OpenDropDown(title);
    TitleSpec spec = SpecOf(title);
    upperText_ = spec.upper;
    lowerText_ = spec.lower;
    active_ = spec.menu;
}

void MenuBar::PressItem(MenuPanel item) {
    MenuLevel level = LevelOf(item);
    ReleasePanel(level);
    PressPanel(item, level);
}

void MenuBar::CloseAll() {
    ReleasePanel(MenuLevel::Item);
    ReleasePanel(MenuLevel::Menu);
}

MenuAction MenuBar::ReleaseUpperItem() {
    if (active_ == ActiveMenu::Edit) {
        submenuShown_ = true;
        return MenuAction::ShowSubmenu;
    }
    // CloseAll leaves active_ alone, so it can still choose the action below.
    CloseAll();
    return active_ == ActiveMenu::File ? MenuAction::OpenUpdatePage : MenuAction::OpenHelp;
}

MenuAction MenuBar::ReleaseLowerItem() {
    CloseAll();
    switch (active_) {
        case ActiveMenu::File:
            return MenuAction::HideWindow;
        case ActiveMenu::Edit:
            return MenuAction::OpenSettings;
        default:
            return MenuAction::OpenAbout;
    }
}

void MenuBar::HighlightPanel(MenuPanel panel) {
    // A lowered panel keeps its pressed look while the pointer moves over it or away.
    if (BevelOf(hoveredPanel_) != Bevel::Lowered && hoveredPanel_ != panel) {
        SetBevel(hoveredPanel_, Bevel::Flat);
    }
    hoveredPanel_ = panel;
    if (BevelOf(panel) != Bevel::Lowered) {
        SetBevel(panel, Bevel::Raised);
    }
}

void MenuBar::Unhighlight() {
    if (BevelOf(hoveredPanel_) != Bevel::Lowered) {
        SetBevel(hoveredPanel_, Bevel::Flat);
    }
}

void MenuBar::HideMenus() {
    ReleasePanel(MenuLevel::Menu);
    dropDownShown_ = false;
    submenuShown_ = false;
}

}  // namespace orvetto
