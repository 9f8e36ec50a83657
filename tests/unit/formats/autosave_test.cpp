// Crash recovery: where the autosave lives, how a run marks the folder, how the next run tells
// a crash from a clean end, and that a process killed after an autosave leaves exactly that
// comparison behind.

#include "core/formats/autosave.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "core/file_bytes.h"
#include "error_of.h"
#include "make-workdir/sample_comparison.h"
#include "temp_folder.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using testing::errorOf;
using testing::TempFolder;

struct StateFolderCase {
    const char* xdgStateHome;
    const char* home;
    const char* expected;  // nullptr: refused
};

TEST(UserStateFolder, FollowsTheXdgRules) {
    const StateFolderCase cases[] = {
        {"/srv/state", "/home/ann", "/srv/state/kavplm"},
        {nullptr, "/home/ann", "/home/ann/.local/state/kavplm"},
        {"relative/state", "/home/ann", "/home/ann/.local/state/kavplm"},
        {"", "/home/ann", "/home/ann/.local/state/kavplm"},
        {nullptr, nullptr, nullptr},
        {"state", "home", nullptr},
    };
    for (const StateFolderCase& c : cases) {
        const std::string what = std::string(c.xdgStateHome ? c.xdgStateHome : "(unset)") + ", " +
                                 (c.home ? c.home : "(unset)");
        if (c.expected != nullptr) {
            EXPECT_EQ(userStateFolder(c.xdgStateHome, c.home), fs::path(c.expected)) << what;
        } else {
            EXPECT_EQ(errorOf([&] { userStateFolder(c.xdgStateHome, c.home); }),
                      "The per-user state folder cannot be found: neither XDG_STATE_HOME nor "
                      "HOME is set to an absolute path.")
                << what;
        }
    }
}

class AutosaveRun : public ::testing::Test {
protected:
    TempFolder temp;
    const fs::path state = temp / "state" / "kavplm";  // made by the first run
    std::set<int> alive;                               // processes "still running"
    RunAlive isAlive() {
        return [this](int pid) { return alive.count(pid) > 0; };
    }
    std::string marker() { return readFileBytes(runMarkerFile(state)); }
};

TEST_F(AutosaveRun, TheFirstRunFindsNothingAndMarksTheFolder) {
    const RunStart start = startRun(state, 4242, isAlive());
    EXPECT_FALSE(start.lastRunEndedUncleanly);
    EXPECT_FALSE(start.leftAutosave);
    EXPECT_FALSE(start.otherRunActive);
    EXPECT_EQ(marker(), "4242\n");
}

TEST_F(AutosaveRun, ACleanEndLeavesNothingForTheNextRun) {
    startRun(state, 4242, isAlive());
    writeAutosave(state, sample::afternoonComparison(UnitSystem::US));
    endRunCleanly(state, 4242);
    EXPECT_FALSE(fs::exists(autosaveFile(state)));
    EXPECT_FALSE(fs::exists(runMarkerFile(state)));
    const RunStart next = startRun(state, 5151, isAlive());
    EXPECT_FALSE(next.lastRunEndedUncleanly);
    EXPECT_FALSE(next.leftAutosave);
}

TEST_F(AutosaveRun, ARunThatDiedLeavesItsAutosaveToTheNext) {
    startRun(state, 4242, isAlive());
    const Comparison afternoon = sample::afternoonComparison(UnitSystem::SI);
    writeAutosave(state, afternoon);
    // Process 4242 is gone without a clean end.
    const RunStart next = startRun(state, 5151, isAlive());
    EXPECT_TRUE(next.lastRunEndedUncleanly);
    ASSERT_TRUE(next.leftAutosave);
    EXPECT_EQ(readFileBytes(*next.leftAutosave), comparisonText(afternoon));
    EXPECT_EQ(marker(), "5151\n");
    // Declined: the autosave goes, and the run goes on marking the folder.
    discardAutosave(state);
    EXPECT_FALSE(fs::exists(autosaveFile(state)));
    EXPECT_FALSE(startRun(state, 6161, isAlive()).leftAutosave);
}

