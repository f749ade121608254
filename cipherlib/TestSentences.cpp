/*
 * Builds a three-line block of sample sentences from fixed word lists, taking one list entry per
 * LibRand draw after seeding with the caller's value. Pick turns each draw into an index, and
 * TextWriter appends the chosen words to the caller's buffer with single blanks, with CR LF
 * closing each line. All words are drawn first, in a fixed order, and only then written. The text
 * for a seed therefore depends on the draw order and on the size and order of every list.
 */
#include "TestSentences.h"

#include <cstring>
#include <initializer_list>
#include <iterator>

#include "ByteGen.h"

namespace vmr {

namespace {

// The order of every list matters: an entry is chosen by its index.
const char* const kOpeners[] = {"By the way,",
                                "It's common knowledge that",
                                "Did you know that",
                                "The stars say",
                                "Everyone knows",
                                "I hear that",
                                "The chairman said that",
                                "My astrologer says",
                                "Orlan believes that"};
const char* const kAdjectives[] = {
    "conniving",   "spendthrift", "old",       "witty",      "confused",  "reckless",
    "incompetent", "zealous",     "reprobate", "dim-witted", "happy",     "former",
    "tipsy",       "desperate",   "greedy",    "hungry",     "ambitious", "upwardly mobile"};
const char* const kPeople[] = {"clerics",
                               "drinkers",
                               "soldiers",
                               "generals",
                               "stock brokers",
                               "landlords",
                               "lawyers and politicians",
                               "politicians",
                               "bankers",
                               "doctors",
                               "government workers",
                               "actors",
                               "spooks",
                               "used-car salesmen",
                               "lawyers",
                               "spies",
                               "revenue agents",
                               "insurance salesmen",
                               "con artists"};
const char* const kFrequencies[] = {"always",      "sometimes",       "never",  "occasionally",
                                    "frequently",  "often",           "rarely", "usually",
                                    "hardly ever", "once in a while", "seldom"};
const char* const kManners[] = {"together",
                                "gleefully",
                                "sadly",
                                "like lunatics",
                                "shamelessly",
                                "recklessly",
                                "without their wives",
                                "with no thought for the future",
                                "with abandon",
                                "without a care in the world",
                                "with female company",
                                "carelessly"};
const char* const kIntransitiveVerbs[] = {"repent",     "rave",   "gamble", "argue",   "scheme",
                                          "conspire",   "frolic", "eat",    "drink",   "party",
                                          "play poker", "travel", "dance",  "go crazy"};
const char* const kTransitiveVerbs[] = {
    "cheat", "admire", "wonder at",  "imitate",    "chase",    "envy",     "upstage",   "outthink",
    "amuse", "lie to", "drink with", "disbelieve", "ridicule", "hoodwink", "bamboozle", "spy on"};
const char* const kEndings[] = {" - can you believe?",
                                ".",
                                "!",
                                "!!",
                                ".",
                                "!",
                                "!!",
                                " - you can take my word for it!",
                                " - at least, that's what I believe.",
                                " - would I be less than frank with you?",
                                ".",
                                ".",
                                ".",
                                ".",
                                " - which is why the politicians are useless.",
                                " - which is why there is no hope.",
                                " - Tibbe told me.",
                                " - which is why things are as they are.",
                                " - which explains everything."};
const char* const kConjunctions[] = {"and",      "but",         "since",  "yet",
                                     "although", "even though", "because"};

// Pins the size of every list. Pick takes each draw modulo the list's size, so adding or removing
// an entry would change the words chosen for every seed; with this check, such a change fails to
// compile.
static_assert(std::size(kOpeners) == 9 && std::size(kAdjectives) == 18 && std::size(kPeople) == 19
              && std::size(kFrequencies) == 11 && std::size(kManners) == 12
              && std::size(kIntransitiveVerbs) == 14 && std::size(kTransitiveVerbs) == 16
              && std::size(kEndings) == 19 && std::size(kConjunctions) == 7);

template <size_t N>
const char* Pick(const char* const (&list)[N])
{
    // The draw is reduced modulo the list size, so any value gives a valid index; for example, a
    // draw of 20 in the nine-entry kOpeners yields index 2.
    return list[size_t(LibRand()) % N];
}

// Appends text at out + length with no bounds check; the caller provides the room and writes the
// terminating zero itself.
struct TextWriter {
    uint8_t* out;
    int32_t length = 0;

    void Add(const char* text)
    {
        // Copies without the string's terminator, so the next Add continues exactly where this one
        // ended.
        const size_t n = std::strlen(text);
        std::memcpy(out + length, text, n);
        length += int32_t(n);
    }
    // Words separated by one blank.
    void Words(std::initializer_list<const char*> words)
    {
        // Blanks go only between words: three words give two blanks, and a single word gets none.
        bool first = true;
        for (const char* word : words) {
            if (!first)
                Add(" ");
            Add(word);
            first = false;
        }
    }
};

} // namespace

int32_t MakeTestSentences(int32_t seed, uint8_t* out)
{
    // All twenty-one draws follow this seeding, in this exact order. Moving or adding a draw hands
    // different values to every later pick, so the text for a given seed changes throughout.
    SeedLibRand(uint32_t(seed));
    // The draws fill the three lines from the end backwards.
    const char* ending = Pick(kEndings);
    const char* people3b = Pick(kPeople);
    const char* adjective3b = Pick(kAdjectives);
    const char* verb3 = Pick(kTransitiveVerbs);
    const char* frequency3 = Pick(kFrequencies);
    const char* people3a = Pick(kPeople);
    const char* adjective3a = Pick(kAdjectives);
    const char* conjunction3 = Pick(kConjunctions);
    const char* manner2 = Pick(kManners);
    const char* verb2 = Pick(kIntransitiveVerbs);
    const char* frequency2 = Pick(kFrequencies);
    const char* people2 = Pick(kPeople);
    const char* adjective2 = Pick(kAdjectives);
    const char* conjunction2 = Pick(kConjunctions);
    const char* people1b = Pick(kPeople);
    const char* adjective1b = Pick(kAdjectives);
    const char* verb1 = Pick(kTransitiveVerbs);
    const char* frequency1 = Pick(kFrequencies);
    const char* people1a = Pick(kPeople);
    const char* adjective1a = Pick(kAdjectives);
    const char* opener = Pick(kOpeners);

    // The writer starts at length zero at the start of out, and nothing but CR LF separates the
    // three lines.
    TextWriter text{out};
    // First line: the opener, then adjective, people, frequency, transitive verb, adjective,
    // people. The third line uses the same shape after its conjunction.
    text.Words({opener, adjective1a, people1a, frequency1, verb1, adjective1b, people1b});
    text.Add("\r\n");
    // The second line uses an intransitive verb with a manner instead of an object.
    text.Words({conjunction2, adjective2, people2, frequency2, verb2, manner2});
    text.Add("\r\n");
    text.Words({conjunction3, adjective3a, people3a, frequency3, verb3, adjective3b, people3b});
    // The ending is appended with no blank before it; each ending begins with its own punctuation
    // or with " - ", so it attaches directly to the last word.
    text.Add(ending);
    text.Add("\r\n");
    // The zero goes just past the last CR LF and is not counted in the returned length, so out
    // needs one byte more than the length.
    out[text.length] = 0;
    return text.length;
}

} // namespace vmr
