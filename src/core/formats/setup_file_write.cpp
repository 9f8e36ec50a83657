// Saving damper set-up files. Apart from the reading (setup_file.cpp) because it writes
// through matio: a program that only reads set-ups does not load it.

#include "core/formats/setup_file.h"

#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/matfile/matfile.h"
#include "core/message_text.h"
#include "core/text/shown_text.h"

namespace kav {

namespace {

using Variables = std::vector<std::pair<std::string, mat::Value>>;

Variables setupVariables(const DamperSetup& s) {
    Variables variables;
    for (const SetupPopupControl& row : setupPopups) {
        variables.emplace_back(row.fileVariable, mat::Value::scalar((s.*row.choice).position));
    }
    for (const SetupFieldControl& row : setupFields) {
        variables.emplace_back(row.fileVariable, mat::Value::text(s.*row.text));
    }
    return variables;
}

// A file written completely reads back to every value that was meant to be in it; anything
// else (a disk that filled up, a write the library did not report) stops the save.
void verifyWritten(const mat::File& back, const Variables& variables) {
    for (const auto& [name, value] : variables) {
        if (!back.has(name) || !(back.get(name) == value)) {
            throw Error("the file written does not read back: " + name + " differs");
        }
    }
}

// A text with a control character (a line break, ESC, ...) is refused, as loading refuses
// it: no file is written that the program could not load back.
void checkTexts(const DamperSetup& s) {
    for (const SetupFieldControl& row : setupFields) {
        const std::string& text = s.*row.text;
        if (const auto at = controlCharacterAt(text)) {
            throw Error(std::string("the text of \"") + row.tag + "\" is '" + shownText(text) +
                        "', whose character " + std::to_string(*at) +
                        " is a control character, which a set-up file cannot hold.");
        }
    }
}

}  // namespace

void writeSetupFile(const std::filesystem::path& path, const DamperSetup& setup) {
    const Variables variables = setupVariables(setup);
    try {
        checkTexts(setup);
        mat::write(path, variables, mat::Compression::None,
                   [&](const mat::File& back) { verifyWritten(back, variables); });
    } catch (const Error& e) {
        std::error_code ignored;
        const bool kept = std::filesystem::is_regular_file(path, ignored);
        throw Error("The damper set-up could not be saved to " + shownPath(path) + ": " + e.what() +
                    (kept ? " The existing file was left as it was." : ""));
    }
}

}  // namespace kav
