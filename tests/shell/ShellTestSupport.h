#pragma once
// Shared set-up of the window tests: one QApplication on the offscreen platform, a
// private HOME and XDG folders per test, the scripted desktop, and a main window whose
// cipher library start and release are counted.
#include "platform/ScriptedDesktop.h"
#include "support/Registry.h"
#include "text/Language.h"
#include "text/ProgramText.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "shell_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        // No test may ever reach a real message box; the catalogue is there from the start.
        fallback_ = new ScriptedDesktop;
        ASSERT_EQ(LoadProgramText(QStringLiteral("vmr_text.dat")), QString());
    }
    void TearDown() override
    {
        delete fallback_;
        fallback_ = nullptr;
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
    ScriptedDesktop* fallback_ = nullptr;
};

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// The user's folders of one test, all inside a temporary folder.
class TempUser {
public:
    TempUser()
    {
        home = dir.filePath("home");
        dataHome = dir.filePath("data");
        configHome = dir.filePath("config");
        for (const QString& p : {home, dataHome, configHome})
            QDir().mkpath(p);
        saved_ = {qgetenv("HOME"), qgetenv("XDG_DATA_HOME"), qgetenv("XDG_CONFIG_HOME")};
        cwd_ = QDir::currentPath();
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", configHome.toLocal8Bit());
    }
    ~TempUser()
    {
        QDir::setCurrent(cwd_);
        qputenv("HOME", saved_[0]);
        qputenv("XDG_DATA_HOME", saved_[1]);
        qputenv("XDG_CONFIG_HOME", saved_[2]);
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QString home, dataHome, configHome;

private:
    std::array<QByteArray, 3> saved_;
    QString cwd_;
};

// A main window ready to start, with the user's folders and the desktop scripted.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LanguageIndex = LanguageEnglish;
        window = std::make_unique<frmMain>();
        window->InitCipherLibrary = [this] {
            ++albCalls;
            return albResult;
        };
        window->ReleaseCipherLibrary = [this] {
            ++dalbCalls;
            return 1;
        };
        window->LegacyKeyfilePath = user.path("no-legacy-keyfile");
    }
    void TearDown() override
    {
        window.reset();
        SetStartupCompletedSource(nullptr);
        LanguageIndex = LanguageEnglish;
    }

    // A text of the catalogue in a given language, whatever the current one is.
    static QString textIn(int language, int number)
    {
        const int16_t saved = LanguageIndex;
        LanguageIndex = static_cast<int16_t>(language);
        const QString t = GetText(number);
        LanguageIndex = saved;
        return t;
    }

    // The folder where velmora keeps its files, and its parameters file.
    QString programFolder() const { return QDir(user.dataHome).filePath(textIn(-1, 316)); }
    QString parametersPath() const { return QDir(programFolder()).filePath("vmr.usr"); }
    QString defaultKeyfilePath() const { return QDir(programFolder()).filePath("vmr.dat"); }
    QString registryFile() const { return RegistryKeyFilePath(HKEY_CURRENT_USER, SettingsKeyPath); }

    bool startUp()
    {
        const bool ok = window->Form_Load();
        return ok;
    }

    TempUser user;
    ScriptedDesktop desk;
    std::unique_ptr<frmMain> window;
    int32_t albResult = 1;
    int albCalls = 0;
    int dalbCalls = 0;
};
