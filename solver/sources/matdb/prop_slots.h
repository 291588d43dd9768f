// Fixed positions (1-based) of the property slots of materials (prope,
// propp, props, matdef) and sections (iprop, rprop, secdef). The readers
// fill these slots and the element families and stress routines read them
// by position, so the numbers are the contract between them: never renumber.
#pragma once

namespace vosk::slots {

// ---- material slots (elastic, plastic and other constants) ----

// ---- section slots ----

}  // namespace vosk::slots
