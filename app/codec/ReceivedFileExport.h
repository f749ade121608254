#pragma once
// A received file dragged out of its slot onto the desktop or a file manager: written the
// way Save writes it, under its safe name, into a folder that only the user can read and
// that goes away with the program, however it ends (see ReceivedFileExportCleanup). The
// file manager copies it from there.
#include <QByteArray>
#include <QString>

class ReceivedFileExport {
public:
    // Removes what earlier runs of the program left behind.
    ReceivedFileExport();
    ~ReceivedFileExport();
    ReceivedFileExport(const ReceivedFileExport&) = delete;
    ReceivedFileExport& operator=(const ReceivedFileExport&) = delete;

    // Writes content as the file of slot 0..2, named by the safe form of name (a received
    // name or, once saved, its full path). Result: the written file's path, or empty with
    // error set to the system's description.
    QString write(int slot, const QString& name, const QByteArray& content, QString& error);

private:
    // Makes this run's folder and takes its lock; false with error set when it cannot.
    bool makeFolder(QString& error);

    QByteArray folder_; // empty until the first file is written
    int lock_ = -1;     // open on folder_ and locked while the program runs
};
