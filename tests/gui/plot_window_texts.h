#pragma once

// What the engineer reads in the plot windows, checked by where each text is drawn: every
// legend line whole (inside its panel and its window, not shortened, perhaps broken onto
// lines under itself between its settings) and apart from the
// others; every title, axis label and tick label inside its window and off the box of any
// axes; "Compression" and "Rebound" whole inside the box they label. The window tests run
// them on screens of a laptop and a desktop at their display scales.

#include <gtest/gtest.h>

#include <QLabel>
#include <QRectF>
#include <QStringList>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/axes.h"
#include "platform/figure.h"

namespace kav::test {

// Rectangles that share less than this, in pixels, across or down, only touch: rounding.
inline constexpr double touching = 0.5;

inline bool overlap(const QRectF& a, const QRectF& b) {
    const QRectF both = a.intersected(b);
    return both.width() > touching && both.height() > touching;
}

inline bool inside(const QRectF& outer, const QRectF& inner) {
    return inner.left() >= outer.left() - touching && inner.top() >= outer.top() - touching &&
           inner.right() <= outer.right() + touching && inner.bottom() <= outer.bottom() + touching;
}

inline std::string describe(const QRectF& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

// A rectangle of `widget` in the window's client area.
inline QRectF inWindow(const QWidget& widget, const platform::Figure& window, const QRectF& r) {
    return r.translated(widget.mapTo(&window, QPoint(0, 0)));
}

// Draws every set of axes of the window now, at the size the window has.
inline void drawNow(platform::Figure& window) {
    for (platform::Axes* axes : window.allAxes()) {
        axes->redrawNow();
    }
}

// True when `shown` is `text` whole: the same, or broken onto lines under one another where
// `text` has spaces (each break takes the place of the spaces there, never of a letter).
inline bool shownWhole(const QString& shown, const QString& text) {
    const QStringList lines = shown.split('\n');
    qsizetype at = 0;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        if (!QStringView(text).mid(at).startsWith(lines[k])) {
            return false;
        }
        at += lines[k].size();
        if (k + 1 < lines.size()) {
            const qsizetype before = at;
            while (at < text.size() && text[at].isSpace()) {
                ++at;
            }
            if (at == before) {
                return false;
            }
        }
    }
    return at == text.size();
}

// Every text of the legend shown whole (on one line or broken between its settings), inside
// the panel and the window, and apart from the others.
inline void expectLegendWholeAndApart(platform::Figure& window, const platform::Axes& legend) {
    SCOPED_TRACE(window.windowTitle().toStdString() + " " + legend.objectName().toStdString());
    const QRectF client(QPointF(0, 0), QSizeF(window.size()));
    const QRectF panel(QPointF(0, 0), QSizeF(legend.size()));
    const std::vector<platform::Axes::Text> texts = legend.texts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const platform::Axes::Text& t = texts[i];
        SCOPED_TRACE(t.text.toStdString());
        EXPECT_TRUE(shownWhole(t.shown, t.text)) << t.shown.toStdString();
        EXPECT_TRUE(inside(panel, t.box)) << describe(t.box) << " in " << describe(panel);
        EXPECT_TRUE(inside(client, inWindow(legend, window, t.box)))
            << describe(inWindow(legend, window, t.box)) << " in " << describe(client);
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            EXPECT_FALSE(overlap(t.box, texts[j].box))
                << describe(t.box) << " and " << texts[j].text.toStdString() << " at "
                << describe(texts[j].box);
        }
    }
}

// The title, labels and tick labels of every visible axes of the window inside the window and
// its axes and off every box; each label placed inside a box ("Compression", "Rebound") whole and
// inside it.
inline void expectDecorationsWhole(platform::Figure& window) {
    SCOPED_TRACE(window.windowTitle().toStdString());
    const QRectF client(QPointF(0, 0), QSizeF(window.size()));
    std::vector<QRectF> boxes;
    for (const platform::Axes* axes : window.allAxes()) {
        if (axes->axesVisible()) {
            boxes.push_back(inWindow(*axes, window, QRectF(axes->boxRect())));
        }
    }
    for (const platform::Axes* axes : window.allAxes()) {
        SCOPED_TRACE(axes->objectName().toStdString());
        // The axes draw their texts in their own widget: whatever lies past it is cut off.
        const QRectF own = inWindow(*axes, window, QRectF(QPointF(0, 0), QSizeF(axes->size())));
        for (const QRectF& text : axes->decorationBoxes()) {
            const QRectF at = inWindow(*axes, window, text);
            EXPECT_TRUE(inside(client, at)) << describe(at) << " in " << describe(client);
            EXPECT_TRUE(inside(own, at)) << describe(at) << " in its axes at " << describe(own);
            for (const QRectF& box : boxes) {
                EXPECT_FALSE(overlap(at, box)) << describe(at) << " on the box " << describe(box);
            }
        }
    }
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        SCOPED_TRACE(label->text().toStdString());
        const QRectF at = inWindow(*label, window, QRectF(label->rect()));
        const QSize text = label->fontMetrics().size(0, label->text());
        EXPECT_GE(label->width(), text.width());
        EXPECT_GE(label->height(), text.height());
        bool inABox = false;
        for (const QRectF& box : boxes) {
            inABox = inABox || inside(box, at);
        }
        EXPECT_TRUE(inABox) << describe(at);
    }
}

}  // namespace kav::test
