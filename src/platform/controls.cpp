#include "platform/controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QWheelEvent>
#include <algorithm>
#include <vector>

#include "core/error.h"

namespace kav::platform {

template <class W>
W* Controls::find(const char* tag) const {
    W* w = window_ ? window_->findChild<W*>(QString::fromLatin1(tag)) : nullptr;
    if (w == nullptr) {
        throw Error(std::string("The main window has no control \"") + tag + "\" any more.");
    }
    return w;
}

std::string Controls::text(const char* tag) const {
    return find<QLineEdit>(tag)->text().toStdString();
}

void Controls::setText(const char* tag, const std::string& text) {
    find<QLineEdit>(tag)->setText(QString::fromStdString(text));
}

int Controls::position(const char* tag) const {
    return find<QComboBox>(tag)->currentIndex() + 1;
}

void Controls::setPosition(const char* tag, int position) {
    find<QComboBox>(tag)->setCurrentIndex(position - 1);
}

std::string Controls::selectedItem(const char* tag) const {
    return find<QComboBox>(tag)->currentText().toStdString();
}

int Controls::itemCount(const char* tag) const {
    return find<QComboBox>(tag)->count();
}

std::vector<std::string> Controls::items(const char* tag) const {
    const QComboBox* popup = find<QComboBox>(tag);
    std::vector<std::string> items;
    for (int i = 0; i < popup->count(); ++i) {
        items.push_back(popup->itemText(i).toStdString());
    }
    return items;
}

int Controls::value(const char* tag) const {
    return find<QAbstractButton>(tag)->isChecked() ? 1 : 0;
}

void Controls::setValue(const char* tag, int on) {
    find<QAbstractButton>(tag)->setChecked(on != 0);
}

namespace {

// Turns wheel notches over an unfocused popup away from it: they go on to the window around
// it instead of silently moving the damper setting under the pointer.
class PopupWheelGuard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* popup = qobject_cast<QComboBox*>(watched);
        if (event->type() == QEvent::Wheel && popup != nullptr && !popup->hasFocus()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

struct Placed {
    QWidget* widget;
    QRect box;  // in the window's coordinates
};

// Rows top to bottom: a control joins the row of the first control above whose vertical
// span holds its middle; each row left to right.
std::vector<QWidget*> screenOrder(std::vector<Placed> placed) {
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.box.top() < b.box.top(); });
    std::vector<QWidget*> order;
    for (std::size_t first = 0; first < placed.size();) {
        const QRect& head = placed[first].box;
        std::size_t end = first + 1;
        while (end < placed.size() && placed[end].box.center().y() <= head.bottom()) {
            ++end;
        }
        std::stable_sort(
            placed.begin() + long(first), placed.begin() + long(end),
            [](const Placed& a, const Placed& b) { return a.box.left() < b.box.left(); });
        for (std::size_t i = first; i < end; ++i) {
            order.push_back(placed[i].widget);
        }
        first = end;
    }
    return order;
}

}  // namespace

void settleControls(QWidget& window) {
    auto* guard = new PopupWheelGuard(&window);
    std::vector<Placed> placed;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (auto* popup = qobject_cast<QComboBox*>(w)) {
            // Items drawn by the item view's own delegate, which shows the current item in the
            // selection colours of the style sheet.
            popup->setItemDelegate(new QStyledItemDelegate(popup));
            // A wheel turn alone does not take the focus either.
            popup->setFocusPolicy(Qt::StrongFocus);
            popup->installEventFilter(guard);
        }
        // The parts of a popup (its list is a window of its own) are not controls to visit.
        const bool ownControl =
            w->window() == &window && qobject_cast<QComboBox*>(w->parentWidget()) == nullptr;
        if (ownControl && !w->isHidden() && (w->focusPolicy() & Qt::TabFocus) != 0) {
            placed.push_back({w, QRect(w->mapTo(&window, QPoint(0, 0)), w->size())});
        }
    }
    const std::vector<QWidget*> order = screenOrder(std::move(placed));
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

}  // namespace kav::platform
