// The window tests run with a throw-away home, data and config folder, so nothing
// they store or read touches the user's real files.
#include "outside/Vmr.h"
#include "text/ProgramText.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!LoadProgramTextFrom(QCoreApplication::applicationDirPath() + "/vmr_text.dat").isEmpty())
        return 1;
    // The keyfile tests need the cipher library's work areas; the others run without them.
    bool cipherReady = false;
    try {
        cipherReady = Vmr::alb() != 0;
    } catch (const std::exception& e) {
        fprintf(stderr, "cipher library not ready: %s\n", e.what());
    }
    const int result = RUN_ALL_TESTS();
    if (cipherReady)
        Vmr::dalb();
    return result;
}
