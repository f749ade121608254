#pragma once
// The parameters file vmr.usr: two quoted lines, the keyfile path and the language index,
// each ending in CR LF.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

struct Parameters {
    QString keyfilePath;
    int16_t languageIndex = 0;
};

// The two fields of a parameters file; nothing when the file is incomplete or damaged
// (a missing field, an empty path, a language number too large for its field).
std::optional<Parameters> parseParametersFile(const QByteArray& content);

// Where a keyfile path holds a character the parameters file cannot keep (a control
// character, which its reader takes for damage), or -1.
qsizetype firstUnusablePathCharacter(const QString& path);

// The files velmora keeps in its folder below the application-data folder.
inline constexpr char ParametersFileName[] = "vmr.usr";
inline constexpr char KeyfileName[] = "vmr.dat";

// That folder's name.
QString ProgramFolderName();

// The parameters file at path, or nothing when it is missing, far too large or damaged.
std::optional<Parameters> readParametersFile(const QString& path);

// The file's bytes for the given values.
QByteArray formatParametersFile(const QString& keyfilePath, int16_t languageIndex);
