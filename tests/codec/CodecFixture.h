#pragma once
// Shared set-up of the codec tests that go through the real cipher library and catalogue:
// the library's work areas, the English catalogue and locale, a scripted desktop, and a
// plain stand-in for the main window's message controls.
#include "codec/EncDecMsg.h"
#include "codec/PlainMessageWindow.h"
#include "crypt/MessageBuffers.h"
#include "platform/ScriptedDesktop.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>

// Readable failure output for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& s, std::ostream* os)
{
    *os << '"' << (s.size() > 200 ? s.left(200) + "..." : s).toStdString() << '"';
}

class CodecTest : public ::testing::Test {
public:
    // The library's work areas and the English catalogue, once per process.
    static void LoadLibraryAndCatalogue();

protected:
    static void SetUpTestSuite() { LoadLibraryAndCatalogue(); }
    void SetUp() override;
    void TearDown() override;

    // Writes a file of the given bytes in the test's folder and returns its path.
    QString MakeFile(const QString& name, const QByteArray& content);
    // Shows what a command ended with, as the main window does.
    static MessageResult Shown(const MessageResult& result);
    // The one message shown so far (fails the test when there is not exactly one).
    ShownMessage OnlyMessage() const;

    MessageBuffers buffers;
    std::unique_ptr<ScriptedDesktop> scripted;
    std::unique_ptr<QTemporaryDir> folder;
};

// A key list entry as the key box shows it, and the cipher key made from it.
inline const QString TestEntry = QStringLiteral(
    "Anna \u00ab2026-01-05\u00bb Correct horse battery staple");
QString TestCipherKey();

// Two message windows, sending and receiving, both with the test key selected.
class SendReceiveTest : public CodecTest {
protected:
    PlainMessageWindow sender;
    PlainMessageWindow receiver;

    void SetUp() override
    {
        CodecTest::SetUp();
        sender.keyEntry = TestEntry;
        receiver.keyEntry = TestEntry;
    }
};

// Deterministic bytes of every value.
QByteArray PatternBytes(qsizetype n, unsigned seed = 1);
// A text of n characters with letters, blanks, tabs, line breaks and Windows-1252 letters.
QString PatternText(qsizetype n);
