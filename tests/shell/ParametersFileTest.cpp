/*
 * Tests formatParametersFile and parseParametersFile, which write and read the two-line file
 * holding the keyfile path and the language index. The writer quotes each field and ends each line
 * in CR LF. The reader must accept that form and several looser ones, map non-numeric or
 * out-of-range language values to 0, and give no value for damaged input. A round trip and a
 * byte-level sweep check that the two agree and that any accepted result is usable.
 */
#include "shell/ParametersFile.h"

#include <gtest/gtest.h>

// E.g. path "/k" with language 1 gives the quoted path, CR LF, the quoted 1 and CR LF, 12 bytes in
// all.
TEST(ParametersFile, WritesTwoQuotedLinesEachEndingInCrLf)
{
    EXPECT_EQ(formatParametersFile("/home/ann/.local/share/Velmora/vmr.dat", 0),
              QByteArray("\"/home/ann/.local/share/Velmora/vmr.dat\"\r\n\"0\"\r\n"));
    EXPECT_EQ(formatParametersFile("/k", 1), QByteArray("\"/k\"\r\n\"1\"\r\n"));
}

// Paths with blanks, commas, quotes and letters inside or beyond Windows-1252 must come back
// unchanged, so whatever encoding and quoting the writer uses must be undone exactly by the
// reader.
TEST(ParametersFile, WhatIsWrittenReadsBackTheSame)
{
    const struct {
        QString path;
        int16_t language;
    } cases[] = {
        {"/home/ann/.local/share/Velmora/vmr.dat", 0},
        {"/home/ann/my keys, old/vmr.dat", 1}, // blank and comma inside the quotes
        {QString::fromUtf8("/home/jürgen/Schlüssel/vmr.dat"), 1}, // Windows-1252 letters
        {QString::fromUtf8("/home/дмитрий/vmr.dat"), 0},          // beyond Windows-1252
        {"C:\\Program Files\\Corvane\\vmr459\\vmr.dat", 0},
        {"/home/ann/\"old\" keys/vmr.dat\"", 1}, // quotes inside a folder and file name
    };
    for (const auto& c : cases) {
        const auto p = parseParametersFile(formatParametersFile(c.path, c.language));
        ASSERT_TRUE(p.has_value()) << c.path.toStdString();
        EXPECT_EQ(p->keyfilePath, c.path);
        EXPECT_EQ(p->languageIndex, c.language);
    }
}

// The lone byte 0xFC is not valid UTF-8; the reader must take it as Windows-1252 and yield ü.
TEST(ParametersFile, Windows1252BytesAreReadAsWindows1252)
{
    const auto p = parseParametersFile("\"/home/j\xFCrgen/vmr.dat\"\r\n\"1\"\r\n");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->keyfilePath, QString::fromUtf8("/home/jürgen/vmr.dat"));
}

// The language field takes its leading number, so "1 and more" gives 1. A field with no number, an
// empty field, 7 or -1 gives 0 rather than a failure.
TEST(ParametersFile, FieldsAreReadAsTheyAlwaysWere)
{
    const struct {
        QByteArray content;
        const char* path;
        int16_t language;
    } cases[] = {
        {"\"/a/vmr.dat\"\r\n\"1\"\r\n", "/a/vmr.dat", 1},
        {"\"/a/vmr.dat\"\n\"1\"\n", "/a/vmr.dat", 1},              // LF line ends
        {"\"/a/vmr.dat\",\"1\"\r\n", "/a/vmr.dat", 1},             // comma-separated
        {"/a/vmr.dat\r\n1\r\n", "/a/vmr.dat", 1},                  // unquoted fields
        {"  \"/a/vmr.dat\"  \r\n  \"1\"", "/a/vmr.dat", 1},        // blanks, no final line end
        {"\"/a/vmr.dat\"\r\n\"1 and more\"\r\n", "/a/vmr.dat", 1}, // leading number
        {"\"/a/vmr.dat\"\r\n\"German\"\r\n", "/a/vmr.dat", 0},     // no number gives 0
        {"\"/a/vmr.dat\"\r\n\"\"\r\n", "/a/vmr.dat", 0},
        {"\"/a/vmr.dat\"\r\n\"7\"\r\n", "/a/vmr.dat", 0}, // no such language: English
        {"\"/a/vmr.dat\"\r\n\"-1\"\r\n", "/a/vmr.dat", 0},
    };
    for (const auto& c : cases) {
        const auto p = parseParametersFile(c.content);
        ASSERT_TRUE(p.has_value()) << c.content.toStdString();
        EXPECT_EQ(p->keyfilePath, QString(c.path)) << c.content.toStdString();
        EXPECT_EQ(p->languageIndex, c.language) << c.content.toStdString();
    }
}

// 40000 fails, unlike 7, because it does not fit a 16-bit field (limit 32767). The explicit
// lengths 14 and 7 keep embedded NUL bytes that construction from a plain C string would stop at.
TEST(ParametersFile, DamagedFilesGiveNothing)
{
    const QByteArray cases[] = {
        "",
        "\r\n\r\n",
        "\"/a/vmr.dat\"\r\n",                       // one line
        "\"/a/vmr.dat\"",                           // one line, no line end
        "\"/a/vmr.dat\"\r\n\"99999999999999\"\r\n", // number too large for its field
        "\"/a/vmr.dat\"\r\n\"40000\"\r\n",
        "\"\"\r\n\"0\"\r\n",                       // no path
        QByteArray("\"/a/\0b\"\r\n\"0\"\r\n", 14), // control character in the path
        QByteArray("\x00\x01\x02\xFF\xFE\x80\x00", 7),
    };
    for (const QByteArray& c : cases)
        EXPECT_FALSE(parseParametersFile(c).has_value()) << c.toHex().toStdString();
}

// The inputs are 21 prefixes of the text, from 0 to 20 bytes, plus 256 one-byte paths. Whatever
// the reader accepts must have a non-blank path, a language of 0 or 1, and no character below
// 0x20.
TEST(ParametersFile, AnyBytesGiveNothingOrAUsablePathAndALanguage)
{
    // Every prefix of a mixed text, and every single byte value as a path.
    QByteArray text("\"/x,y\"\"\r\n\r\"12\",,\n\"\xFF\x00\"3", 20);
    std::vector<QByteArray> inputs;
    for (int n = 0; n <= text.size(); ++n)
        inputs.push_back(text.left(n));
    for (int b = 0; b < 256; ++b)
        inputs.push_back(QByteArray("\"") + char(b) + "\"\r\n\"1\"\r\n");
    for (const QByteArray& input : inputs) {
        const auto p = parseParametersFile(input);
        if (!p)
            continue;
        EXPECT_FALSE(p->keyfilePath.trimmed().isEmpty()) << input.toHex().toStdString();
        EXPECT_TRUE(p->languageIndex == 0 || p->languageIndex == 1);
        for (QChar c : p->keyfilePath)
            EXPECT_GE(c.unicode(), 0x20) << input.toHex().toStdString();
    }
}
