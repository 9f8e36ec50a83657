#pragma once

// Keyboard shortcuts of a window: keys that run an action wherever the keyboard focus is in
// that window, and the tooltip text that tells the user about them.

#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class QShortcut;
class QWidget;

namespace kav::platform {

// The keys as written ("Ctrl+S"); a combination with Return also answers to the keypad's
// Enter, as the hand expects of the two keys.
QList<QKeySequence> shortcutKeys(const char* keys);

// Runs `action` when one of `keys` is pressed while the focus is anywhere in `window`.
// The shortcut belongs to the window and goes with it. `action` reports its own errors (the
// dispatcher's actions and window commands do): nothing here would catch them.
QShortcut* addWindowShortcut(QWidget& window, const QList<QKeySequence>& keys,
                             std::function<void()> action);

// `tooltip` followed by the shortcut in brackets, "Saves ... (Ctrl+S)"; only "Ctrl+S" when
// there is no tooltip. The keys are written as the desktop writes them.
QString tooltipWithShortcut(const QString& tooltip, const QKeySequence& keys);

}  // namespace kav::platform
