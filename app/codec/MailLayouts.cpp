#include "codec/MailLayouts.h"

#include "crypt/MessageBuffers.h"

#include <algorithm>

namespace {

// Every decryption tried costs a pass over the message; a mail of many look-alike blocks
// must not stall the window.
constexpr std::size_t MaxBlocks = 16;

// The most armour characters the unarmouring takes (4 for every 3 bytes of the work
// buffer); a longer block cannot be a message and is never built.
constexpr qsizetype LongestBlock = qsizetype{MessageWorkBufferSize} / 3 * 4;

struct MailLine {
    qsizetype start = 0;   // where the line begins in the text
    QByteArrayView prefix; // quote marks and indentation
    QByteArrayView body;   // what follows, without trailing blanks
    bool armour = false;   // the body is armour characters only
};

bool IsPrefixCharacter(char c) { return c == '>' || c == ' ' || c == '\t'; }

// The text line by line, one line held at a time, so that text of any size costs no
// memory. CR LF, LF and CR each end a line, however they are mixed.
class MailLineReader {
public:
    MailLineReader(QByteArrayView text, const ArmourSet& armour, qsizetype start = 0)
        : text_(text), armour_(armour), start_(start)
    {}

    bool next(MailLine& line)
    {
        const qsizetype n = text_.size();
        if (start_ > n)
            return false;
        const char* const begin = text_.data();
        const char* const lineEnd = std::find_if(begin + start_, begin + n,
                                                 [](char c) { return c == '\r' || c == '\n'; });
        const qsizetype end = lineEnd - begin;
        qsizetype bodyStart = start_;
        while (bodyStart < end && IsPrefixCharacter(text_[bodyStart]))
            ++bodyStart;
        qsizetype bodyEnd = end;
        while (bodyEnd > bodyStart && (text_[bodyEnd - 1] == ' ' || text_[bodyEnd - 1] == '\t'))
            --bodyEnd;
        line.start = start_;
        line.prefix = text_.sliced(start_, bodyStart - start_);
        line.body = text_.sliced(bodyStart, bodyEnd - bodyStart);
        line.armour = !line.body.isEmpty()
                      && std::all_of(line.body.begin(), line.body.end(), [this](char c) {
                             return armour_[static_cast<unsigned char>(c)];
                         });
        if (end == n)
            start_ = n + 1; // the last line, which ends without a break
        else
            start_ = end + (text_[end] == '\r' && end + 1 < n && text_[end + 1] == '\n' ? 2 : 1);
        return true;
    }

private:
    QByteArrayView text_;
    const ArmourSet& armour_;
    qsizetype start_;
};

// Every armour line but the last holds 44, 48, 52 or 56 characters; the last 8 to 60, and
// every line a whole number of 4-character groups.
bool IsFullLine(qsizetype length) { return length >= 44 && length <= 56 && length % 4 == 0; }
bool IsLastLine(qsizetype length) { return length >= 8 && length <= 60 && length % 4 == 0; }

// Where a line stands: enough to rebuild a block that begins or ends with it.
struct LineMark {
    qsizetype start = 0;        // in the text
    qsizetype number = 0;       // counted from 0
    qsizetype bodiesBefore = 0; // body characters of all lines before it
    qsizetype bodiesAfter = 0;  // the same, its own included
};

class BlockCollector {
public:
    BlockCollector(QByteArrayView text, const ArmourSet& armour) : text_(text), armour_(armour) {}

    bool full() const { return blocks_.size() >= MaxBlocks; }

    // Lines first..last (inclusive) as one block, when it is long enough, not too long
    // and new.
    void add(const LineMark& first, const LineMark& last)
    {
        if (first.number > last.number || full()
            || last.bodiesAfter - first.bodiesBefore > LongestBlock)
            return;
        QByteArray block;
        MailLineReader lines(text_, armour_, first.start);
        MailLine line;
        for (qsizetype k = first.number; k <= last.number && lines.next(line); ++k) {
            if (k > first.number)
                block += "\r\n";
            block += line.body;
        }
        if (block.size() >= MinArmouredLength
            && std::find(blocks_.begin(), blocks_.end(), block) == blocks_.end())
            blocks_.push_back(std::move(block));
    }

    std::vector<QByteArray> take() { return std::move(blocks_); }

private:
    QByteArrayView text_;
    const ArmourSet& armour_;
    std::vector<QByteArray> blocks_;
};

// Follows the lines one by one. A run is a row of armour lines that share a prefix; a
// stretch, a row of full-length lines within a run. From each stretch come its lines with
// the line after it as the last line when it can be one, and without it. A glued-on word
// above or below is rarely of full length; when it is, the stretch one line shorter at
// either end is the message.
class LayoutSearch {
public:
    explicit LayoutSearch(BlockCollector& blocks) : blocks_(blocks) {}

    void take(const MailLine& line, const LineMark& mark)
    {
        if (!(inRun_ && line.armour && line.prefix == runPrefix_)) {
            if (inRun_)
                endStretch(nullptr);
            inRun_ = line.armour;
            runPrefix_ = line.prefix;
        }
        if (!inRun_)
            return;
        if (IsFullLine(line.body.size())) {
            if (stretchLength_ == 0)
                first_ = mark;
            else if (stretchLength_ == 1)
                second_ = mark;
            beforeLast_ = last_;
            last_ = mark;
            ++stretchLength_;
        } else if (stretchLength_ > 0) {
            endStretch(IsLastLine(line.body.size()) ? &mark : nullptr);
        }
    }

    void finish()
    {
        if (inRun_)
            endStretch(nullptr);
    }

private:
    // Ends the stretch, with the line after it that can be a last line, if any.
    void endStretch(const LineMark* lastLine)
    {
        if (stretchLength_ == 0)
            return;
        // A block of one line is never long enough: with one line in the stretch only the
        // blocks that begin with it count.
        const bool longer = stretchLength_ > 1;
        if (lastLine)
            blocks_.add(first_, *lastLine);
        blocks_.add(first_, last_);
        if (longer) {
            if (lastLine)
                blocks_.add(second_, *lastLine);
            blocks_.add(second_, last_);
            blocks_.add(first_, beforeLast_);
            blocks_.add(second_, beforeLast_);
        }
        stretchLength_ = 0;
    }

    BlockCollector& blocks_;
    bool inRun_ = false;
    QByteArrayView runPrefix_;
    qsizetype stretchLength_ = 0;
    LineMark first_, second_, beforeLast_, last_;
};

} // namespace

std::vector<QByteArray> FindBlocksInMailLayouts(QByteArrayView text, const ArmourSet& armour)
{
    BlockCollector blocks(text, armour);
    LayoutSearch search(blocks);
    MailLineReader lines(text, armour);
    MailLine line;
    MailLine following;
    lines.next(line); // even an empty text is one (empty) line
    bool more = lines.next(following);
    // A selection that starts at the block's first character leaves that line without the
    // quote marks of the lines below it.
    if (more && line.prefix.isEmpty() && !following.prefix.isEmpty() && line.armour
        && following.armour)
        line.prefix = following.prefix;
    LineMark mark;
    for (;;) {
        mark.start = line.start;
        mark.bodiesBefore = mark.bodiesAfter;
        mark.bodiesAfter += line.body.size();
        search.take(line, mark);
        if (!more || blocks.full())
            break;
        line = following;
        more = lines.next(following);
        ++mark.number;
    }
    search.finish();
    return blocks.take();
}
