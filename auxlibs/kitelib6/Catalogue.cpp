// The catalogue file "vmr_text.dat": one text per line, as
//
//     <number> <language> <text>
//
// number 1 to 32767; language EN (English), DE (German) or * (every language, also the
// one not yet known at start-up); between number and language one or more spaces or
// tabs, after the language exactly one space or tab, then the text up to the line's end
// (trailing spaces belong to the text). In the text "\n" stands for a line break
// (CR LF) and "\\" for one backslash. Blank lines and lines whose first non-blank
// character is "#" are comments. Lines end in LF or CR LF. The file is UTF-8 (with or
// without byte-order mark) when it is valid UTF-8, else Windows-1252; texts are held
// and handed out as Windows-1252 bytes, at most 1024 of them each.
//
// Faults found while reading, in file order, the first one wins:
//   a line holding no complete record (no number, a number out of range, no or an
//   unknown language, no text)            -> -500 - line ("missing string")
//   a text longer than 1024 characters     -> -1000 - line
//   a number and language given twice (a "*" text clashes with EN and DE) -> -1500 - line
//   the two codes above for a line beyond 500, which they cannot carry,
//   and a UTF-8 character Windows-1252 cannot hold -> -4 ("text not recovered")
#include "Catalogue.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <new>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace kitelib {
namespace {

// Windows-1252 bytes 0x80 to 0x9F as Unicode; the five bytes 1252 leaves undefined
// stand for the control characters of the same value, so every byte round-trips.
constexpr char32_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The Windows-1252 byte for a code point, or -1 when 1252 cannot hold it.
int cp1252Byte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (HighControls[i] == c)
            return 0x80 + i;
    return -1;
}

