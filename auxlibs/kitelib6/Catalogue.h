#pragma once
// The program-text catalogue held by libkitelib6: texts by number and language,
// read from the catalogue file (format: see Catalogue.cpp).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace kitelib {

// Results of loading; a positive result is the number of texts read.
enum LoadResult : int32_t {
    NoTextRead = 0,
    CannotOpen = -1,
    ParticularAllocation = -2,
    TooMuchText = -3,
    TextNotRecovered = -4,
    EmptyFile = -6,
    ReadError = -7,
    GeneralAllocation = -8,
    MissingStringBase = -500,  // minus the line number
    StringTooLongBase = -1000, // minus the line number
    DuplicateBase = -1500,     // minus the line number
};

constexpr int MaxTextNumber = 32767;        // text numbers are positive 16-bit integers
constexpr std::size_t MaxTextLength = 1024; // the caller's text buffer
constexpr int MaxReportedLine = 500;        // line-tied codes carry lines 1 to 500 only
constexpr std::size_t MaxFileSize = 4u << 20;

class Catalogue {
public:
    // Reads a whole catalogue file's bytes. Returns the number of texts read, 0 when
    // the file holds none, or a negative result code; on failure the catalogue is empty.
    int32_t parse(const char* data, std::size_t size);

    // The text for a number in a language (0 English, 1 German, anything else: the
    // language-neutral text, else the English one); nullptr when there is none.
    const std::string* find(int32_t number, int32_t language) const;

    std::size_t size() const { return count_; }

private:
    enum Slot { English, German, Neutral, SlotCount };
    using Entry = std::array<std::optional<std::string>, SlotCount>;
    std::unordered_map<int32_t, Entry> texts_;
    std::size_t count_ = 0;
};

// Reads the catalogue file at path into catalogue; same results as Catalogue::parse,
// plus CannotOpen, EmptyFile, ReadError, TooMuchText and GeneralAllocation for the file.
int32_t loadCatalogueFile(const char* path, Catalogue& catalogue);

} // namespace kitelib
