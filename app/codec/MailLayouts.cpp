#include "codec/MailLayouts.h"

#include <QByteArrayView>
#include <algorithm>
#include <array>

namespace {

// Every decryption tried costs a pass over the message; a mail of many look-alike blocks
// must not stall the window.
constexpr std::size_t MaxBlocks = 16;

struct MailLine {
    QByteArrayView prefix; // quote marks and indentation
    QByteArrayView body;   // what follows, without trailing blanks
    bool armour = false;   // the body is armour characters only
};

bool IsPrefixCharacter(char c) { return c == '>' || c == ' ' || c == '\t'; }

// CR LF, LF and CR each end a line, however they are mixed.
std::vector<MailLine> SplitMailLines(const QByteArray& text, const ArmourSet& armour)
{
    std::vector<MailLine> lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start <= n) {
        qsizetype end = start;
        while (end < n && text[end] != '\r' && text[end] != '\n')
            ++end;
        qsizetype bodyStart = start;
        while (bodyStart < end && IsPrefixCharacter(text[bodyStart]))
            ++bodyStart;
        qsizetype bodyEnd = end;
        while (bodyEnd > bodyStart && (text[bodyEnd - 1] == ' ' || text[bodyEnd - 1] == '\t'))
            --bodyEnd;
        MailLine line;
        line.prefix = QByteArrayView(text.constData() + start, bodyStart - start);
        line.body = QByteArrayView(text.constData() + bodyStart, bodyEnd - bodyStart);
        line.armour = !line.body.isEmpty()
                      && std::all_of(line.body.begin(), line.body.end(),
                                     [&](char c) { return armour[static_cast<unsigned char>(c)]; });
        lines.push_back(line);
        if (end == n)
            break;
        start = end + (text[end] == '\r' && end + 1 < n && text[end + 1] == '\n' ? 2 : 1);
    }
    // A selection that starts at the block's first character leaves that line without the
    // quote marks of the lines below it.
    if (lines.size() > 1 && lines[0].prefix.isEmpty() && !lines[1].prefix.isEmpty()
        && lines[0].armour && lines[1].armour)
        lines[0].prefix = lines[1].prefix;
    return lines;
}

// Every armour line but the last holds 44, 48, 52 or 56 characters; the last 8 to 60, and
// every line a whole number of 4-character groups.
bool IsFullLine(qsizetype length) { return length >= 44 && length <= 56 && length % 4 == 0; }
bool IsLastLine(qsizetype length) { return length >= 8 && length <= 60 && length % 4 == 0; }

class BlockCollector {
public:
    explicit BlockCollector(const std::vector<MailLine>& lines) : lines_(lines) {}

    // Lines first..last (inclusive) as one block, when it is long enough and new.
    void add(qsizetype first, qsizetype last)
    {
        if (first > last || blocks_.size() >= MaxBlocks)
            return;
        QByteArray block;
        for (qsizetype k = first; k <= last; ++k) {
            if (k > first)
                block += "\r\n";
            block += lines_[k].body;
        }
        if (block.size() >= MinArmouredLength
            && std::find(blocks_.begin(), blocks_.end(), block) == blocks_.end())
            blocks_.push_back(std::move(block));
    }

    std::vector<QByteArray> take() { return std::move(blocks_); }

private:
    const std::vector<MailLine>& lines_;
    std::vector<QByteArray> blocks_;
};

// Within one run of armour lines that share a prefix: each stretch of full-length lines,
// with the line after it as the last line when it can be one. A glued-on word above or
// below is rarely of full length; when it is, the stretch one line shorter at either end
// is the message.
void CollectFromRun(const std::vector<MailLine>& lines, qsizetype runBegin, qsizetype runEnd,
                    BlockCollector& blocks)
{
    qsizetype s = runBegin;
    while (s < runEnd) {
        if (!IsFullLine(lines[s].body.size())) {
            ++s;
            continue;
        }
        qsizetype e = s;
        while (e < runEnd && IsFullLine(lines[e].body.size()))
            ++e;
        const bool lastAfter = e < runEnd && IsLastLine(lines[e].body.size());
        for (const qsizetype first : {s, s + 1}) {
            if (lastAfter)
                blocks.add(first, e);
            blocks.add(first, e - 1);
        }
        blocks.add(s, e - 2);
        blocks.add(s + 1, e - 2);
        s = e;
    }
}

} // namespace

std::vector<QByteArray> FindBlocksInMailLayouts(const QByteArray& text, const ArmourSet& armour)
{
    const std::vector<MailLine> lines = SplitMailLines(text, armour);
    BlockCollector blocks(lines);
    const qsizetype n = static_cast<qsizetype>(lines.size());
    qsizetype runBegin = 0;
    while (runBegin < n) {
        if (!lines[runBegin].armour) {
            ++runBegin;
            continue;
        }
        qsizetype runEnd = runBegin + 1;
        while (runEnd < n && lines[runEnd].armour && lines[runEnd].prefix == lines[runBegin].prefix)
            ++runEnd;
        CollectFromRun(lines, runBegin, runEnd, blocks);
        runBegin = runEnd;
    }
    return blocks.take();
}
