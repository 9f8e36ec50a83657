#pragma once

// The file dialogs of the file actions. Each kind of file has its own folder: a dialog opens
// where the last dialog for its kind was answered (kept across starts), the first time in the
// user's documents folder (platform/file_places.h). The chosen folder and name are also kept
// as the last dialog's (`pn`, `fn`). A cancelled dialog changes nothing, so the next dialog
// still opens where the last one did.

#include <filesystem>
#include <optional>
#include <string>

#include "actions/action_context.h"
#include "platform/file_places.h"

namespace kav {

enum class FileDialog { Open, Save };

// How the typed name becomes the file name: as typed, or with ".mat" added when it has no
// extension (set-up files).
enum class FileName { AsTyped, WithMatExtension };

// Shows the dialog with `title` in the folder of `kind`, listing the files that match
// `pattern` ("*.txt"). Returns the chosen file, or nothing when the user cancelled.
std::optional<std::filesystem::path> chooseFile(ActionContext& context, FileDialog dialog,
                                                platform::FileKind kind, const std::string& title,
                                                const std::string& pattern,
                                                FileName naming = FileName::AsTyped);

}  // namespace kav
