#pragma once

// The file dialogs of the file actions. Each opens in the folder of the last dialog (`pn`) and
// remembers the folder and the name chosen (`pn`, `fn`). A cancelled dialog changes neither,
// so the next dialog still opens where the last one did.

#include <filesystem>
#include <optional>
#include <string>

#include "actions/action_context.h"

namespace kav {

enum class FileDialog { Open, Save };

// How the typed name becomes the file name: as typed, or with ".mat" added when it has no
// extension (set-up files).
enum class FileName { AsTyped, WithMatExtension };

// Shows the dialog with `title`, listing the files of `pn` that match `pattern` ("*.txt").
// Returns the chosen file, `pn` followed by `fn`, or nothing when the user cancelled.
std::optional<std::filesystem::path> chooseFile(ActionContext& context, FileDialog kind,
                                                const std::string& title,
                                                const std::string& pattern,
                                                FileName naming = FileName::AsTyped);

}  // namespace kav
