// Drag and drop with the real mouse of an X display (moved by xdotool): files dragged onto
// the main window are attached, a received file is dragged out of its slot.
#include "XTestSupport.h"

#include "MainWindowFixture.h"
#include "ui/MainWindowInput.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

namespace {

// A window that offers files for dragging, as a file manager does.
class FileSource : public QLabel {
public:
    // Every path becomes one file URL in the same drag.
    QStringList paths;
    explicit FileSource(const QStringList& offered) : QLabel("files"), paths(offered) {}

protected:
    // The drag starts on the press itself; exec returns only once the drop ends or is refused.
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }
};

// A window that takes dropped files, as a file manager's folder does.
class FolderTarget : public QLabel {
public:
    // Holds the URLs of the last drop, and stays empty until one arrives.
    QList<QUrl> dropped;
    FolderTarget() : QLabel("folder") { setAcceptDrops(true); }

protected:
    // Drags without URLs are not accepted, so nothing else can land here.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        dropped = event->mimeData()->urls();
        event->acceptProposedAction();
    }
};

// The widget's centre in screen coordinates, given as the strings that xdotool takes.
QStringList Point(const QWidget* w)
{
    const QPoint p = w->mapToGlobal(w->rect().center());
    return {QString::number(p.x()), QString::number(p.y())};
}

// Presses the left button on from, moves in steps to to and releases it there.
void DragWithMouse(const QWidget* from, const QWidget* to)
{
    const QStringList a = Point(from);
    const QStringList b = Point(to);
    // The first move, 30 by 10 pixels past the press, makes the pointer leave the source while the
    // button is held. The last 4-pixel move gives the target one more motion before the release.
    const QString ax = QString::number(a[0].toInt() + 30), ay = QString::number(a[1].toInt() + 10);
    // Started detached so this process keeps running its event loop, and with it the drag, while
    // xdotool moves the mouse; callers must then wait for the result.
    QProcess::startDetached("xdotool", {"mousemove", a[0],        a[1],
                                        "sleep",     "0.2",       "mousedown",
                                        "1",         "sleep",     "0.2",
                                        "mousemove", ax,          ay,
                                        "sleep",     "0.3",       "mousemove",
                                        b[0],        b[1],        "sleep",
                                        "0.3",       "mousemove", QString::number(b[0].toInt() + 4),
                                        b[1],        "sleep",     "0.3",
                                        "mouseup",   "1"});
}

void ShowAt(QWidget& w, int x, int y, int width, int height)
{
    w.setGeometry(x, y, width, height);
    w.show();
}

} // namespace

class XDragAndDrop : public MainWindowTest {};

// Both paths arrive in one drop onto the text box. They fill slots 0 and 1 in order, the text
// stays empty, and scripted shows nothing.
TEST_F(XDragAndDrop, FilesDraggedFromAnotherWindowAreAttached)
{
    SKIP_WITHOUT_X("xdotool");
    const QString a = MakeFile("a.txt", "first");
    const QString b = MakeFile("b.txt", "second");
    FileSource source({a, b});
    ShowAt(*w, 0, 0, 700, 560);
    ShowAt(source, 800, 100, 200, 100);
    ASSERT_TRUE(WaitUntil([&] { return w->isVisible() && source.isVisible(); }));
    // The condition never holds, so this only runs events for 300 milliseconds.
    WaitUntil([] { return false; }, 300); // let the windows be mapped

    DragWithMouse(&source, w->txbText);
    // Waiting for the second slot covers both files, since they come in one drop.
    ASSERT_TRUE(WaitUntil([&] { return !w->txbFile[1]->text().isEmpty(); }, 8000));
    EXPECT_EQ(w->txbFile[0]->text(), a);
    EXPECT_EQ(w->txbFile[1]->text(), b);
    EXPECT_TRUE(w->txbText->toPlainText().isEmpty());
    EXPECT_TRUE(scripted->shown.empty());
}

// The message is encrypted with plan.odt attached and then decrypted. Slot 0 then holds a received
// file, which is dragged out.
TEST_F(XDragAndDrop, AReceivedFileIsDraggedOutOfItsSlotIntoAFolder)
{
    SKIP_WITHOUT_X("xdotool");
    const QByteArray content = PatternBytes(2500, 3);
    w->txbText->setPlainText("with a file");
    MainWindowSlots(*w).attach(0, MakeFile("plan.odt", content), "3 KB");
    w->cmdEncryptMessage->click();
    w->optDecrypt->setChecked(true);
    w->cmdDecryptMessage->click();
    ASSERT_EQ(w->txbFile[0]->text(), "plan.odt");
    scripted->shown.clear();

    FolderTarget folder;
    ShowAt(*w, 0, 0, 700, 560);
    ShowAt(folder, 800, 100, 200, 100);
    ASSERT_TRUE(WaitUntil([&] { return w->isVisible() && folder.isVisible(); }));
    WaitUntil([] { return false; }, 300);

    DragWithMouse(w->txbFile[0], &folder);
    ASSERT_TRUE(WaitUntil([&] { return !folder.dropped.isEmpty(); }, 8000));
    ASSERT_EQ(folder.dropped.size(), 1);
    const QString path = folder.dropped[0].toLocalFile();
    // The dropped URL must name a local file that keeps the slot's name and holds the same bytes
    // that were attached.
    EXPECT_TRUE(path.endsWith("/plan.odt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
    EXPECT_TRUE(scripted->shown.empty());
}
