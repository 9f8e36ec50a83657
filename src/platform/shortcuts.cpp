/*
 * Turns a written key combination into the sequences that trigger a shortcut, ties such a list to
 * an action on a window, and builds the tooltip text that names the keys.
 */
#include "platform/shortcuts.h"

#include <QShortcut>
#include <QWidget>

namespace kav::platform {

QList<QKeySequence> shortcutKeys(const char* keys) {
    const QKeySequence main(QString::fromUtf8(keys));
    QList<QKeySequence> all{main};
    if (main.count() == 1 && main[0].key() == Qt::Key_Return) {
        // The modifiers carry over, so "Ctrl+Return" also gives Ctrl+Enter; a sequence of several
        // combinations gets no second form.
        all.append(QKeySequence(QKeyCombination(main[0].keyboardModifiers(), Qt::Key_Enter)));
    }
    return all;
}

QShortcut* addWindowShortcut(QWidget& window, const QList<QKeySequence>& keys,
                             std::function<void()> action) {
    auto* shortcut = new QShortcut(&window);
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, shortcut, std::move(action));
    return shortcut;
}

QString tooltipWithShortcut(const QString& tooltip, const QKeySequence& keys) {
    const QString written = keys.toString(QKeySequence::NativeText);
    return tooltip.isEmpty() ? written : tooltip + " (" + written + ")";
}

}  // namespace kav::platform
