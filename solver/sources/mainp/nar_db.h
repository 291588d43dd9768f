// The hanging-node table: for every hanging node the labels of the node and
// of its two side nodes, the node's label negated when it slides along its
// edge. Readers build the table through a short record list and copy it
// into nardat, which always holds exactly kinc_db::naris columns.
//
// The table can be written as a small file in three forms: "NUQ", a point
// mesh of the pre- and post-processor; "TXT", a text list; "KARVEN", a list
// between HANGING_NODES markers. The node identifiers follow a label mode:
// "TALVERON" writes internal node numbers (0 for a label that is gone or a
// sliding node's negated label), "USER" the labels, those from 100010000 on
// shifted to continue after the largest ordinary label.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"

namespace vosk::nar_db {

// One hanging node while a table is built.
struct nar_nod {
  int slave = 0;   // hanging node label, negated when it slides
  int mast01 = 0;  // first side node label
  int mast02 = 0;  // second side node label
  std::unique_ptr<nar_nod> next;

  nar_nod() = default;
  nar_nod(const nar_nod&) = delete;
  nar_nod& operator=(const nar_nod&) = delete;
  ~nar_nod();  // releases the rest of the list without deep recursion
};

inline imat nardat;  // (3, naris) hanging node, first side node, second side node

// Warnings of the step update (arisfi) about a rotational slave missing from
// the tables, counted over the whole run: past 100 the run stops.
inline int arisfi_warnings = 0;

void ini_nar(std::unique_ptr<nar_nod>& head, nar_nod*& tail);  // an empty list
// Appends rec at the tail (its next cleared).
void add_nar(std::unique_ptr<nar_nod> rec, std::unique_ptr<nar_nod>& head, nar_nod*& tail);
// Appends a new record of the slave and its two masters.
void add_nar(int slave, int mast01, int mast02, std::unique_ptr<nar_nod>& head, nar_nod*& tail);
// Copies the list in order into the columns of nardat (already sized) and
// frees the records; head is left empty.
void store_nar(std::unique_ptr<nar_nod>& head);

// Writes the table to a new file: filename (leading and trailing blanks
// dropped) with ".msh" for form "NUQ" and ".txt" for "TXT" and "KARVEN".
// An older file of that name is replaced. Another form writes no file.
void writenardatbyfilename_nar_db_(std::string_view filename, std::string_view form, std::string_view lab);
// The same forms to a formatted unit the caller has opened.
void writenardatbyunit_nar_db_(int unit, std::string_view form, std::string_view lab);
void writenardatbyunittxt_nar_db_(int unit, std::string_view lab);
void writenardatbyunitnuq_nar_db_(int unit, std::string_view lab);
void writenardatbyunitkarven_nar_db_(int unit, std::string_view lab);

void reset();  // no table (tests)

}  // namespace vosk::nar_db

namespace vosk {

// Reads one NARISN block (its opening card is the current card) up to
// ENDNAR into nar_db::nardat. naris (kinc_db::naris) is the number of
// hanging nodes, kept and extended with "ADD" on the opening card, else
// replaced. actio "NSTRA0" becomes "NSTRA1". iwrit 1 lists the nodes.
void arisi0(int& naris, int iwrit, std::string& actio);

}  // namespace vosk
