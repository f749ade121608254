#pragma once
// The additive mask of a block: per byte a sign draw of B and an amount draw of A.
// The amount is added where the sign is not a multiple of 3 and subtracted where it is.
#include <cstdint>

namespace vmr {

// bytes[i] += amounts[i] or -= amounts[i], as signs[i] says.
void AddMask(uint8_t* bytes, const uint8_t* signs, const uint8_t* amounts, int n);

// mask[i] = what undoes AddMask's change to byte i: -amounts[i] or +amounts[i].
void BuildUndoMask(uint8_t* mask, const uint8_t* signs, const uint8_t* amounts, int n);

} // namespace vmr
