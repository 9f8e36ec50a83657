// Where the windows open: the places the engineer left them in when the program ended by EXIT
// come back at the next start on the same screens, a place that no longer lies inside the
// screen gives way to the rules, and "Reset Window Layout" forgets them all.

#include <gtest/gtest.h>

#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "mouse.h"
#include "program.h"
#include "windows/force_table_window.h"

namespace kav::test {
namespace {

// The program's settings in a folder of their own for one test.
class FreshSettings {
public:
    FreshSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
    }

private:
    QTemporaryDir folder_;
};

// The offscreen screen is 800 x 600: every place here lies inside it.
const QRect moved2{300, 120, 420, 300};
const QRect moved4{40, 200, 500, 350};
const QRect movedTable{90, 60, 600, 400};

// Runs the entry of window 3's context menu, opened by a right click in its force plot.
void chooseResetWindowLayout(Program& p) {
    platform::Axes& axes = *p.window(3).axes("plotwindow_lht");
    axes.redrawNow();
    rightClick(axes, axes.pixelAt(5, 0));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
        if (action->text() == "Reset Window Layout") {
            action->trigger();
        }
    }
    menu->close();
}

struct RuledPlaces {
    QRect window2;
    QRect window3;
    QRect window4;
};

RuledPlaces ruledPlaces() {
    Program p;
    return {p.window(2).geometry(), p.window(3).geometry(), p.window(4).geometry()};
}

// The windows moved as the engineer would, the force table closed, then EXIT.
void moveAndExit() {
    Program p;
    p.window(2).setGeometry(moved2);
    p.window(4).setGeometry(moved4);
    platform::Figure& table = p.open("forcetable", forceTableTitle);
    table.setGeometry(movedTable);
    table.close();
    p.press("exit");
}

TEST(WindowLayout, PlacesLeftAtExitComeBackAtTheNextStart) {
    FreshSettings settings;
    const RuledPlaces ruled = ruledPlaces();
    ASSERT_NE(ruled.window2, moved2);
    moveAndExit();
    Program again;
    EXPECT_EQ(again.window(2).geometry(), moved2);
    EXPECT_EQ(again.window(4).geometry(), moved4);
    EXPECT_EQ(again.window(3).geometry(), ruled.window3);
    EXPECT_EQ(again.open("forcetable", forceTableTitle).geometry(), movedTable);
}

TEST(WindowLayout, AProgramThatEndsWithoutExitRemembersNothing) {
    FreshSettings settings;
    const RuledPlaces ruled = ruledPlaces();
    {
        Program p;
        p.window(2).setGeometry(moved2);
    }
    Program again;
    EXPECT_EQ(again.window(2).geometry(), ruled.window2);
}

TEST(WindowLayout, APlaceOutsideTheScreenGivesWayToTheRules) {
    FreshSettings settings;
    const RuledPlaces ruled = ruledPlaces();
    {
        Program p;
        p.window(2).setGeometry(moved2);
        p.press("exit");
    }
    {
        // The same screens, but window 2 was left where this screen ends.
        QSettings stored("kavplm", "kavplm");
        for (const QString& group : stored.childGroups()) {
            stored.beginGroup(group);
            for (const QString& setUp : stored.childGroups()) {
                stored.setValue(setUp + "/2", QRect(700, 500, 420, 300));
            }
            stored.endGroup();
        }
    }
    Program again;
    EXPECT_EQ(again.window(2).geometry(), ruled.window2);
}

TEST(WindowLayout, ResetWindowLayoutPutsEveryWindowWhereTheRulesPlaceIt) {
    FreshSettings settings;
    const RuledPlaces ruled = ruledPlaces();
    moveAndExit();
    {
        Program p;
        ASSERT_EQ(p.window(2).geometry(), moved2);
        chooseResetWindowLayout(p);
        EXPECT_EQ(p.window(2).geometry(), ruled.window2);
        EXPECT_EQ(p.window(4).geometry(), ruled.window4);
        EXPECT_NE(p.open("forcetable", forceTableTitle).geometry(), movedTable);
    }
    // Forgotten for later runs too.
    Program again;
    EXPECT_EQ(again.window(2).geometry(), ruled.window2);
}

}  // namespace
}  // namespace kav::test
