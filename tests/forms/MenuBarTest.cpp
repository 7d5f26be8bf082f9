// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>

#include "ui/MenuBar.h"

namespace orvetto {
namespace {

using P = MenuPanel;

// Drives a bare MenuBar, with no window around it, and reads back its bevels, visibility flags,
// position and texts. The usual path is OpenMenu on a title, PressItem on an item, then the
// release that matches it, whose return value names the action to run. HighlightPanel and
// Unhighlight play the moving pointer, which must not disturb what is pressed. Each test, or each
// row of a table of cases, builds its own MenuBar, so no state carries over.
struct Shown {
    bool dropDown;
    bool submenu;
};

void ExpectShown(const MenuBar& bar, Shown shown) {
    EXPECT_EQ(bar.DropDownShown(), shown.dropDown);
    EXPECT_EQ(bar.SubmenuShown(), shown.submenu);
}

// Asks only that no panel is Lowered, not that each one is Flat, so a panel still Raised under the
// pointer passes. The HideMenus test relies on that.
void ExpectClosedAndFlat(const MenuBar& bar) {
    ExpectShown(bar, {false, false});
    for (P panel : {P::FileTitle, P::EditTitle, P::HelpTitle, P::UpperItem, P::LowerItem,
                    P::DeleteRow, P::DeleteDay, P::DeleteMonth, P::DeleteYear}) {
        EXPECT_NE(bar.BevelOf(panel), Bevel::Lowered) << static_cast<int>(panel);
    }
}

TEST(MenuBar, EachTitleOpensItsDropDownUnderIt) {
    struct Case {
        P title;
        int left;
        const char* upper;
        const char* lower;
        ActiveMenu menu;
    };
    // The texts are compared whole, so the padding blanks count. Only the left edge moves with the
    // title, 4, 45 or 97, while the top stays at 34.
    const Case cases[] = {
        {P::FileTitle, 4, "  Обновление и дополнение  ", "  Выход                                ",
         ActiveMenu::File},
        {P::EditTitle, 45, "  Удалить     >>", "  Настройка     ", ActiveMenu::Edit},
        {P::HelpTitle, 97, "  Помощь         ", "  О программе  ", ActiveMenu::Help},
    };
    for (const Case& c : cases) {
        MenuBar bar;
        bar.OpenMenu(c.title);
        ExpectShown(bar, {true, false});
        EXPECT_EQ(bar.BevelOf(c.title), Bevel::Lowered);
        EXPECT_EQ(bar.DropDownLeft(), c.left);
        EXPECT_EQ(bar.DropDownTop(), 34);
        EXPECT_EQ(bar.UpperText(), c.upper);
        EXPECT_EQ(bar.LowerText(), c.lower);
        EXPECT_EQ(bar.Active(), c.menu);
    }
}

TEST(MenuBar, ReopeningTheOpenMenuKeepsItOpen) {
    MenuBar bar;
    bar.OpenMenu(P::EditTitle);
    // A second press of the same title must not work as a toggle.
    bar.OpenMenu(P::EditTitle);
    ExpectShown(bar, {true, false});
    EXPECT_EQ(bar.BevelOf(P::EditTitle), Bevel::Lowered);
}

TEST(MenuBar, MovingOntoAnotherTitleOnlyHighlightsIt) {
    MenuBar bar;
    bar.OpenMenu(P::FileTitle);
    bar.HighlightPanel(P::FileTitle);
    bar.HighlightPanel(P::EditTitle);
    // Hovering raises the second title but switches nothing: the drop-down stays at 4 under the
    // first one, which remains Lowered until OpenMenu moves the state over.
    EXPECT_EQ(bar.BevelOf(P::EditTitle), Bevel::Raised);
    EXPECT_EQ(bar.BevelOf(P::FileTitle), Bevel::Lowered);
    EXPECT_EQ(bar.DropDownLeft(), 4);
    EXPECT_EQ(bar.Active(), ActiveMenu::File);

    bar.OpenMenu(P::EditTitle);
    EXPECT_EQ(bar.BevelOf(P::FileTitle), Bevel::Flat);
    EXPECT_EQ(bar.DropDownLeft(), 45);
}

TEST(MenuBar, SubmenuHidesOnAPressOfAnItemAndComesBackOnTheUpperRelease) {
    MenuBar bar;
    bar.OpenMenu(P::EditTitle);
    bar.PressItem(P::UpperItem);
    EXPECT_EQ(bar.ReleaseUpperItem(), MenuAction::ShowSubmenu);
    ExpectShown(bar, {true, true});
    EXPECT_EQ(bar.BevelOf(P::UpperItem), Bevel::Lowered);
    EXPECT_EQ(bar.BevelOf(P::EditTitle), Bevel::Lowered);

    // With the submenu open, the press alone hides it and the release shows it again. A press of
    // the lower item hides it too, but that release closes everything.
    bar.PressItem(P::UpperItem);
    ExpectShown(bar, {true, false});
    EXPECT_EQ(bar.ReleaseUpperItem(), MenuAction::ShowSubmenu);
    ExpectShown(bar, {true, true});

    bar.PressItem(P::LowerItem);
    ExpectShown(bar, {true, false});
    EXPECT_EQ(bar.ReleaseLowerItem(), MenuAction::OpenSettings);
    ExpectClosedAndFlat(bar);
}

TEST(MenuBar, SubItemPressFlattensTheUpperItemAndTheDeletionClosesEverything) {
    MenuBar bar;
    bar.OpenMenu(P::EditTitle);
    bar.PressItem(P::UpperItem);
    bar.ReleaseUpperItem();
    // The submenu must survive a press inside itself. The Lowered bevel moves from the upper item
    // to the sub-item, and then from one sub-item to the next.
    bar.PressItem(P::DeleteDay);
    ExpectShown(bar, {true, true});
    EXPECT_EQ(bar.BevelOf(P::UpperItem), Bevel::Flat);
    EXPECT_EQ(bar.BevelOf(P::DeleteDay), Bevel::Lowered);
    EXPECT_EQ(bar.CurrentSubItem(), P::DeleteDay);

    bar.PressItem(P::DeleteYear);
    EXPECT_EQ(bar.BevelOf(P::DeleteDay), Bevel::Flat);
    EXPECT_EQ(bar.BevelOf(P::DeleteYear), Bevel::Lowered);

    bar.ReleasePanel(MenuLevel::SubItem);  // what every deletion does first
    bar.ReleasePanel(MenuLevel::Menu);
    ExpectClosedAndFlat(bar);
    EXPECT_EQ(bar.BevelOf(P::EditTitle), Bevel::Flat);
}

TEST(MenuBar, ItemsReleaseIntoTheirActionsWithTheMenusClosed) {
    struct Case {
        P title;
        bool upper;
        MenuAction action;
    };
    // The upper item of the edit menu is left out because its release opens the submenu instead of
    // closing the menus.
    const Case cases[] = {
        {P::FileTitle, true, MenuAction::OpenUpdatePage},
        {P::FileTitle, false, MenuAction::HideWindow},
        {P::EditTitle, false, MenuAction::OpenSettings},
        {P::HelpTitle, true, MenuAction::OpenHelp},
        {P::HelpTitle, false, MenuAction::OpenAbout},
    };
    for (const Case& c : cases) {
        MenuBar bar;
        bar.OpenMenu(c.title);
        bar.PressItem(c.upper ? P::UpperItem : P::LowerItem);
        EXPECT_EQ(c.upper ? bar.ReleaseUpperItem() : bar.ReleaseLowerItem(), c.action);
        ExpectClosedAndFlat(bar);
        EXPECT_EQ(bar.BevelOf(c.title), Bevel::Flat);
    }
}

TEST(MenuBar, HideMenusLeavesAHighlightedPanelRaisedUntilThePointerMoves) {
    MenuBar bar;
    bar.OpenMenu(P::FileTitle);
    bar.HighlightPanel(P::HelpTitle);
    // Closing resets what was pressed, not what is hovered, so the raised title needs its own
    // Unhighlight.
    bar.HideMenus();
    ExpectClosedAndFlat(bar);
    EXPECT_EQ(bar.BevelOf(P::HelpTitle), Bevel::Raised);
    bar.Unhighlight();
    EXPECT_EQ(bar.BevelOf(P::HelpTitle), Bevel::Flat);
}

TEST(MenuBar, HighlightNeverTouchesALoweredPanel) {
    MenuBar bar;
    bar.OpenMenu(P::FileTitle);
    bar.HighlightPanel(P::FileTitle);
    EXPECT_EQ(bar.BevelOf(P::FileTitle), Bevel::Lowered);
    bar.Unhighlight();
    EXPECT_EQ(bar.BevelOf(P::FileTitle), Bevel::Lowered);
    EXPECT_EQ(bar.HoveredPanel(), P::FileTitle);
}

TEST(MenuBar, StartsClosedWithTheReferencesOfACreatedWindow) {
    MenuBar bar;
    ExpectClosedAndFlat(bar);
    // The current panels name real panels even before anything is opened, so Active, not
    // CurrentMenu, tells whether a menu is open.
    EXPECT_EQ(bar.CurrentMenu(), P::FileTitle);
    EXPECT_EQ(bar.CurrentItem(), P::UpperItem);
    EXPECT_EQ(bar.CurrentSubItem(), P::DeleteMonth);
    EXPECT_EQ(bar.HoveredPanel(), P::FileTitle);
    EXPECT_EQ(bar.Active(), ActiveMenu::None);
}

}  // namespace
}  // namespace orvetto
