#include "actions/file_dialog.h"

#include "core/formats/setup_file.h"

namespace kav {

std::optional<std::filesystem::path> chooseFile(ActionContext& context, FileDialog kind,
                                                const std::string& title,
                                                const std::string& pattern, FileName naming) {
    SharedState& s = context.state;
    const std::optional<platform::FileChoice> choice =
        kind == FileDialog::Open ? context.ui.chooseFileToOpen(title, s.pn, pattern)
                                 : context.ui.chooseFileToSave(title, s.pn, pattern);
    if (!choice) {
        return std::nullopt;
    }
    const std::filesystem::path name = naming == FileName::WithMatExtension
                                           ? withMatExtension(choice->name)
                                           : std::filesystem::path(choice->name);
    s.pn = choice->folder / "";
    s.fn.set(name.string());
    return s.pn / name;
}

}  // namespace kav
