#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/printing.h"
#include "platform/user_interface.h"

namespace kav::platform {

// The user interface of the tests: answers dialogs from a queue, keeps error reports, print
// jobs and requests to end the program, and never waits.
class FakeUserInterface : public UserInterface {
public:
    struct Dialog {
        std::string title;
        std::filesystem::path folder;
        std::string pattern;
    };
    struct PrintJob {
        std::string windowTitle;
        PagePlacement placement;
        int job = 0;  // pages of one print share its number, from 1
    };

    // The next dialog answer: a file, or no value for a cancelled dialog.
    std::deque<std::optional<FileChoice>> answers;
    // The next typed text, or no value for a cancelled dialog; and what each text dialog
    // showed (title, label, the text it started with).
    struct TextQuestion {
        std::string title;
        std::string label;
        std::string current;
        bool severalLines = false;
    };
    std::deque<std::optional<std::string>> textAnswers;
    std::vector<TextQuestion> textQuestions;
    std::vector<Dialog> dialogs;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<std::string> questions;  // every Yes/No question asked
    // The next answers to Yes/No questions; with none left, the default button (Yes).
    std::deque<bool> yesNoAnswers;
    std::vector<PrintJob> printed;
    bool printerFails = false;  // the chosen printer cannot be opened
    bool cancelPrintDialog = false;
    int jobs = 0;
    // When set, every print job also goes into a PDF file "print<job>.pdf" in this folder.
    std::optional<std::filesystem::path> pdfFolder;
    int pausedMilliseconds = 0;
    int quitRequests = 0;  // how often the program was asked to end

    std::optional<FileChoice> chooseFileToOpen(const std::string& title,
                                               const std::filesystem::path& folder,
                                               const std::string& pattern) override {
        return answer(title, folder, pattern);
    }
    std::optional<FileChoice> chooseFileToSave(const std::string& title,
                                               const std::filesystem::path& folder,
                                               const std::string& pattern) override {
        return answer(title, folder, pattern);
    }
    std::optional<std::string> askText(const std::string& title, const std::string& label,
                                       const std::string& current, bool severalLines) override;
    // Lists asked about, and the answers: an index, or no value for Cancel. With no answer
    // queued the test takes what the list offers first (OK on `initial`).
    struct ItemQuestion {
        std::string title;
        std::string question;
        std::vector<std::string> items;
        std::size_t initial = 0;
    };
    std::vector<ItemQuestion> itemQuestions;
    std::deque<std::optional<std::size_t>> itemAnswers;
    std::optional<std::size_t> chooseItem(const std::string& title, const std::string& question,
                                          const std::vector<std::string>& items,
                                          std::size_t initial) override {
        itemQuestions.push_back({title, question, items, initial});
        if (itemAnswers.empty()) {
            return initial;
        }
        const std::optional<std::size_t> next = itemAnswers.front();
        itemAnswers.pop_front();
        return next;
    }
    bool print(const std::vector<PrintPage>& pages) override;
    void showError(const std::string& message) override { errors.push_back(message); }
    void showWarning(const std::string& message) override { warnings.push_back(message); }
    bool askYesNo(const std::string& question) override {
        questions.push_back(question);
        if (yesNoAnswers.empty()) {
            return true;
        }
        const bool yes = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return yes;
    }
    void pause(int milliseconds) override { pausedMilliseconds += milliseconds; }
    void quit() override { ++quitRequests; }

private:
    std::optional<FileChoice> answer(const std::string& title, const std::filesystem::path& folder,
                                     const std::string& pattern);
};

}  // namespace kav::platform
