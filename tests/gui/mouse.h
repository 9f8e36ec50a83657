#pragma once

// The mouse on a set of axes as a user works it: each event goes to the widget that a real
// pointer reaches at that point.

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPointF>

#include "platform/axes.h"

namespace kav::test {

// The widget that a real pointer reaches at `at`, in the axes' own coordinates.
inline QWidget* widgetAt(platform::Axes& axes, QPointF at) {
    QWidget* target = axes.childAt(at.toPoint());
    return target != nullptr ? target : &axes;
}

// A mouse event at `at`, in the axes' own coordinates, of `button` (for a move: the button
// held) with `buttons` down afterwards.
inline void sendMouse(platform::Axes& axes, QEvent::Type type, QPointF at, Qt::MouseButtons buttons,
                      Qt::MouseButton button = Qt::LeftButton) {
    QWidget* target = widgetAt(axes, at);
    const QPointF local = target->mapFrom(&axes, at);
    QMouseEvent event(type, local, axes.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A drag from `from` to `to` with `button` held.
inline void drag(platform::Axes& axes, QPointF from, QPointF to, Qt::MouseButton button) {
    sendMouse(axes, QEvent::MouseButtonPress, from, button, button);
    sendMouse(axes, QEvent::MouseMove, (from + to) / 2, button, button);
    sendMouse(axes, QEvent::MouseMove, to, button, button);
    sendMouse(axes, QEvent::MouseButtonRelease, to, Qt::NoButton, button);
}

// A click of the right button at `at`: press, the context menu request that the window
// system sends with it, release.
inline void rightClick(platform::Axes& axes, QPointF at) {
    sendMouse(axes, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    QWidget* target = widgetAt(axes, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, target->mapFrom(&axes, at).toPoint(),
                              axes.mapToGlobal(at).toPoint());
    QApplication::sendEvent(target, &request);
    sendMouse(axes, QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::RightButton);
}

// A click of the left button where data coordinates (x, y) are drawn now.
inline void clickAt(platform::Axes& axes, double x, double y) {
    axes.redrawNow();
    const QPointF at = axes.pixelAt(x, y);
    sendMouse(axes, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(axes, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

}  // namespace kav::test
