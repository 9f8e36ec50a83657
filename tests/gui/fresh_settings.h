#pragma once

// The program's settings in a folder of their own for one test, and a home folder of the
// test's own: what a first start of the program by a new user finds.

#include <QByteArray>
#include <QSettings>
#include <QTemporaryDir>
#include <filesystem>

namespace kav::test {

class FreshSettings {
public:
    FreshSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
    }

private:
    QTemporaryDir folder_;
};

// $HOME set to an empty folder for as long as this lives, with a "Documents" folder in it
// when asked.
class FreshHome {
public:
    explicit FreshHome(bool withDocuments = true) : before_(qgetenv("HOME")) {
        qputenv("HOME", folder_.path().toUtf8());
        if (withDocuments) {
            std::filesystem::create_directory(documents());
        }
    }
    ~FreshHome() { qputenv("HOME", before_); }
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;

    std::filesystem::path path() const { return folder_.path().toStdString(); }
    std::filesystem::path documents() const { return path() / "Documents"; }

private:
    QByteArray before_;
    QTemporaryDir folder_;
};

}  // namespace kav::test
