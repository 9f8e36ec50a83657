#include "platform/controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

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

int Controls::value(const char* tag) const {
    return find<QAbstractButton>(tag)->isChecked() ? 1 : 0;
}

void Controls::setValue(const char* tag, int on) {
    find<QAbstractButton>(tag)->setChecked(on != 0);
}

}  // namespace kav::platform
