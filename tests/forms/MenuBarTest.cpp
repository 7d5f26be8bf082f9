#include <gtest/gtest.h>

#include <functional>

#include "ui/MenuBar.h"

namespace orvetto {
namespace {

using P = MenuPanel;

struct Shown {
    bool dropDown;
    bool submenu;
};

void ExpectShown(const MenuBar& bar, Shown shown) {
    EXPECT_EQ(bar.DropDownShown(), shown.dropDown);
    EXPECT_EQ(bar.SubmenuShown(), shown.submenu);
}

void ExpectClosedAndFlat(const MenuBar& bar) {
    ExpectShown(bar, {false, false});
    for (P panel : {P::MFile, P::MEdit, P::MInform, P::N2, P::N3, P::N6, P::N7, P::N5, P::N8}) {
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
    const Case cases[] = {
        {P::MFile, 4, "  Обновление и дополнение  ", "  Выход                                ",
         ActiveMenu::File},
        {P::MEdit, 45, "  Удалить     >>", "  Настройка     ", ActiveMenu::Edit},
        {P::MInform, 97, "  Помощь         ", "  О программе  ", ActiveMenu::Help},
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
    bar.OpenMenu(P::MEdit);
    bar.OpenMenu(P::MEdit);
    ExpectShown(bar, {true, false});
    EXPECT_EQ(bar.BevelOf(P::MEdit), Bevel::Lowered);
}

TEST(MenuBar, MovingOntoAnotherTitleOnlyHighlightsIt) {
    MenuBar bar;
    bar.OpenMenu(P::MFile);
    bar.HighlightPanel(P::MFile);
    bar.HighlightPanel(P::MEdit);
    EXPECT_EQ(bar.BevelOf(P::MEdit), Bevel::Raised);
    EXPECT_EQ(bar.BevelOf(P::MFile), Bevel::Lowered);
    EXPECT_EQ(bar.DropDownLeft(), 4);
    EXPECT_EQ(bar.Active(), ActiveMenu::File);

    bar.OpenMenu(P::MEdit);
    EXPECT_EQ(bar.BevelOf(P::MFile), Bevel::Flat);
    EXPECT_EQ(bar.DropDownLeft(), 45);
}

TEST(MenuBar, SubmenuHidesOnAPressOfAnItemAndComesBackOnTheUpperRelease) {
    MenuBar bar;
    bar.OpenMenu(P::MEdit);
    bar.PressItem(P::N2);
    EXPECT_EQ(bar.ReleaseUpperItem(), MenuAction::ShowSubmenu);
    ExpectShown(bar, {true, true});
    EXPECT_EQ(bar.BevelOf(P::N2), Bevel::Lowered);
    EXPECT_EQ(bar.BevelOf(P::MEdit), Bevel::Lowered);

    bar.PressItem(P::N2);
    ExpectShown(bar, {true, false});
    EXPECT_EQ(bar.ReleaseUpperItem(), MenuAction::ShowSubmenu);
    ExpectShown(bar, {true, true});

    bar.PressItem(P::N3);
    ExpectShown(bar, {true, false});
    EXPECT_EQ(bar.ReleaseLowerItem(), MenuAction::OpenSettings);
    ExpectClosedAndFlat(bar);
}

TEST(MenuBar, SubItemPressFlattensTheUpperItemAndTheDeletionClosesEverything) {
    MenuBar bar;
    bar.OpenMenu(P::MEdit);
    bar.PressItem(P::N2);
    bar.ReleaseUpperItem();
    bar.PressItem(P::N7);
    ExpectShown(bar, {true, true});
    EXPECT_EQ(bar.BevelOf(P::N2), Bevel::Flat);
    EXPECT_EQ(bar.BevelOf(P::N7), Bevel::Lowered);
    EXPECT_EQ(bar.CurrentSubItem(), P::N7);

    bar.PressItem(P::N8);
    EXPECT_EQ(bar.BevelOf(P::N7), Bevel::Flat);
    EXPECT_EQ(bar.BevelOf(P::N8), Bevel::Lowered);

    bar.ReleasePanel(MenuLevel::SubItem);  // what every deletion does first
    bar.ReleasePanel(MenuLevel::Menu);
    ExpectClosedAndFlat(bar);
    EXPECT_EQ(bar.BevelOf(P::MEdit), Bevel::Flat);
}

TEST(MenuBar, ItemsReleaseIntoTheirActionsWithTheMenusClosed) {
    struct Case {
        P title;
        bool upper;
        MenuAction action;
    };
    const Case cases[] = {
        {P::MFile, true, MenuAction::OpenUpdatePage}, {P::MFile, false, MenuAction::HideWindow},
        {P::MEdit, false, MenuAction::OpenSettings},  {P::MInform, true, MenuAction::OpenHelp},
        {P::MInform, false, MenuAction::OpenAbout},
    };
    for (const Case& c : cases) {
        MenuBar bar;
        bar.OpenMenu(c.title);
        bar.PressItem(c.upper ? P::N2 : P::N3);
        EXPECT_EQ(c.upper ? bar.ReleaseUpperItem() : bar.ReleaseLowerItem(), c.action);
        ExpectClosedAndFlat(bar);
        EXPECT_EQ(bar.BevelOf(c.title), Bevel::Flat);
    }
}

TEST(MenuBar, HideMenusLeavesAHighlightedPanelRaisedUntilThePointerMoves) {
    MenuBar bar;
    bar.OpenMenu(P::MFile);
    bar.HighlightPanel(P::MInform);
    bar.HideMenus();
    ExpectClosedAndFlat(bar);
    EXPECT_EQ(bar.BevelOf(P::MInform), Bevel::Raised);
    bar.Unhighlight();
    EXPECT_EQ(bar.BevelOf(P::MInform), Bevel::Flat);
}

TEST(MenuBar, HighlightNeverTouchesALoweredPanel) {
    MenuBar bar;
    bar.OpenMenu(P::MFile);
    bar.HighlightPanel(P::MFile);
    EXPECT_EQ(bar.BevelOf(P::MFile), Bevel::Lowered);
    bar.Unhighlight();
    EXPECT_EQ(bar.BevelOf(P::MFile), Bevel::Lowered);
    EXPECT_EQ(bar.HoveredPanel(), P::MFile);
}

TEST(MenuBar, StartsClosedWithTheReferencesOfACreatedWindow) {
    MenuBar bar;
    ExpectClosedAndFlat(bar);
    EXPECT_EQ(bar.CurrentMenu(), P::MFile);
    EXPECT_EQ(bar.CurrentItem(), P::N2);
    EXPECT_EQ(bar.CurrentSubItem(), P::N5);
    EXPECT_EQ(bar.HoveredPanel(), P::MFile);
    EXPECT_EQ(bar.Active(), ActiveMenu::None);
}

}  // namespace
}  // namespace orvetto
