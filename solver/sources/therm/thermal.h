// The thermal analysis as the explicit strategies use it.
#pragma once

#include <string_view>

namespace vosk {

// The lumped heat capacities npo_db::tmass.
void tlmass();
// Initialises the heat analysis of the strategy (actio: its action word).
void heaini(std::string_view actio);
// Advances the nodal temperatures by one explicit step.
void texplit();

}  // namespace vosk
