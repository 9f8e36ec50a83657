// Window 2's "Recent" menu: the set-ups and comparison files used lately, most recent first,
// each once, at most ten, kept across starts; a file that has gone is greyed out; choosing a
// set-up loads it as Load does.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>

#include "actions/recent_files.h"
#include "fresh_settings.h"
#include "mouse.h"
#include "platform/file_places.h"
#include "program.h"
#include "test_files.h"

namespace kav::test {
namespace {

using ::testing::HasSubstr;

struct Entry {
    std::string text;
    bool enabled;
    bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << e.text << (e.enabled ? "" : " (greyed out)");
}

// Opens window 2's menu and runs `use` on its "Recent" submenu.
template <typename Use>
void withRecentMenu(Program& p, Use use) {
    platform::Axes& axes = *p.window(2).axes("plotwindow");
    axes.redrawNow();
    rightClick(axes, axes.pixelAt(5, 0));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QMenu* recent = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == "Recent") {
            recent = action->menu();
        }
    }
    ASSERT_NE(recent, nullptr);
    use(*recent);
    menu->close();
}

std::vector<Entry> recentEntries(Program& p) {
    std::vector<Entry> entries;
    withRecentMenu(p, [&entries](QMenu& recent) {
        for (const QAction* a : recent.actions()) {
            entries.push_back({a->text().toStdString(), a->isEnabled()});
        }
        if (recent.actions().isEmpty()) {
            entries.push_back({"(empty)", recent.isEnabled()});
        }
    });
    return entries;
}

void chooseRecent(Program& p, const std::string& text) {
    withRecentMenu(p, [&text](QMenu& recent) {
        for (QAction* a : recent.actions()) {
            if (a->text().toStdString() == text) {
                a->trigger();
            }
        }
    });
}

std::string setupEntry(const std::filesystem::path& file) {
    return "Set-up: " + file.filename().string() + "  in " + file.parent_path().string();
}

TEST(RecentFiles, TheListIsMostRecentFirstEachFileOnceAtMostTen) {
    using platform::RecentKind;
    const std::filesystem::path d = "/track/day1";
    struct Case {
        const char* what;
        std::vector<std::pair<RecentKind, std::filesystem::path>> used;
        std::vector<std::filesystem::path> listed;
    };
    std::vector<Case> cases{
        {"newest first",
         {{RecentKind::Setup, d / "a.mat"}, {RecentKind::Comparison, d / "b.json"}},
         {d / "b.json", d / "a.mat"}},
        {"used again moves up",
         {{RecentKind::Setup, d / "a.mat"},
          {RecentKind::Setup, d / "b.mat"},
          {RecentKind::Setup, d / "x" / ".." / "a.mat"}},
         {d / "a.mat", d / "b.mat"}},
    };
    Case twelve{"the ten newest of twelve", {}, {}};
    for (int i = 1; i <= 12; ++i) {
        twelve.used.emplace_back(RecentKind::Setup, d / (std::to_string(i) + ".mat"));
    }
    for (int i = 12; i >= 3; --i) {
        twelve.listed.push_back(d / (std::to_string(i) + ".mat"));
    }
    cases.push_back(twelve);
    for (const Case& c : cases) {
        const FreshSettings settings;
        for (const auto& [kind, path] : c.used) {
            platform::rememberRecent(kind, path);
        }
        std::vector<std::filesystem::path> listed;
        for (const platform::RecentFile& f : platform::recentFiles()) {
            listed.push_back(f.path);
        }
        EXPECT_EQ(listed, c.listed) << c.what;
    }
}

// Saved and loaded set-ups are listed after a restart; one chosen there puts its set-up back
// into the popups; one that has gone is greyed out.
TEST(RecentFiles, ASetupChosenThereIsLoadedAndAGoneOneIsGreyedOut) {
    const FreshSettings settings;
    const ScratchFolder folder;
    const std::filesystem::path soft = folder.path() / "soft.mat";
    const std::filesystem::path firm = folder.path() / "firm & fast.mat";
    {
        Program p;
        EXPECT_EQ(recentEntries(p), (std::vector<Entry>{{"(empty)", false}}));
        answerWith(p, soft);
        p.press("save");
        p.controls.setPosition("LSC", 5);
        answerWith(p, firm);
        p.press("save");
        ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    }
    Program p;
    // "&" would mark a key: it is doubled to be shown.
    std::string firmText = setupEntry(firm);
    firmText.replace(firmText.find('&'), 1, "&&");
    EXPECT_EQ(recentEntries(p), (std::vector<Entry>{{firmText, true}, {setupEntry(soft), true}}));
    const int lscAtStart = p.controls.position("LSC");

    chooseRecent(p, firmText);
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    EXPECT_EQ(p.controls.position("LSC"), 5);
    EXPECT_TRUE(p.ui.dialogs.empty());
    chooseRecent(p, setupEntry(soft));
    EXPECT_EQ(p.controls.position("LSC"), lscAtStart);
    EXPECT_EQ(recentEntries(p).front(), (Entry{setupEntry(soft), true}));

    std::filesystem::remove(firm);
    EXPECT_EQ(recentEntries(p), (std::vector<Entry>{{setupEntry(soft), true}, {firmText, false}}));
}

// A comparison file saved by Save Comparison... is listed, and choosing it brings its curves
// back as Open Comparison... does; a file that is no longer a comparison is refused with one
// message naming it, and the curves stay.
TEST(RecentFiles, AComparisonFileIsOpenedAsOpenComparisonOpensIt) {
    const FreshSettings settings;
    Program p;
    p.press("view");
    p.controls.setPosition("LSC", 5);
    p.press("view");
    const std::filesystem::path file = p.folder() / "afternoon.json";
    answerWith(p, file);
    p.processor.windowCommand("savecomparison");
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    const std::string text = "Comparison: afternoon.json  in " + p.folder().string();
    EXPECT_EQ(recentEntries(p).front(), (Entry{text, true}));

    p.controls.setValue("clearall", 1);
    p.press("clear");
    ASSERT_EQ(p.state.counter, 1);
    chooseRecent(p, text);
    ASSERT_TRUE(p.ui.errors.empty()) << p.ui.errors.front();
    EXPECT_EQ(p.state.counter, 3);
    EXPECT_EQ(p.state.comparisonFile, file);

    writeFile(file, "{}");
    chooseRecent(p, text);
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_THAT(p.ui.errors[0], HasSubstr(file.string()));
    EXPECT_EQ(p.state.counter, 3);
}

}  // namespace
}  // namespace kav::test
