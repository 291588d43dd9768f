// Import of element sets, nodes, materials and conditions from the export
// files of an earlier run or strategy.
#pragma once

#include <string>

namespace vosk {

// Reads the optional IMPORT block of a strategy; hands the card back to the
// next reader when the block is absent.
void import(std::string& actio);

// The label rule of every reader of an imported set, with the options the
// driver set for the file (gvar_db::renum, seque, lab1): without RENUMB the
// label stays; with ADD it grows by lab1; with FROM a label found at
// position p of meshmo_db::nodset becomes lab1 + p, one not found stays.
int import_label(int label);

// The hanging-node section of the file on unit gvar_db::fimpo: (nnar), then
// nnar records (slave, master 1, master 2, slide code). With narin the nodes
// are appended, labels translated and a sliding slave (code 1) negated, to
// the model's table nar_db::nardat (kinc_db::naris grows); without it the
// section is read past and the table stays.
void impnar(bool narin);

// The fixity section of the file on unit gvar_db::fimpo: (nbc, nd), then nbc
// records (label, nd codes), from a model of ndim1 space dimensions and
// nodal-system code neul1. Code column k goes to position k + 1 of a fixity
// record; when nd exceeds ndim1 and the model's neulr exceeds neul1 the last
// column goes to position ifx_db::nd1 + 1. Each record is appended to the
// fixity list (a node may get a second record); a set imported with OVERWR
// (gvar_db::overw) keeps the model's fixities and its records are read past.
void impfix(int ndim1, int neul1);

}  // namespace vosk
