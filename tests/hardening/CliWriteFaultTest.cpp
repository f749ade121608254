// velmora-cli's output files while the device fails part-way, in writing or in putting
// them in place: the run fails with the writer's error and every file stays as it was.
#include "CodecFixture.h"
#include "FaultInjection.h"

#include "cli/OutputFiles.h"
#include "text/ProgramText.h"

#include <QDir>
#include <QFile>

namespace {

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The nth rename of a run fails as a failing device makes it; the others go through.
int gRenames = 0;
int gFailingRename = 0;
int nthRenameFails(const char*, const char*)
{
    if (++gRenames != gFailingRename)
        return 0;
    errno = EIO;
    return -1;
}

} // namespace

using CliWriteFaults = CodecTest;

TEST_F(CliWriteFaults, AFailedRunLeavesEveryFileAsItWas)
{
    const QString out = folder->filePath("out");
    const QString names[] = {out + "/a.txt", out + "/b.txt", out + "/c.txt"};
    struct Case {
        WriteFault fault;
        int failingRename; // 0: the fault's own calls fail
    };
    std::vector<Case> cases;
    for (const WriteFault& fault : AllWriteFaults)
        cases.push_back({fault, 0});
    // Putting the second or third file in place fails after the first ones were.
    cases.push_back({{"second rename fails", {nullptr, nullptr, nthRenameFails}, EIO}, 2});
    cases.push_back({{"third rename fails", {nullptr, nullptr, nthRenameFails}, EIO}, 3});
    for (const auto& [fault, failingRename] : cases) {
        SCOPED_TRACE(fault.name);
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        {
            QFile f(names[0]);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old a");
        }
        gRenames = 0;
        gFailingRename = failingRename;

        OutputFiles files(true);
        QString failure;
        {
            FaultScope scope(fault.faults);
            for (const QString& name : names)
                if (failure.isEmpty())
                    failure = files.stage(name, "new " + QFile::encodeName(name).right(5));
            if (failure.isEmpty())
                failure = files.commit();
        }
        EXPECT_TRUE(failure.endsWith(systemText(fault.err))) << failure.toStdString();
        EXPECT_EQ(folderEntries(out), QStringList{"a.txt"});
        EXPECT_EQ(contentOf(names[0]), "old a");
    }
}
