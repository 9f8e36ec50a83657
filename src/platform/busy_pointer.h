#pragma once

#include <QCursor>
#include <QPointer>
#include <QWidget>

namespace kav::platform {

// The busy (watch) pointer over a window for as long as this object lives; the window's
// pointer comes back however the work ends.
class BusyPointer {
public:
    explicit BusyPointer(QWidget* window) : window_(window) {
        if (window_) {
            window_->setCursor(Qt::WaitCursor);
        }
    }
    ~BusyPointer() {
        if (window_) {
            window_->unsetCursor();
        }
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    QPointer<QWidget> window_;
};

}  // namespace kav::platform
