// Reaction slave list: for every node of the internal-force history list and
// degree of freedom, the slave degrees of freedom whose constraint involves
// its code (outp_db::sl_chain), and the table outp_db::res.
#pragma once

namespace vosk {

// Rebuilds outp_db::res (ndofn x nreql) and, when there are slave degrees of
// freedom, outp_db::sl_chain from the current numbering: one record per
// requested node and degree of freedom, in node order then dof order, with
// one column (slave dof, slave node, entry p of nesdf/ftsdf) for every
// entry p whose master code is that degree of freedom's code. Only
// equations and fixed or prescribed codes can be masters; a requested slave
// or unused degree of freedom gets no column. Without slaves the chain is
// left as it is: the results writer follows it only while slaves exist.
void cmp_slist();

}  // namespace vosk
