// Saving a received file over an existing one while the device fails part-way: the file
// before stays byte for byte, the user sees the writer's error, the slot is not marked
// saved, and saving again works. Saving over a link replaces the link alone.
#include "CodecFixture.h"
#include "FaultInjection.h"

#include "text/ProgramText.h"
#include "ui/frmMain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A file that cannot be opened reads as a marker text, so a lost target fails the byte comparisons
// visibly instead of comparing as empty.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class AttachmentWriteFaults : public CodecTest {
protected:
    // A message with an attached file, sent and received through the window.
    void ReceiveAttachedFile(frmMain& w, const QByteArray& content)
    {
        w.cboKeys->addItem(TestEntry);
        w.cboKeys->setCurrentIndex(0);
        w.optEncrypt->setChecked(true);
        w.optEncrypt_Click();
        w.txbText->setPlainText("the report is attached");
        // The name is queued before the click that asks for a file, so the first slot attaches the
        // made file; after decryption the slot shows only the bare name.
        scripted->fileNames.push_back(MakeFile("report.bin", content));
        w.cmdAppendSaveFile[0]->click();
        w.cmdEncryptMessage->click();
        w.optDecrypt->setChecked(true);
        w.cmdDecryptMessage->click();
        ASSERT_EQ(w.txbFile[0]->text(), "report.bin");
    }
};

TEST_F(AttachmentWriteFaults, TheOldFileStaysAndTheFailureIsShown)
{
    frmMain w;
    // 20000 bytes whose values vary with position: byte 300 is 300*37+1 = 11101, kept as 93 once
    // cut to a char. They are longer than before, so any partial write shows.
    QByteArray content(20000, '\0');
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char(i * 37 + i / 251);
    ReceiveAttachedFile(w, content);

    const QString out = folder->filePath("out");
    QDir().mkpath(out);
    const QString target = out + "/report.bin";
    const QByteArray before("the file that was here first, shorter than the new one");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(before);
    }

    for (const WriteFault& fault : AllWriteFaults) {
        SCOPED_TRACE(fault.name);
        scripted->shown.clear();
        // Each click takes one queued name, so the target is queued again for every fault.
        scripted->fileNames.push_back(target);
        {
            // The scope ends before the checks, so only the save itself meets the fault.
            FaultScope scope(fault.faults);
            w.cmdAppendSaveFile[0]->click();
        }
        EXPECT_EQ(contentOf(target), before);
        // Only report.bin in the folder means the failed save left no temporary file behind.
        EXPECT_EQ(folderEntries(out), QStringList{"report.bin"});
        ASSERT_EQ(scripted->shown.size(), 1u);
        // Exactly one message, worded as the system's text for the fault's error.
        EXPECT_EQ(scripted->shown[0].text, systemText(fault.err));
        EXPECT_EQ(scripted->shown[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(scripted->shown[0].title, GetText(13));
        EXPECT_EQ(w.txbFile[0]->text(), "report.bin");
        EXPECT_TRUE(w.lblSaved[0]->isHidden());
        EXPECT_FALSE(scripted->ended);
    }

    // With the faults gone the same save goes through without a message, writes the new content,
    // shows the full path and reveals the saved label.
    scripted->shown.clear();
    scripted->fileNames.push_back(target);
    w.cmdAppendSaveFile[0]->click();
    EXPECT_TRUE(scripted->shown.empty());
    EXPECT_EQ(contentOf(target), content);
    EXPECT_EQ(w.txbFile[0]->text(), target);
    EXPECT_FALSE(w.lblSaved[0]->isHidden());
}

TEST_F(AttachmentWriteFaults, SavingOverALinkReplacesTheLinkNotWhatItPointsTo)
{
    frmMain w;
    ReceiveAttachedFile(w, "the received report");
    const QString victim = MakeFile("victim.txt", "the victim's own bytes");
    const QString link = folder->filePath("report.bin.lnk");
    // QFile::link makes a symbolic link here. After the save the link path must be an ordinary
    // file with the received bytes, while the victim keeps its own.
    ASSERT_TRUE(QFile::link(victim, link));
    scripted->shown.clear();
    scripted->fileNames.push_back(link);
    w.cmdAppendSaveFile[0]->click();
    EXPECT_TRUE(scripted->shown.empty());
    EXPECT_EQ(contentOf(victim), "the victim's own bytes");
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentOf(link), "the received report");
}