TEST_F(AutosaveRun, ARunThatDiedBeforeAnyChangeLeavesNoAutosave) {
    startRun(state, 4242, isAlive());
    const RunStart next = startRun(state, 5151, isAlive());
    EXPECT_TRUE(next.lastRunEndedUncleanly);
    EXPECT_FALSE(next.leftAutosave);
}

// A system that gives the new run the process number of the dead one (a container starts
// every program as the same number) still tells a crash.
TEST_F(AutosaveRun, TheSameProcessNumberAgainIsAnEarlierRun) {
    startRun(state, 7, isAlive());
    writeAutosave(state, sample::afternoonComparison(UnitSystem::US));
    alive.insert(7);
    const RunStart next = startRun(state, 7, isAlive());
    EXPECT_TRUE(next.lastRunEndedUncleanly);
    EXPECT_TRUE(next.leftAutosave);
}

TEST_F(AutosaveRun, ASecondProgramRunningBesideLeavesTheFolderAlone) {
    startRun(state, 4242, isAlive());
    writeAutosave(state, sample::afternoonComparison(UnitSystem::US));
    alive.insert(4242);
    const RunStart second = startRun(state, 5151, isAlive());
    EXPECT_TRUE(second.otherRunActive);
    EXPECT_FALSE(second.lastRunEndedUncleanly);
    EXPECT_FALSE(second.leftAutosave);
    EXPECT_EQ(marker(), "4242\n");
    // Its clean end does not take the first run's autosave away.
    endRunCleanly(state, 5151);
    EXPECT_TRUE(fs::exists(autosaveFile(state)));
    EXPECT_EQ(marker(), "4242\n");
}

TEST_F(AutosaveRun, ADamagedMarkerCountsAsACrash) {
    fs::create_directories(state);
    std::ofstream(runMarkerFile(state)) << "kavplm";
    writeAutosave(state, sample::afternoonComparison(UnitSystem::US));
    const RunStart start = startRun(state, 5151, isAlive());
    EXPECT_TRUE(start.lastRunEndedUncleanly);
    EXPECT_TRUE(start.leftAutosave);
}

TEST_F(AutosaveRun, AFolderThatCannotBeMadeIsNamed) {
    fs::create_directories(temp / "state");
    std::ofstream(temp / "state" / "kavplm") << "a file where the folder goes";
    const std::string message = errorOf([&] { startRun(state, 4242, isAlive()); });
    EXPECT_EQ(message.rfind("The state folder " + state.string() + " could not be made: ", 0), 0u)
        << message;
    EXPECT_NE(message.find("Crash recovery is off for this run."), std::string::npos);
}

// The real thing: a process that marks the folder, autosaves and is killed leaves its
// comparison to the next run, which the system's process table tells apart from a live one.
TEST_F(AutosaveRun, AKilledProcessLeavesItsComparison) {
    EXPECT_TRUE(isRunOfThisProgram(::getpid()));
    const Comparison afternoon = sample::afternoonComparison(UnitSystem::US);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        startRun(state, ::getpid());
        writeAutosave(state, afternoon);
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char x = 0;
    ASSERT_EQ(::read(ready[0], &x, 1), 1);
    EXPECT_TRUE(isRunOfThisProgram(child));
    const RunStart beside = startRun(state, ::getpid());
    EXPECT_TRUE(beside.otherRunActive);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_FALSE(isRunOfThisProgram(child));
    const RunStart next = startRun(state, ::getpid());
    EXPECT_TRUE(next.lastRunEndedUncleanly);
    ASSERT_TRUE(next.leftAutosave);
    EXPECT_EQ(comparisonText(readComparisonFile(*next.leftAutosave)), comparisonText(afternoon));
}

}  // namespace
}  // namespace kav
