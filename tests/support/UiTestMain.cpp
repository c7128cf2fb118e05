// The main of the user-interface tests: Qt draws off screen, a Qt warning fails the running
// test, the editors are installed as the desktop program installs them, and the application
// object exists only when tests run (not while they are listed).
#include "app/EngineSeams.h"
#include "desktop/DesktopEditors.h"

#include <QApplication>
#include <QString>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libqoffscreen\nleak:libQt6Gui\n";
}

namespace {

void FailOnQtWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    // The off-screen platform cannot pass size hints on or raise a floating bar; that says nothing
    // about our code.
    if (message.contains(QStringLiteral("does not support propagateSizeHints()")) ||
        message.contains(QStringLiteral("does not support raise()")))
        return;
    ADD_FAILURE() << "Qt: " << message.toStdString();
}

bool ListingOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char runtimeTemplate[] = "/tmp/vesk-ui-test-XXXXXX";
    const char* runtimeDir = ::mkdtemp(runtimeTemplate);
    if (runtimeDir) {
        ::setenv("XDG_RUNTIME_DIR", runtimeDir, 1);
        // The file dialogs keep their state in the user's configuration folder; tests keep
        // theirs in the temporary one.
        ::setenv("XDG_CONFIG_HOME", runtimeDir, 1);
    }
    InstallEngineSeams();
    InstallDesktopEditors();
    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    if (ListingOnly(argc, argv)) {
        result = RUN_ALL_TESTS();
    } else {
        qInstallMessageHandler(FailOnQtWarning);
        QApplication application(argc, argv);
        std::setlocale(LC_ALL, "C");
        result = RUN_ALL_TESTS();
    }
    if (runtimeDir) {
        std::error_code ignored;
        std::filesystem::remove_all(runtimeDir, ignored);
    }
    return result;
}
