/*
 * Builds a small warning window from two text labels and an OK button, shows it in front and
 * returns it without waiting for an answer. Clicks and key presses both end in the button's
 * clicked signal, which closes the window.
 */
#include "windows/warning_window.h"

#include <QLabel>
#include <QPushButton>

#include "platform/layout_file.h"
#include "platform/shortcuts.h"

namespace kav {

using platform::Rect;
using platform::Units;

namespace {

// The label is created without a parent, so the caller has to place it in a window. `align`
// supplies only the horizontal part; the text starts at the top and wraps within the label's
// width.
QLabel* warningText(const QString& text, const char* tag, QFont font, Qt::Alignment align) {
    auto* label = new QLabel(text);
    label->setObjectName(tag);
    label->setFont(font);
    label->setAlignment(align | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// Both layout values are read before the window is created, so a read that throws leaves no
// half-built window behind.
platform::Figure* warningct(const std::filesystem::path& folder) {
    const platform::LayoutFile layout(folder, "warningCT");
    const platform::Colormap colormap = layout.colours("mat0");
    const double okFontSize = layout.number("mat1");

    platform::Figure* window =
        platform::Figures::createUnnumbered("Varnell Racing", platform::panelColour);
    window->setColormap(colormap);
    window->setScreenPosition({135, 361, 329, 144}, Units::Pixels);

    auto* ok = new QPushButton("OK");
    ok->setObjectName("Pushbutton1");
    QFont okFont("Arial");
    okFont.setPointSizeF(okFontSize);
    okFont.setBold(true);
    ok->setFont(okFont);
    QObject::connect(ok, &QPushButton::clicked, window, &QWidget::close);
    window->place(ok, {101.25, 18, 53.25, 15.75}, Units::Points);
    // The window's only answer is OK: Enter and Escape give it as well, wherever the focus is.
    ok->setDefault(true);
    ok->setFocus();
    QList<QKeySequence> keys = platform::shortcutKeys("Return");
    keys.append(QKeySequence(Qt::Key_Escape));
    // Going through click() keeps one closing path: whatever is connected to the button also runs
    // for the keys.
    platform::addWindowShortcut(*window, keys, [ok] { ok->click(); });

    QFont headingFont("Arial");
    headingFont.setPointSizeF(152.0 / 17.0);
    headingFont.setWeight(QFont::DemiBold);
    QLabel* heading = warningText("WARNING !!", "StaticText1", headingFont, Qt::AlignHCenter);
    // QLabel draws its text in the WindowText colour; 0.50196 is 128/255, a half-intensity red.
    QPalette darkRed = heading->palette();
    darkRed.setColor(QPalette::WindowText, QColor::fromRgbF(0.501960784313725f, 0, 0));
    heading->setPalette(darkRed);
    window->place(heading, {74.25, 75.75, 103.5, 14.25}, Units::Points);

    QFont messageFont("Arial");
    messageFont.setPointSizeF(8);
    window->place(warningText("You have reached the maximum number of overlays. Press CLEAR to "
                              "start over.",
                              "StaticText2", messageFont, Qt::AlignLeft),
                  {27, 37.5, 199.5, 34.5}, Units::Points);

    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace kav
