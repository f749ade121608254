// One velmora per user: a second start finds the first, asks for its window and ends.
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace {

// Lets events run until done() or a second has passed.
bool WaitFor(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(1000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(SingleInstance, ASecondStartBringsTheFirstToTheFrontAndEnds)
{
    QTemporaryDir folder;
    const QString name = folder.filePath("velmora.socket");
    SingleInstance first(name);
    int asked = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++asked; });
    ASSERT_TRUE(first.claim());

    SingleInstance second(name);
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(WaitFor([&] { return asked == 1; }));
    SingleInstance third(name);
    EXPECT_FALSE(third.claim());
    EXPECT_TRUE(WaitFor([&] { return asked == 2; }));
}

TEST(SingleInstance, ASocketLeftByAnEndedRunDoesNotStopTheNextStart)
{
    QTemporaryDir folder;
    const QString name = folder.filePath("velmora.socket");
    {
        QFile leftOver(name);
        ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    }
    SingleInstance next(name);
    EXPECT_TRUE(next.claim());
    SingleInstance later(name);
    EXPECT_FALSE(later.claim());
}

TEST(SingleInstance, TheDefaultSocketIsTheUsersOwn)
{
    const QString name = SingleInstance::DefaultName();
    EXPECT_TRUE(name.startsWith(u'/'));
    EXPECT_TRUE(name.contains(QString::number(::getuid())));
}

} // namespace
