#pragma once
// The envelope: the text and up to three files packed into one single-byte string,
//   text length, tab, text, { file name, tab, file length, tab, file content }, tab
// The length fields delimit text and contents, so nothing inside them is escaped.
#include <QByteArray>
#include <QString>
#include <array>

// Starts an envelope with the text portion.
QByteArray EnvelopeStart(const QByteArray& text);
// Appends one file to an envelope.
void EnvelopeAppendFile(QByteArray& envelope, const QByteArray& name, const QByteArray& content);
// Closes an envelope with its final tab.
void EnvelopeFinish(QByteArray& envelope);

// The part of a path after its last folder separator.
QString FileNameWithoutFolder(const QString& path);

// Split result codes: 0 complete; -1 no tab at all or a text length that is not a plain
// number; 10 x slot + 1 no tab after the slot's name; 10 x slot + 2 no tab after the slot's
// length, or a length that is not a plain number.
struct EnvelopeFile {
    QByteArray name; // as carried, not yet made safe for showing or saving
    bool hasContent = false;
    QByteArray content;
};
struct EnvelopeParts {
    int code = -1;
    bool hasText = false; // the text field was read (also when a later field failed)
    QByteArray text;
    int fileCount = 0; // files whose name was read; the last may lack its content
    std::array<EnvelopeFile, 3> files;
};

// Splits an envelope field by field. A field that runs past the end of the envelope is
// cut at the end; a length field is read only when it is all digits and fits 32 bits, so
// a damaged or hostile envelope is refused rather than read outside its bounds.
EnvelopeParts SplitEnvelope(const QByteArray& envelope);

// A received file name made safe to show and to offer for saving: only the part after the
// last "/" or "\", control characters shown as "_", and a name that would then be empty,
// hidden (a leading ".") or read as an option (a leading "-") given a leading "_".
QString SafeReceivedFileName(const QString& name);
