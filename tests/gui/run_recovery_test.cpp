// Nothing lost on a crash: the curves are kept in the state folder after every change, a start
// after a run that ended uncleanly asks "Restore the curves from the last run?", and a clean
// EXIT leaves nothing to ask about.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "actions/comparison_actions.h"
#include "app/run_recovery.h"
#include "core/file_bytes.h"
#include "core/formats/autosave.h"
#include "core/formats/comparison_file.h"
#include "program.h"
#include "test_files.h"

namespace kav::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The process number of a process that has ended: a run that crashed.
int endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return int(child);
}

// A run that plots curves with the LSC popup at 6, 12 and 18 and is then killed: its autosave
// and its marker stay in `stateFolder`. Returns the first label lines of its curves.
std::vector<std::string> crashedRun(const std::filesystem::path& stateFolder) {
    Program p;
    RunRecovery recovery(p.processor, stateFolder, endedProcess());
    for (int click : {6, 12, 18}) {
        p.controls.setPosition("LSC", click);
        p.press("view");
    }
    p.state.curveMarks[1].userName = "Baseline";
    p.press("rescale");
    recovery.autosave()->waitForWrites();
    std::vector<std::string> names;
    for (const CurveRecord& r : p.state.plotdata) {
        names.push_back(r.curveID1);
    }
    return names;  // no clean end: the process "dies" here
}

TEST(RunRecovery, AfterEveryChangeTheStateFolderHoldsTheCurvesAsAComparisonFile) {
    ScratchFolder state;
    Program p;
    RunRecovery recovery(p.processor, state.path(), int(::getpid()));
    EXPECT_THAT(p.ui.questions, IsEmpty());
    p.press("view");
    recovery.autosave()->waitForWrites();
    Comparison kept = readComparisonFile(autosaveFile(state.path()));
    ASSERT_EQ(kept.curves.size(), 1u);
    EXPECT_EQ(kept.curves[0].record.curveID1, p.state.curve(1).curveID1);

    // A change outside the actions (a name from the legend) is kept too.
    p.state.curveMarks[0].note = "new shims";
    ActionContext context = p.processor.context();
    comparisonChanged(context);
    p.press("view");
    recovery.autosave()->waitForWrites();
    kept = readComparisonFile(autosaveFile(state.path()));
    ASSERT_EQ(kept.curves.size(), 2u);
    EXPECT_EQ(kept.curves[0].note, "new shims");
    EXPECT_EQ(kept.curves[1].record.cmpforce, p.state.curve(2).cmpforce);
}

struct StartCase {
    const char* name;
    bool cleanEnd;               // the last run ended by EXIT
    std::optional<bool> answer;  // the answer to the question, when asked
    bool asked;                  // the question is asked
    bool curvesBack;             // the last run's curves are shown
};

void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.name;
}

class StartAfterLastRun : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartAfterLastRun, AsksOnlyAfterAnUncleanEndAndRestoresOnYes) {
    const StartCase& c = GetParam();
    ScratchFolder state;
    std::vector<std::string> lastRunCurves;
    if (c.cleanEnd) {
        Program last;
        RunRecovery recovery(last.processor, state.path(), int(::getpid()));
        last.press("view");
        last.press("exit");
        ASSERT_EQ(last.ui.quitRequests, 1);
        EXPECT_THAT(last.ui.errors, IsEmpty());
        recovery.endCleanly();  // what the program does once EXIT has ended its event loop
        EXPECT_FALSE(std::filesystem::exists(autosaveFile(state.path())));
        EXPECT_FALSE(std::filesystem::exists(runMarkerFile(state.path())));
    } else {
        lastRunCurves = crashedRun(state.path());
    }

    Program p;
    if (c.answer) {
        p.ui.yesNoAnswers.push_back(*c.answer);
    }
    RunRecovery recovery(p.processor, state.path(), int(::getpid()));
    EXPECT_THAT(p.ui.errors, IsEmpty());
    if (c.asked) {
        EXPECT_THAT(p.ui.questions, ElementsAre("Restore the curves from the last run?"));
    } else {
        EXPECT_THAT(p.ui.questions, IsEmpty());
    }
    if (c.curvesBack) {
        ASSERT_EQ(p.state.counter, 4);
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(p.state.curve(k).curveID1, lastRunCurves[std::size_t(k - 1)]);
        }
        EXPECT_EQ(p.state.curveMarks[1].userName, "Baseline");
        // Window 2 shows them: two lines per curve.
        EXPECT_EQ(p.state.plothandle->lines().size(), 6u);
        // Export # writes curve 2 under the label it had in the last run.
        p.controls.setText("plotindex", "2");
        p.press("export");
        EXPECT_THAT(readFileBytes(p.folder() / "data" / "export.txt"),
                    ::testing::HasSubstr("   " + lastRunCurves[1] + "\n"));
        // The scans vary the last run's last Plot, as they would have there.
        p.press("lscscan");
        EXPECT_THAT(p.ui.errors, IsEmpty());
        EXPECT_GT(p.state.plothandle->lines().size(), 6u);
    } else {
        EXPECT_EQ(p.state.counter, 1);
        EXPECT_THAT(p.state.plotdata, IsEmpty());
        // Declined: the last run's curves are not offered again.
        EXPECT_FALSE(std::filesystem::exists(autosaveFile(state.path())));
    }
    recovery.endCleanly();
}

const StartCase startCases[] = {
    {"CrashThenYes", false, true, true, true},
    {"CrashThenDefaultButton", false, std::nullopt, true, true},
    {"CrashThenNo", false, false, true, false},
    {"CleanExit", true, std::nullopt, false, false},
};

INSTANTIATE_TEST_SUITE_P(Starts, StartAfterLastRun, ::testing::ValuesIn(startCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(RunRecovery, ADamagedAutosaveIsReportedOnceAndTheRunStartsEmpty) {
    ScratchFolder state;
    crashedRun(state.path());
    const std::string damaged = "{\"format\": \"kavplm-comparison\", \"version\": 1,";
    writeFile(autosaveFile(state.path()), damaged);
    Program p;
    RunRecovery recovery(p.processor, state.path(), int(::getpid()));
    ASSERT_EQ(p.ui.errors.size(), 1u);
    EXPECT_THAT(p.ui.errors[0], ::testing::HasSubstr("cannot be restored"));
    EXPECT_EQ(p.state.counter, 1);
    recovery.endCleanly();
}

}  // namespace
}  // namespace kav::test
