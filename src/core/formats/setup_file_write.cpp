// Saving damper set-up files. Apart from the reading (setup_file.cpp) because it writes
// through matio: a program that only reads set-ups does not load it.

#include "core/formats/setup_file.h"

#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/matfile/matfile.h"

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
void verifyWritten(const std::filesystem::path& written, const Variables& variables) {
    const mat::File back = mat::File::read(written);
    for (const auto& [name, value] : variables) {
        if (!back.has(name) || !(back.get(name) == value)) {
            throw Error("the file written does not read back: " + name + " differs");
        }
    }
}

// A name in the same folder as `target` that no file has yet: the new file is written there
// and takes the target's name only when it is complete.
std::filesystem::path temporaryBeside(const std::filesystem::path& target) {
    std::random_device random;
    for (int attempt = 0;; ++attempt) {
        std::filesystem::path name = target;
        name += ".saving-" + std::to_string(random() % 1000000000u);
        std::error_code ec;
        if (!std::filesystem::exists(name, ec) || attempt == 20) {
            return name;
        }
    }
}

}  // namespace

void writeSetupFile(const std::filesystem::path& path, const DamperSetup& setup) {
    const Variables variables = setupVariables(setup);
    const std::filesystem::path temporary = temporaryBeside(path);
    const auto fail = [&](const std::string& reason) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        const bool kept = std::filesystem::is_regular_file(path, ignored);
        throw Error("The damper set-up could not be saved to " + path.string() + ": " + reason +
                    (kept ? " The existing file was left as it was." : ""));
    };
    try {
        mat::write(temporary, variables);
        verifyWritten(temporary, variables);
        std::filesystem::rename(temporary, path);
    } catch (const std::filesystem::filesystem_error& e) {
        fail(e.code().message() + ".");
    } catch (const Error& e) {
        fail(e.what());
    }
}

}  // namespace kav
