#pragma once
// velmora-cli run as its own process against the window's codec in this process: a key
// file, a key list, an empty work folder, and the window's or a hand-built message.
#include "CliRunner.h"
#include "CodecFixture.h"

#include "codec/EncDecMsg.h"
#include "codec/Envelope.h"
#include "codec/SelfTestLink.h"
#include "keys/KeyRules.h"
#include "keys/KeyfileCrypt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <utility>
#include <vector>

inline const QString MasterKey = QStringLiteral("my master key of some length");

inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

inline QByteArray Lf(QByteArray bytes) { return bytes.replace("\r\n", "\n"); }

// Every entry of a folder, hidden ones and links included, with what it holds: a link as
// "-> target", a file as its bytes.
using Contents = std::map<QString, QByteArray>;
inline Contents FolderContents(const QString& folder)
{
    Contents contents;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QFileInfo info(dir.filePath(name));
        contents[name] = info.isSymLink() ? "-> " + QFile::encodeName(info.symLinkTarget())
                                          : ReadFile(info.filePath());
    }
    return contents;
}

class CliTest : public CodecTest {
protected:
    PlainMessageWindow window;
    QString keyFile; // holds the test entry's key as typed, as --key-file reads it
    QString keyfile; // a key list under MasterKey
    QString work;    // an empty folder for received files and outputs

    void SetUp() override
    {
        CodecTest::SetUp();
        window.keyEntry = TestEntry;
        keyFile = MakeFile("key.txt", EntryKey(TestEntry).toUtf8() + "\n");
        work = folder->filePath("work");
        ASSERT_TRUE(QDir().mkpath(work));
        keyfile = folder->filePath("vmr.dat");
        QByteArray cipher;
        const std::vector<ListEntry> entries = {
            {TestEntry, 2461046},
            {QStringLiteral("Bernd \u00ab2026-02-01\u00bb otherkeyotherkeyother"), 2461070},
            {QStringLiteral("Bernhard \u00ab2026-03-01\u00bb thirdkeythirdkeythird"), 2461100},
        };
        ASSERT_GT(EncryptKeyList(buffers.MessageWorkBuffer, entries, MasterKey, cipher), 0);
        QFile f(keyfile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cipher);
    }

    // Runs velmora-cli in English unless the test says otherwise; a master key goes to
    // descriptor 3, as --master-key-fd 3 tells.
    CliRun Run(QStringList args, const QByteArray& input = {},
               std::optional<QByteArray> master = {}, std::map<QString, QString> env = {})
    {
        if (master)
            args << "--master-key-fd"
                 << "3";
        CliCall call;
        call.args = std::move(args);
        call.input = input;
        call.masterKey = std::move(master);
        call.environment = std::move(env);
        return Run(std::move(call));
    }
    CliRun Run(CliCall call)
    {
        call.environment.try_emplace(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        call.environment.try_emplace(QStringLiteral("LC_ALL"), QString());
        call.environment.try_emplace(QStringLiteral("LC_MESSAGES"), QString());
        return RunCli(call);
    }

    // The window's armour for its text and files (CR LF lines).
    QByteArray WindowArmour()
    {
        EXPECT_TRUE(BuildAndEncryptMessage(window, buffers).ok());
        return buffers.ArmouredText;
    }

    // A message built by hand, so it can carry names no file on this disk can have: the
    // text and files in Windows-1252, armoured under the test key (CR LF lines).
    QByteArray HandBuiltArmour(const QByteArray& text,
                               const std::vector<std::pair<QByteArray, QByteArray>>& files)
    {
        buffers.EnvelopeText = EnvelopeStart(text);
        for (const auto& [name, content] : files)
            EnvelopeAppendFile(buffers.EnvelopeText, name, content);
        EnvelopeFinish(buffers.EnvelopeText);
        SelfTestLink test;
        EXPECT_TRUE(EncryptAndArmour(buffers, TestCipherKey(), test).ok());
        return buffers.ArmouredText;
    }

    // A failed run: status 1, the message on standard error, nothing on standard output
    // and nothing new in the work folder.
    void ExpectFailure(const CliRun& run, const QString& message)
    {
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(message))
            << run.err.toStdString() << "\nwanted: " << message.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.left(200).toStdString();
        EXPECT_EQ(FolderContents(work), Contents{});
    }
};
