/*
 * Random test data drawn from a UniformSource: texts from a weighted character pool, bytes in a
 * code range, pronounceable file names with an extension from a list, and sentences from Vmr::mt
 * seeded by a single-precision draw. Lengths come from RoundHalfEven of a draw. In fast mode only
 * FastPoolSize characters or bytes are drawn one by one, and the rest is grown from copied pieces
 * of what is already there.
 */
#include "codec/TestGenerators.h"

#include "outside/Vmr.h"
#include "support/Cp1252.h"

#include <algorithm>
#include <chrono>
#include <cmath>

std::uint64_t UniformRandom::timerSeed()
{
    // The clock's raw tick count is the seed, so each call differs.
    return static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

namespace {

// Upper and lower case letters, twice over; the pool takes this twice, so each letter stands four
// times in it.
QString Letters()
{
    QString s;
    for (int round = 0; round < 2; ++round) {
        for (char c = 'A'; c <= 'Z'; ++c)
            s += QLatin1Char(c);
        for (char c = 'a'; c <= 'z'; ++c)
            s += QLatin1Char(c);
    }
    return s;
}

// Index Int(n x u), kept inside 0..n-1.
qsizetype Pick(qsizetype n, double u)
{
    // For n = 3 and u = 0.999 this is floor(2.997) = 2; the clamp keeps a draw of 1 or below 0
    // inside the range.
    const auto k = static_cast<qsizetype>(std::floor(static_cast<double>(n) * u));
    return std::clamp<qsizetype>(k, 0, n - 1);
}

// Appends copies of pieces of the text itself until it holds len characters, then cuts
// it there: a large text costs a few thousand draws, not one per character.
template <typename Text>
void GrowBySelfCopies(Text& text, qsizetype len, UniformSource& u)
{
    while (text.size() < len) {
        // start is 1-based, from 1 to 3901; count runs from 20 to 161, and mid gives fewer
        // characters when the piece passes the end.
        const qsizetype start = RoundHalfEven(u.next() * 3900 + 1);
        const qsizetype count = RoundHalfEven(u.next() * 141 + 20);
        text += text.mid(start - 1, count);
    }
    text.truncate(len);
}

} // namespace

QString TestCharacterPool()
{
    static const QString pool = Letters() + QStringLiteral("aeiouàáâãäåæèéêëìíîïòóôõöøùúû")
                                + QString(48, u' ') + Letters();
    return pool;
}

std::int64_t RoundHalfEven(double x)
{
    const double low = std::floor(x);
    const double fraction = x - low;
    auto result = static_cast<std::int64_t>(low);
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (low -3, odd) gives -2.
    if (fraction > 0.5 || (fraction == 0.5 && result % 2 != 0))
        ++result;
    return result;
}

float SingleDraw(UniformSource& u)
{
    const float f = static_cast<float>(u.next());
    // A double just below 1 can round up to 1 as a float.
    return f < 1.0f ? f : std::nextafter(1.0f, 0.0f);
}

std::int32_t TestSentenceSeed(float u)
{
    // A draw below 1 gives floor(u × 32000 + 1) in 1..32000.
    const auto seed = static_cast<std::int32_t>(std::floor(static_cast<double>(u) * 32000 + 1));
    return std::clamp(seed, 1, 32000);
}

QString TestSentence(UniformSource& u)
{
    QByteArray buffer(1024, '\0');
    const std::int32_t seed = TestSentenceSeed(SingleDraw(u));
    const std::int32_t n = Vmr::mt(seed, reinterpret_cast<uint8_t*>(buffer.data()));
    // The generator writes at most 410 characters and a zero; anything else is not a text.
    if (n <= 0 || n >= buffer.size())
        return {};
    return fromCp1252(buffer.left(n));
}

QString RandomText(int minLen, int maxLen, bool fast, UniformSource& u)
{
    if (maxLen == 0)
        return {};
    // For minLen 5, maxLen 10 and u = 0.5, round(3.0) + 5 gives 8.
    const qsizetype len = RoundHalfEven(u.next() * (maxLen - minLen + 1)) + minLen;
    const QString pool = TestCharacterPool();
    QString text;
    const qsizetype draws = fast ? FastPoolSize : len;
    text.reserve(std::max(draws, len));
    for (qsizetype i = 0; i < draws; ++i)
        text += pool.at(Pick(pool.size(), u.next()));
    if (fast)
        GrowBySelfCopies(text, std::max<qsizetype>(len, 0), u);
    // Leading and trailing spaces from the pool are cut, so the text can come out shorter than
    // len, or empty.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    text = text.mid(first, last - first);
    if (!text.isEmpty())
        text[0] = upperCp1252(text.left(1)).at(0);
    return text;
}

QByteArray RandomBytes(int minLen, int maxLen, int lo, int hi, bool fast, UniformSource& u)
{
    // Unlike RandomText, minLen is added before rounding, and a negative result becomes 0.
    const qsizetype len = std::max<std::int64_t>(
        RoundHalfEven(u.next() * (maxLen - minLen + 1) + minLen), 0);
    QByteArray bytes;
    const qsizetype draws = fast ? FastPoolSize : len;
    bytes.reserve(std::max(draws, len));
    for (qsizetype i = 0; i < draws; ++i) {
        // For lo 32, hi 126 and u = 0.5, floor(95 × 0.5 + 32) gives 79.
        const auto code = static_cast<int>(std::floor((hi - lo + 1) * u.next() + lo));
        bytes += static_cast<char>(static_cast<unsigned char>(std::clamp(code, lo, hi)));
    }
    if (fast)
        GrowBySelfCopies(bytes, len, u);
    return bytes;
}

QString RandomFileName(const QString& extensions, UniformSource& u)
{
    static const QLatin1StringView consonants(TestConsonants);
    static const QLatin1StringView vowels(TestVowels);
    // One to three consonant-vowel pairs and a closing consonant: a stem of 3, 5 or 7 characters.
    const qsizetype pairs = Pick(3, u.next()) + 1;
    QString name;
    while (name.size() < 2 * pairs) {
        name += consonants.at(Pick(consonants.size(), u.next()));
        name += vowels.at(Pick(vowels.size(), u.next()));
    }
    name += consonants.at(Pick(consonants.size(), u.next()));
    if (!extensions.isEmpty())
        name += u'.' + RandomExtension(extensions, u);
    return name;
}

QString RandomExtension(const QString& list, UniformSource& u)
{
    // The list is 3-character extensions run together: for "txtdocpdf" and u = 0.5, k is 2 and the
    // result is "doc".
    const qsizetype n = list.size() / 3;
    if (n == 0)
        return {};
    const qsizetype k = Pick(n, u.next()) + 1;
    return list.mid((k - 1) * 3, 3);
}
