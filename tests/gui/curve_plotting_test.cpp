// The legend panel of the comparison window: at the window's own size both label lines of
// all 14 curves are drawn whole, the rebound set-up and the piston included (they used to be
// cut at the window's right edge: "Reb: R3-S2 LS...", "Pisto...").

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>

#include "program.h"

namespace kav::test {
namespace {

// The columns of `picture` that hold text: pixels much darker than the panel behind them.
int rightmostDarkColumn(const QImage& picture) {
    int rightmost = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = picture.width() - 1; x > rightmost; --x) {
            if (qGray(picture.pixel(x, y)) < 80) {
                rightmost = x;
                break;
            }
        }
    }
    return rightmost;
}

TEST(Legend, BothLabelLinesOfAllFourteenCurvesEndInsideTheWindow) {
    Program p;
    platform::Figure& window = p.window(2);
    // The window at its own size, as on a screen with room for it (the offscreen screen is
    // smaller).
    window.resize(window.ownSize());
    // The longest labels: the last valve and spring items, two-digit adjuster positions and
    // entries typed with decimals.
    for (const char* popup :
         {"CompressionValve", "ReboundValve", "CompressionSpring", "ReboundSpring"}) {
        p.controls.setPosition(popup, p.controls.itemCount(popup));
    }
    p.controls.setText("motionratio", "1.125");
    p.controls.setText("piston", "36.5");
    p.controls.setText("internalshaft", "12.5");
    p.controls.setText("externalshaft", "12.5");
    for (int i = 0; i < 14; ++i) {
        p.press("view");
    }
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    ASSERT_EQ(p.state.IDhandle->texts().size(), 28u);

    platform::Axes& legend = *p.state.IDhandle;
    legend.redrawNow();
    const QImage picture = legend.grab().toImage();
    const int right = rightmostDarkColumn(picture);
    ASSERT_GT(right, picture.width() / 2) << "no legend text was drawn";
    // The panel ends inside the window; a text cut by its edge leaves ink in its last columns.
    EXPECT_LT(right, picture.width() - 3);
    EXPECT_LE(legend.geometry().right(), window.width());
}

}  // namespace
}  // namespace kav::test
