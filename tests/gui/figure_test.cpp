// The registry of open windows: a window without a number is found by its name while it is
// open, and only then.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "platform/figure.h"

namespace kav::test {
namespace {

using platform::Figure;
using platform::Figures;

// The window belongs to no registry until it is passed to `keep`, which files it under a name.
Figure* unnumbered(const char* title) {
    return Figures::createUnnumbered(title, platform::panelColour);
}

// A closed window is deleted through a posted event, and these tests run no event loop to deliver
// it. The null receiver delivers the pending deletions of all objects.
void deleteClosed() {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(OpenWindows, AWindowWithoutANumberIsFoundByItsNameUntilItIsClosed) {
    Figures figures;
    EXPECT_EQ(figures.named("Table"), nullptr);
    Figure* table = &figures.keep("Table", unnumbered("Table"));
    Figure* finder = &figures.keep("Finder", unnumbered("Finder"));
    EXPECT_EQ(figures.named("Table"), table);
    EXPECT_EQ(figures.named("Finder"), finder);
    // Names are matched with their case.
    EXPECT_EQ(figures.named("table"), nullptr);
    EXPECT_EQ(figures.figure(1), nullptr) << "it gets no number";

    table->show();
    table->close();
    deleteClosed();
    EXPECT_EQ(figures.named("Table"), nullptr);
    EXPECT_EQ(figures.named("Finder"), finder);
}

TEST(OpenWindows, ANewWindowUnderANameInUseClosesTheOldOne) {
    Figures figures;
    // A QPointer turns null when its object is deleted, so it can be examined afterwards where a
    // plain pointer would dangle.
    QPointer<Figure> first = &figures.keep("Table", unnumbered("Table"));
    first->show();
    Figure* second = &figures.keep("Table", unnumbered("Table"));
    deleteClosed();
    EXPECT_TRUE(first.isNull());
    // Checked after the first window's delayed deletion, which must not take away the name its
    // successor now holds.
    EXPECT_EQ(figures.named("Table"), second);
}

TEST(OpenWindows, OpenWindowsAreDeletedWithTheRegistry) {
    QPointer<Figure> owned;
    QPointer<Figure> loose;
    {
        Figures figures;
        Figure* main = figures.create("Main");
        owned = &figures.keep("Finder", unnumbered("Finder"));
        // Now this window has a Qt parent that deletes it as well, so the registry must cope with
        // both owners; `loose` has no parent and depends on the registry alone. The flag keeps it
        // a window of its own instead of a child embedded in `main`.
        owned->setParent(main, Qt::Window);
        loose = &figures.keep("Table", unnumbered("Table"));
    }
    // No posted events are delivered in between: the windows must be gone as soon as the
    // registry's destructor returns.
    EXPECT_TRUE(owned.isNull());
    EXPECT_TRUE(loose.isNull());
}

}  // namespace
}  // namespace kav::test
