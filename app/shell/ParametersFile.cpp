#include "shell/ParametersFile.h"

#include "support/Cp1252.h"
#include "text/ProgramText.h"

#include <QFile>

#include <QStringDecoder>

#include <cstring>

namespace {

// Reads quoted or unquoted fields the way the file has always been read: a quoted field
// is the text between the quotes; an unquoted one runs to the next comma or line end.
class FieldReader {
public:
    explicit FieldReader(const QByteArray& data) : data_(data) {}

    std::optional<QByteArray> next()
    {
        skip(" \t");
        skipLineEnds();
        skip(" \t");
        if (pos_ >= data_.size())
            return std::nullopt;
        QByteArray field;
        if (data_[pos_] == '"') {
            // A doubled quote inside the quotes is one quote of the field (a folder name
            // may hold one); a file without such pairs reads as it always did.
            ++pos_;
            while (pos_ < data_.size()) {
                if (data_[pos_] == '"') {
                    if (pos_ + 1 < data_.size() && data_[pos_ + 1] == '"') {
                        field += '"';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                field += data_[pos_++];
            }
            // Whatever follows the closing quote up to the separator is not part of it.
            while (pos_ < data_.size() && !isSeparator(data_[pos_]))
                ++pos_;
        } else {
            const qsizetype start = pos_;
            while (pos_ < data_.size() && !isSeparator(data_[pos_]))
                ++pos_;
            field = data_.mid(start, pos_ - start).trimmed();
        }
        if (pos_ < data_.size() && data_[pos_] == ',')
            ++pos_;
        return field;
    }

private:
    static bool isSeparator(char c) { return c == ',' || c == '\r' || c == '\n'; }
    void skip(const char* chars)
    {
        while (pos_ < data_.size() && std::strchr(chars, data_[pos_]) && data_[pos_] != '\0')
            ++pos_;
    }
    void skipLineEnds()
    {
        while (pos_ < data_.size() && (data_[pos_] == '\r' || data_[pos_] == '\n'))
            ++pos_;
    }

    const QByteArray& data_;
    qsizetype pos_ = 0;
};

// The leading decimal number of a field; text that does not start with one gives 0.
// Nothing when the number does not fit a 16-bit integer.
std::optional<int16_t> leadingNumber(const QByteArray& field)
{
    qsizetype i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+'))
        negative = field[i++] == '-';
    long value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = value * 10 + (field[i] - '0');
        if (value > 32768)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 32767 || value < -32768)
        return std::nullopt;
    return static_cast<int16_t>(value);
}

// The file is Windows-1252 text; a path that 1252 cannot hold is kept in UTF-8.
QString decodePath(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    bool ascii = true;
    for (char c : bytes)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (!ascii && !utf8.hasError())
        return asUtf8;
    return fromCp1252(bytes);
}

QByteArray encodePath(const QString& path)
{
    return firstNonCp1252(path) < 0 ? toCp1252(path) : path.toUtf8();
}

} // namespace

qsizetype firstUnusablePathCharacter(const QString& path)
{
    for (qsizetype i = 0; i < path.size(); ++i)
        if (path[i].unicode() < 0x20)
            return i;
    return -1;
}

std::optional<Parameters> parseParametersFile(const QByteArray& content)
{
    FieldReader reader(content);
    const auto path = reader.next();
    if (!path)
        return std::nullopt;
    const auto language = reader.next();
    if (!language)
        return std::nullopt;
    const auto number = leadingNumber(*language);
    if (!number)
        return std::nullopt;
    Parameters p;
    p.keyfilePath = decodePath(*path);
    if (p.keyfilePath.trimmed().isEmpty() || firstUnusablePathCharacter(p.keyfilePath) >= 0)
        return std::nullopt;
    // Only English and German exist; any other number means English.
    p.languageIndex = (*number == 1) ? 1 : 0;
    return p;
}

QByteArray formatParametersFile(const QString& keyfilePath, int16_t languageIndex)
{
    QByteArray out;
    QByteArray path = encodePath(keyfilePath);
    path.replace("\"", "\"\"");
    out += '"' + path + "\"\r\n";
    out += '"' + QByteArray::number(languageIndex).trimmed() + "\"\r\n";
    return out;
}

QString ProgramFolderName()
{
    const QString name = GetText(316);
    return name.trimmed().isEmpty() ? QStringLiteral("velmora") : name;
}

std::optional<Parameters> readParametersFile(const QString& path)
{
    QFile file(path);
    // A sane parameters file is a few hundred bytes; anything far larger is damaged.
    if (file.open(QIODevice::ReadOnly) && file.size() <= 64 * 1024)
        return parseParametersFile(file.readAll());
    return std::nullopt;
}
