#pragma once
// The files one run of velmora-cli writes (its output and received files). Each is
// written whole and atomically; an existing file is replaced only with --force; and when
// a later step fails, the files this run created are removed again, so a failed run
// leaves no file behind.
#include <QByteArray>
#include <QString>
#include <QStringList>

class OutputFiles {
public:
    explicit OutputFiles(bool force) : force_(force) {}

    // The message refusing to write path, or "" when it may be written.
    QString refusal(const QString& path) const;
    // Writes data as the whole file; the message for a failure, else "".
    QString write(const QString& path, const QByteArray& data);
    // Removes the files this run created.
    void removeCreated();

private:
    bool force_;
    QStringList created_;
};
