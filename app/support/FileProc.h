#pragma once
// Whole-file reading and writing, file existence and copying. Failures come back as the
// system's description of the error (empty on success) or false, never as exceptions.
// The program's own text files are Windows-1252 with CR LF; the user's text files are
// UTF-8. File contents as bytes are never converted.
#include <QByteArray>
#include <QString>

// The system's description of an error number (strerror), as failures report it.
QString SystemErrorText(int err);

// True when a file (not a folder) exists at path.
bool FileExists(const QString& path);

// The whole file as text: UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark
// is dropped), else Windows-1252, so older files keep reading right. A read failure (a
// missing file too) gives an empty text and, when errorText is given, the system's
// description of the error in it (it stays empty on success).
QString ReadTextFile(const QString& path, QString* errorText = nullptr);

// Writes text and CR LF (plain), or the text in double quotes and CR LF (not plain),
// replacing the file or appending to it. A text holding a character that Windows-1252
// cannot store is refused with an English error text; the file is then left as it was.
QString WriteTextFile(const QString& text, const QString& path, bool plain, bool append = false);

// Replaces the file with text as UTF-8 with LF line breaks, ending in a line break, as
// the user's editors expect.
QString WriteUserTextFile(const QString& text, const QString& path);

// The text of a file's bytes: UTF-8 when valid (byte-order mark dropped), else Windows-1252.
QString DecodeUserText(const QByteArray& bytes);

// Replaces the file with exactly content.
QString WriteFileBytes(const QByteArray& content, const QString& path);

// Writes all of bytes to the open descriptor fd, resuming after signals and short writes.
// Result: 0, or the system's error number (EIO when fd takes nothing more).
int WriteAll(int fd, const QByteArray& bytes);

// Copies a file; without overwrite an existing destination is an error. The copy of an
// owner-only file (a keyfile) is owner-only too.
bool CopyFileReport(const QString& sourcePath, const QString& destinationPath, QString& errorText,
                    bool overwrite);

// True when both paths lead to one place, however they are written: the same file (device
// and inode, so a symlinked folder or a hard link counts), or, where neither file exists
// yet, the same name in the same folder.
bool SamePlace(const QString& a, const QString& b);

// True when both files can be read and hold the same bytes; otherwise false with the
// system's description of a read failure in errorText (empty when the bytes differ).
bool SameFileContent(const QString& a, const QString& b, QString& errorText);
