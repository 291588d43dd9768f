// Reaction slave list: for every node of the internal-force history list and
// degree of freedom, the dependent degrees of freedom whose constraint
// involves its equation (outp_db::sl_chain), and the table outp_db::res.
#pragma once

namespace vosk {

// Rebuilds outp_db::res and outp_db::sl_chain from the current numbering.
void cmp_slist();

}  // namespace vosk