// Decodes one UTF-8 sequence at data[i]; returns its length, 0 when it is not valid
// (bad lead or continuation byte, overlong form, surrogate, beyond U+10FFFF, cut off).
std::size_t decodeUtf8(const unsigned char* data, std::size_t size, std::size_t i, char32_t& c)
{
    unsigned char b = data[i];
    std::size_t len;
    char32_t min;
    if (b < 0x80) {
        c = b;
        return 1;
    }
    if ((b & 0xE0) == 0xC0) {
        len = 2;
        c = b & 0x1F;
        min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3;
        c = b & 0x0F;
        min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4;
        c = b & 0x07;
        min = 0x10000;
    } else
        return 0;
    if (size - i < len)
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((data[i + k] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (data[i + k] & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return len;
}

// The end of the run of ASCII bytes from data[i]: most of a catalogue is ASCII, and a run
// is copied whole.
std::size_t asciiRunEnd(const unsigned char* data, std::size_t size, std::size_t i)
{
    while (i < size && data[i] < 0x80)
        ++i;
    return i;
}

// The file's bytes as Windows-1252, decoded as UTF-8 in one pass when the file is valid
// UTF-8; false when a UTF-8 character has no 1252 byte.
bool toCp1252(const char* raw, std::size_t size, std::string& out)
{
    auto data = reinterpret_cast<const unsigned char*>(raw);
    const bool marked = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF;
    const std::size_t start = marked ? 3 : 0;
    out.clear();
    out.reserve(size);
    bool unmappable = false;
    char32_t c;
    for (std::size_t i = start; i < size;) {
        const std::size_t run = asciiRunEnd(data, size, i);
        out.append(raw + i, run - i);
        if ((i = run) == size)
            break;
        const std::size_t len = decodeUtf8(data, size, i, c);
        if (len == 0) {
            if (marked)
                return false;      // a damaged UTF-8 file
            out.assign(raw, size); // not UTF-8: Windows-1252 as it is
            return true;
        }
        const int byte = cp1252Byte(c);
        unmappable = unmappable || byte < 0;
        out.push_back(static_cast<char>(byte));
        i += len;
    }
    // Only a file that is UTF-8 throughout is held to what 1252 can carry.
    return !unmappable;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The result for a fault tied to a line; lines the code cannot carry become -4.
int32_t lineFault(int32_t base, std::size_t line)
{
    std::size_t limit = base == DuplicateBase ? static_cast<std::size_t>(INT32_MAX) + base
                                              : MaxReportedLine;
    if (line > limit)
        return TextNotRecovered;
    return base - static_cast<int32_t>(line);
}

} // namespace

int32_t Catalogue::parse(const char* data, std::size_t size)
{
    texts_.clear();
    count_ = 0;
    if (size == 0)
        return EmptyFile;
    if (size > MaxFileSize)
        return TooMuchText;

    std::string text;
    try {
        if (!toCp1252(data, size, text))
            return TextNotRecovered;
    } catch (const std::bad_alloc&) {
        return GeneralAllocation;
    }

    int32_t result = NoTextRead;
    try {
        std::string_view all(text);
        std::size_t line = 0;
        for (std::size_t pos = 0; pos < all.size();) {
            std::size_t end = all.find('\n', pos);
            if (end == std::string_view::npos)
                end = all.size();
            std::string_view l = all.substr(pos, end - pos);
            pos = end + 1;
            ++line;
            if (!l.empty() && l.back() == '\r')
                l.remove_suffix(1);

            std::size_t i = 0;
            while (i < l.size() && isBlank(l[i]))
                ++i;
            if (i == l.size() || l[i] == '#')
                continue;

            // Number.
            int32_t number = 0;
            std::size_t digits = 0;
            while (i < l.size() && l[i] >= '0' && l[i] <= '9') {
                if (number <= MaxTextNumber)
                    number = number * 10 + (l[i] - '0');
                ++i;
                ++digits;
            }
            if (digits == 0 || number < 1 || number > MaxTextNumber || i == l.size()
                || !isBlank(l[i]))
                throw lineFault(MissingStringBase, line);
            while (i < l.size() && isBlank(l[i]))
                ++i;

            // Language.
            std::size_t start = i;
            while (i < l.size() && !isBlank(l[i]))
                ++i;
            std::string_view code = l.substr(start, i - start);
            Slot slot;
            if (code == "*")
                slot = Neutral;
            else if (code.size() == 2 && upper(code[0]) == 'E' && upper(code[1]) == 'N')
                slot = English;
            else if (code.size() == 2 && upper(code[0]) == 'D' && upper(code[1]) == 'E')
                slot = German;
            else
                throw lineFault(MissingStringBase, line);

            // Text, after exactly one separator.
            if (i + 1 >= l.size())
                throw lineFault(MissingStringBase, line);
            std::string_view raw = l.substr(i + 1);
            std::string value;
            value.reserve(raw.size() + 16);
            for (std::size_t k = 0; k < raw.size();) {
                // Up to the next backslash in one piece.
                const std::size_t escape = std::min(raw.find('\\', k), raw.size());
                value.append(raw, k, escape - k);
                k = escape;
                if (k == raw.size())
                    break;
                const char next = k + 1 < raw.size() ? raw[k + 1] : '\0';
                value += next == 'n' ? std::string_view("\r\n") : std::string_view("\\");
                k += next == 'n' || next == '\\' ? 2 : 1;
            }
            // The value only grows, so its final length tells whether it ever went over.
            if (value.size() > MaxTextLength)
                throw lineFault(StringTooLongBase, line);

            Entry& entry = texts_[number];
            bool clash = slot == Neutral ? (entry[English] || entry[German] || entry[Neutral])
                                         : (entry[slot] || entry[Neutral]);
            if (clash)
                throw lineFault(DuplicateBase, line);
            entry[slot] = std::move(value);
            ++count_;
        }
        result = count_ > 0 ? static_cast<int32_t>(count_) : NoTextRead;
    } catch (int32_t fault) {
        result = fault;
    } catch (const std::bad_alloc&) {
        result = ParticularAllocation;
    }
    if (result <= 0) {
        texts_.clear();
        count_ = 0;
    }
    return result;
}

const std::string* Catalogue::find(int32_t number, int32_t language) const
{
    auto it = texts_.find(number);
    if (it == texts_.end())
        return nullptr;
    const Entry& entry = it->second;
    const std::optional<std::string>* order[2];
    if (language == 0)
        order[0] = &entry[English], order[1] = &entry[Neutral];
    else if (language == 1)
        order[0] = &entry[German], order[1] = &entry[Neutral];
    else
        order[0] = &entry[Neutral], order[1] = &entry[English];
    for (auto* text : order)
        if (*text)
            return &**text;
    return nullptr;
}

int32_t loadCatalogueFile(const char* path, Catalogue& catalogue)
{
    if (path == nullptr || *path == '\0')
        return CannotOpen;
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return CannotOpen;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return CannotOpen;
    }

    std::string data;
    int32_t result = 0;
    try {
        // Room for the file as it is now and one byte more, grown while it grows; never
        // beyond one byte more than allowed, so a file over the limit is noticed.
        const std::size_t limit = MaxFileSize + 1;
        data.resize(std::min(static_cast<std::size_t>(info.st_size), MaxFileSize) + 1);
        std::size_t have = 0;
        while (have < limit) {
            if (have == data.size())
                data.resize(std::min(data.size() * 2, limit));
            ssize_t n = ::read(fd, data.data() + have, data.size() - have);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = ReadError;
                break;
            }
            if (n == 0)
                break;
            have += static_cast<std::size_t>(n);
        }
        data.resize(have);
    } catch (const std::bad_alloc&) {
        result = GeneralAllocation;
    }
    ::close(fd);
    if (result != 0)
        return result;
    return catalogue.parse(data.data(), data.size());
}

} // namespace kitelib
