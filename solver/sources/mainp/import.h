// Import of element sets, nodes, materials and conditions from the export
// files of an earlier run or strategy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "input/fio.h"

namespace vosk {

namespace mat_dba {
struct section;
}

// One file of an IMPORT block, read on unit 70 + its position in the block.
struct import_file {
  std::string els_name;  // the imported element set (30 characters)
  int lab1 = 0;          // label base: FROM n gives n - 1, ADD n gives n
  // from the file card
  bool named = false;  // ELSNAM replaced the name stored in the file
  bool renum = false;  // RENUMB
  bool seque = false;  // FROM (sequential labels), else ADD (shifted labels)
  bool overw = false;  // OVERWR: the set replaces the model's set and updates existing nodes
  // from the file's flags record
  bool cooro = false;  // the node records carry the reference coordinates
  bool matsc = false;  // materials and sections follow the nodes
  bool bound = false;  // fixities follow the element block
  bool narin = false;  // hanging nodes follow the element block
  bool displ = false;  // a displacement record follows each node record
  bool tempr = false;  // a temperature record follows each node record
  bool inter = false;  // the element block carries Gauss-point variables
  bool eigen = false;  // eigenvalues and eigenvectors follow the node block
  int nodes = 0;       // the node block's count (set by the node pass)
  // (number in the file, number in the model) per material and section of
  // the file, -1 where unmapped
  imat mn = imat(2, 0), sn = imat(2, 0);
};

// The strategy's import: with actio "SPBFIL" the outside solver's result
// file (output base name and ".sbf_s", deleted after reading), else the
// optional IMPORT block of the data file, whose opening card is given back
// to the next reader when it is not an IMPORT card. The passes over the
// files: nodes, eigen data, materials and sections, element sets,
// conditions. The node pass may turn actio into "NSTRA2".
void import(std::string& actio);

// The node pass over the files open on units 71, 72, ...: node blocks merged
// into the model by label (OVERWR sets update existing nodes; other sets add
// theirs, renumbered by the label rule, each with a node set of the set's
// name); the nodal arrays rebuilt in label order. A new problem, or a later
// one that got nodes, gets the action word "NSTRA2"; in a later problem
// every database that stores node numbers is renumbered.
void imcoor(std::vector<import_file>& files, std::string& actio);

// The materials and sections of the file on unit iunit (nm and ns of them,
// their count record already read). One equal to a model record (within
// max(|a|/1e7, 1e-7) per real) maps to it; any other is added, renumbered
// when its number is taken. mn and sn become (number in the file, number in
// the model) per material and section in file order.
void immtsc(int iunit, int nm, int ns, imat& mn, imat& sn);

// The next record of the import file on unit; a record that cannot be read
// (the end of the file included) stops the run naming who reads it and the
// file.
fio::record_in import_record(int unit, std::string_view who);

// A count read from the import file on unit, checked before it sizes or
// bounds anything: each of the n items it counts takes at least min_bytes
// of what is left of the file. A count the rest of the file cannot hold
// stops the run (runen3) naming who reads it, what it counts and the file:
//   "<who>: THE IMPORT FILE <path> IS DAMAGED: <what> <n> DO NOT FIT IN IT"
void import_count(int unit, long long n, long long min_bytes, std::string_view who, std::string_view what);

// The label rule of every reader of an imported set, with the options the
// driver set for the file (gvar_db::renum, seque, lab1): without RENUMB the
// label stays; with ADD it grows by lab1; with FROM a label found at
// position p of meshmo_db::nodset becomes lab1 + p, one not found stays.
int import_label(int label);

// The section of this model that section number file_secno of an element
// record maps to through the file's number table mat_dba::snn, and its
// position in the section list. A number that no pair holds (or one mapped
// to no section) stops the run naming who reads it.
mat_dba::section& import_section(int file_secno, int& position, std::string_view who);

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
