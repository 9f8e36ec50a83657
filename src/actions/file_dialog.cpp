/*
 * Asks for a file and turns the answer into a full path, leaving the choice in the shared state
 * and the folder with its kind for the next dialog.
 */
#include "actions/file_dialog.h"

#include "core/formats/setup_file.h"

namespace kav {

std::optional<std::filesystem::path> chooseFile(ActionContext& context, FileDialog dialog,
                                                platform::FileKind kind, const std::string& title,
                                                const std::string& pattern, FileName naming) {
    SharedState& s = context.state;
    const std::filesystem::path folder = platform::dialogFolder(kind);
    const std::optional<platform::FileChoice> choice =
        dialog == FileDialog::Open ? context.ui.chooseFileToOpen(title, folder, pattern)
                                   : context.ui.chooseFileToSave(title, folder, pattern);
    // Returns before the first write, so cancelling keeps pn, fn and the remembered folder.
    if (!choice) {
        return std::nullopt;
    }
    const std::filesystem::path name = naming == FileName::WithMatExtension
                                           ? withMatExtension(choice->name)
                                           : std::filesystem::path(choice->name);
    // Joining an empty name ends the folder with a separator: "/data" becomes "/data/".
    s.pn = choice->folder / "";
    s.fn.set(name.string());
    platform::rememberDialogFolder(kind, choice->folder);
    return s.pn / name;
}

}  // namespace kav
