// Any decrypted keyfile plaintext (a foreign file opened with a matching key, a damaged
// list) must parse without looping or failing, and the list it gives must store and
// read back unchanged.
#include "FuzzSupport.h"
#include "keys/KeyfileText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray plaintext(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::vector<ListEntry> entries = ParseKeyListPlaintext(plaintext);
    // Every record takes at least its two tabs.
    fuzz::check(entries.size() <= size / 2, "more entries than records",
                static_cast<long long>(entries.size()));
    for (const ListEntry& e : entries)
        fuzz::check(!e.text.contains(u'\t'), "entry text holds a tab");
    fuzz::check(ParseKeyListPlaintext(KeyListPlaintext(entries)) == entries,
                "stored list reads back differently");
    return 0;
}
