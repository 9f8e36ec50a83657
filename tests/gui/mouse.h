#pragma once

// The mouse on a set of axes as a user works it: each event goes to the widget that a real
// pointer reaches at that point.

#include <QApplication>
#include <QMouseEvent>
#include <QPointF>

#include "platform/axes.h"

namespace kav::test {

// A mouse event at `at`, in the axes' own coordinates.
inline void sendMouse(platform::Axes& axes, QEvent::Type type, QPointF at,
                      Qt::MouseButtons buttons) {
    QWidget* target = axes.childAt(at.toPoint());
    if (target == nullptr) {
        target = &axes;
    }
    const QPointF local = target->mapFrom(&axes, at);
    QMouseEvent event(type, local, axes.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A click of the left button where data coordinates (x, y) are drawn now.
inline void clickAt(platform::Axes& axes, double x, double y) {
    axes.redrawNow();
    const QPointF at = axes.pixelAt(x, y);
    sendMouse(axes, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(axes, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

}  // namespace kav::test
