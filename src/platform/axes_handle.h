#pragma once

// A set of axes kept by name in the shared state ("plothandle", "ID_lht", ...). Reading it
// before start-up has set it, or after its window has been destroyed, throws kav::Error
// naming it, instead of following a pointer that no longer leads anywhere.

#include <QPointer>
#include <string>

#include "core/error.h"
#include "platform/axes.h"

namespace kav::platform {

class AxesHandle {
public:
    explicit AxesHandle(const char* name) : name_(name) {}
    AxesHandle(const AxesHandle&) = delete;
    AxesHandle& operator=(const AxesHandle&) = delete;

    AxesHandle& operator=(Axes& axes) {
        axes_ = &axes;
        return *this;
    }

    Axes& operator*() const { return get(); }
    Axes* operator->() const { return &get(); }

    Axes& get() const {
        if (axes_.isNull()) {
            throw Error("The axes " + std::string(name_) +
                        " do not exist: their window was never built or has been destroyed.");
        }
        return *axes_;
    }

private:
    const char* name_;
    QPointer<Axes> axes_;
};

}  // namespace kav::platform
