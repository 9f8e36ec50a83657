#pragma once

// "Design all four corners" of a finder window: the four corners' searches (core
// designCorners) on Qt's pool of threads with copies of everything they read, one design at a
// time, cancellable; its end comes back on the user-interface thread and is listed in the
// window's CornerDesignList. A window closed meanwhile stops the design and is never touched
// by it.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <array>
#include <memory>

#include "core/analysis/car_design.h"
#include "core/synthesis/valving_data.h"
#include "core/unit_system.h"
#include "windows/corner_design_list.h"

namespace kav {

// Everything one design reads, copied before it starts.
struct CornerDesignInput {
    std::shared_ptr<const ValvingMatrix> matrix;
    BleedData bleedData;
    std::array<FinderRequest, 4> requests;  // in the order of allCorners
    UnitSystem units = UnitSystem::US;
};

struct DesignJob;

// The designs of one finder window: made a child of the window, it goes with it.
class CornerDesignSearch : public QObject {
public:
    CornerDesignSearch();
    ~CornerDesignSearch() override;
    CornerDesignSearch(const CornerDesignSearch&) = delete;
    CornerDesignSearch& operator=(const CornerDesignSearch&) = delete;

    void showIn(CornerDesignList& list) { list_ = &list; }

    // Starts a design; nothing happens while one runs.
    void start(CornerDesignInput input);
    bool running() const { return job_ != nullptr; }
    // Stops the running design; nothing it finds is listed.
    void cancel();

private:
    void finish(const std::shared_ptr<DesignJob>& job);
    void showProgress();
    void detach();

    QPointer<CornerDesignList> list_;
    std::shared_ptr<DesignJob> job_;
    QTimer progressTimer_;
    QElapsedTimer elapsed_;
};

}  // namespace kav
