// Key list costs that grow with the list: its plaintext both ways, storing and
// fetching it through the cipher, the checksum shown while typing, and undo.
#include "keys/CB_Man.h"
#include "keys/KeyRules.h"
#include "keys/KeyfileCrypt.h"
#include "keys/KeyfileText.h"
#include "outside/Vmr.h"

#include <benchmark/benchmark.h>

namespace {

std::vector<ListEntry> listOf(int n)
{
    std::vector<ListEntry> entries;
    for (int i = 0; i < n; ++i)
        entries.push_back(
            {QString("correspondent%1@example.org \u00ab2026-12-12\u00bb abcd efgh ijkl mnop %1")
                 .arg(i),
             2461000 + i});
    return entries;
}

void BM_KeyListPlaintextAndParse(benchmark::State& state)
{
    // The list is built before the loop, so only the conversion to plaintext and the parse of that
    // plaintext back into entries are timed.
    const auto entries = listOf(int(state.range(0)));
    for (auto _ : state) {
        const QByteArray p = KeyListPlaintext(entries);
        benchmark::DoNotOptimize(ParseKeyListPlaintext(p));
    }
    // Counted per entry, so the 10 and 1000 cases compare as cost per entry.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_KeyListPlaintextAndParse)->Arg(10)->Arg(1000);

void BM_StoreAndFetchKeyList(benchmark::State& state)
{
    // The static runs the call once per process for every case of this benchmark, and a zero
    // result skips the case before any timing.
    static const bool ready = Vmr::alb() != 0;
    if (!ready) {
        state.SkipWithError("cipher library not ready");
        return;
    }
    const auto entries = listOf(int(state.range(0)));
    // The work buffer outlives the iterations; ForgetMasterKeyWork after each encrypt and each
    // decrypt gives every timed call the same starting buffer.
    QByteArray workBuffer;
    for (auto _ : state) {
        QByteArray cipher;
        std::vector<ListEntry> back;
        bool complete = false;
        EncryptKeyList(workBuffer, entries, u"master key of sixteen", cipher);
        ForgetMasterKeyWork(workBuffer);
        benchmark::DoNotOptimize(
            DecryptKeyList(workBuffer, cipher, u"master key of sixteen", back, complete));
        ForgetMasterKeyWork(workBuffer);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StoreAndFetchKeyList)->Arg(10)->Arg(1000);

void BM_KeyChecksum(benchmark::State& state)
{
    // The reduced key is made once outside the loop, so only KeyChecksum is timed.
    const SecretText reduced = ReducedKey(u"abcd efgh ijkl mnop qrst uvwx yz12 3456");
    for (auto _ : state)
        benchmark::DoNotOptimize(KeyChecksum(reduced));
}
BENCHMARK(BM_KeyChecksum);

void BM_DeleteAndUndoAll(benchmark::State& state)
{
    const auto entries = listOf(int(state.range(0)));
    for (auto _ : state) {
        // A fresh list each pass, and InitUndoBuffer before the deletions, so no pass starts with
        // entries or undo steps left by the one before.
        PlainDropDown list;
        list.items = entries;
        InitUndoBuffer();
        for (size_t i = 0; i < entries.size(); ++i) {
            // Selecting index 0 before every delete always removes the first entry, so n deletes
            // empty a list of n entries.
            list.selected = 0;
            DeleteListEntry(list);
        }
        // One undo per deletion, which should bring the list back to its n entries.
        for (size_t i = 0; i < entries.size(); ++i)
            UndoListDeletion(list);
        benchmark::DoNotOptimize(list.items.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DeleteAndUndoAll)->Arg(101)->Arg(1000);

} // namespace
