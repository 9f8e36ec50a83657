// Where the file dialogs open: the first dialog of each kind of file in the user's documents
// folder (the home folder without one), never in the program's hidden working folder; then
// where a dialog of the same kind was last answered, also after a restart; a dialog of one
// kind does not move another's.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>

#include "fresh_settings.h"
#include "mouse.h"
#include "program.h"
#include "test_files.h"

namespace kav::test {
namespace {

// The folder the next dialog of `kind` opens in, as a user sees it: the dialog is cancelled.
struct Opener {
    const char* what;
    void (*open)(Program& p);
};

void pressCancelled(Program& p, const char* action) {
    answerCancel(p);
    p.press(action);
}

void saveImageCancelled(Program& p) {
    answerCancel(p);
    platform::Axes& axes = *p.window(2).axes("plotwindow");
    axes.redrawNow();
    rightClick(axes, axes.pixelAt(5, 0));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
        if (action->text() == "Save Image As...") {
            action->trigger();
        }
    }
    menu->close();
}

const Opener setups{"Load", [](Program& p) { pressCancelled(p, "load"); }};
const Opener tables{"Import", [](Program& p) { pressCancelled(p, "import"); }};
const Opener dynamometer{"Roehrig", [](Program& p) { pressCancelled(p, "roehrig"); }};
const Opener images{"Save Image As...", saveImageCancelled};

// A folder as the dialogs are given it: ending in a separator.
std::filesystem::path asFolder(const std::filesystem::path& folder) {
    return folder / "";
}

std::filesystem::path folderOfNextDialog(Program& p, const Opener& opener) {
    const std::size_t before = p.ui.dialogs.size();
    opener.open(p);
    EXPECT_EQ(p.ui.dialogs.size(), before + 1) << opener.what;
    return p.ui.dialogs.empty() ? std::filesystem::path() : p.ui.dialogs.back().folder;
}

TEST(FileDialog, EachKindStartsInDocumentsThenWhereItWasLastAnsweredAcrossStarts) {
    const FreshSettings settings;
    const FreshHome home;
    const ScratchFolder setupFolder;
    {
        Program p;
        for (const Opener& o : {setups, tables, dynamometer, images}) {
            EXPECT_EQ(folderOfNextDialog(p, o), asFolder(home.documents())) << o.what;
        }
        // Save chooses a folder for set-ups; a cancelled dialog keeps it.
        p.ui.answers.push_back(platform::FileChoice{setupFolder.path(), "baseline"});
        p.press("save");
        ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
        EXPECT_EQ(folderOfNextDialog(p, setups), asFolder(setupFolder.path()));
        EXPECT_EQ(folderOfNextDialog(p, setups), asFolder(setupFolder.path()));
        // Import and Roehrig share the folder of text tables, apart from set-ups.
        answerWith(p, writeFile(p.folder() / "tables" / "run.txt", "0 0 0\n1 10 -10\n"));
        p.press("import");
        EXPECT_EQ(folderOfNextDialog(p, dynamometer), asFolder(p.folder() / "tables"));
        EXPECT_EQ(folderOfNextDialog(p, setups), asFolder(setupFolder.path()));
        EXPECT_EQ(folderOfNextDialog(p, images), asFolder(home.documents()));
        // The old meaning of the last dialog's folder stays: the shared `pn`.
        EXPECT_EQ(p.state.pn, p.folder() / "tables" / "");
    }
    Program again;
    EXPECT_EQ(folderOfNextDialog(again, setups), asFolder(setupFolder.path()));
    EXPECT_EQ(folderOfNextDialog(again, images), asFolder(home.documents()));
}

// Without a documents folder the home folder; a remembered folder that has gone since (a
// drive unplugged, a folder removed) gives way to the documents folder.
TEST(FileDialog, WithoutDocumentsTheHomeFolderAndAGoneFolderGivesWay) {
    const FreshSettings settings;
    for (const bool withDocuments : {false, true}) {
        const FreshHome home(withDocuments);
        const std::filesystem::path first = withDocuments ? home.documents() : home.path();
        Program p;
        EXPECT_EQ(folderOfNextDialog(p, setups), asFolder(first)) << withDocuments;
        {
            const ScratchFolder gone;
            p.ui.answers.push_back(platform::FileChoice{gone.path(), "a.mat"});
            p.press("save");
            EXPECT_EQ(folderOfNextDialog(p, setups), asFolder(gone.path())) << withDocuments;
        }
        EXPECT_EQ(folderOfNextDialog(p, setups), asFolder(first)) << withDocuments;
    }
}

}  // namespace
}  // namespace kav::test
