// A received file written for dragging out of its slot.
#include "CodecFixture.h"

#include "codec/ReceivedFileExport.h"

#include <QFile>
#include <QFileInfo>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

TEST(ReceivedFileExport, WritesEachSlotsFileUnderItsSafeNameInAPrivateFolder)
{
    QString error;
    QString first;
    QString folder;
    {
        ReceivedFileExport files;
        const QByteArray content = PatternBytes(5000, 9);
        first = files.write(0, "report.pdf", content, error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(QFileInfo(first).fileName(), "report.pdf");
        EXPECT_EQ(ReadAll(first), content);
        folder = QFileInfo(QFileInfo(first).path()).path();
        EXPECT_EQ(QFileInfo(folder).permissions()
                      & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
                  0);

        // A saved slot shows its full path; a hostile name never leaves the slot's folder;
        // two slots may hold the same name.
        const struct {
            int slot;
            QString name;
            QString written;
        } cases[] = {
            {1, "/home/ben/saved/report.pdf", "report.pdf"},
            {2, "..\\..\\.bashrc", "_.bashrc"},
            {1, "..", "_.."},
        };
        for (const auto& c : cases) {
            const QString path = files.write(c.slot, c.name, "x", error);
            ASSERT_TRUE(error.isEmpty());
            EXPECT_EQ(QFileInfo(path).fileName(), c.written) << c.name.toStdString();
            EXPECT_EQ(QFileInfo(QFileInfo(path).path()).path(), folder);
        }
        // The slot's earlier file is gone, the other slot's stays.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(folder + "/2/report.pdf").filePath()));
        EXPECT_TRUE(QFileInfo::exists(first));
    }
    EXPECT_FALSE(QFileInfo::exists(folder)); // gone with the program
}
