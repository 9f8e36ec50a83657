#pragma once

// Files the window tests hand to the file dialogs: written into the program's scratch folder,
// and the dialog answers that choose them.

#include <QAbstractButton>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "program.h"

namespace kav::test {

// Writes `bytes` exactly as given (no line-end translation) and returns the path.
inline std::filesystem::path writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The next file dialog chooses `file`.
inline void answerWith(Program& p, const std::filesystem::path& file) {
    p.ui.answers.push_back(platform::FileChoice{file.parent_path(), file.filename().string()});
}

// The next file dialog is cancelled.
inline void answerCancel(Program& p) {
    p.ui.answers.push_back(std::nullopt);
}

// A button clicked as the user does: a radio button toggles, then its action runs.
inline void click(Program& p, const char* tag) {
    p.window(1).findChild<QAbstractButton*>(tag)->click();
}

// Selects the unit system with the two radio buttons, as pressing them leaves them.
inline void selectUnits(Program& p, bool si) {
    p.controls.setValue("SIUnits", si ? 1 : 0);
    p.controls.setValue("USUnits", si ? 0 : 1);
}

}  // namespace kav::test
