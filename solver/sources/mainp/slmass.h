// The fictitious lumped mass of the pseudo-static relaxation.
#pragma once

namespace vosk {

// Rebuilds static_db::smass (ndofn x npoin) from the element sets that
// answer "SLUMAS", gives concentrated masses and nodes that only have a
// physical mass the mean ratio of fictitious to physical mass, and sets
// npo_db::ymass to the inverse fictitious masses (smass_to_ymass).
void slmass();

// npo_db::ymass from static_db::smass: assembled through the degree-of-
// freedom codes and the dependency tables (1e20 for an equation without
// mass), the fibre masses of selective mass scaling, then inverted.
void smass_to_ymass();

}  // namespace vosk
