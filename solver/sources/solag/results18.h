// Results of the SOLAG sets: the set's block of the post-processing mesh
// file and the header of its Gauss-point history file (WRTPOS), the history
// and complete-result records at output times (OUTDYN), the output-variables
// file (OUTPUTVARIABLES) and the regression-test block (TESTER).
//
// The mesh block on unit 17:
//   M1  18, nactive (the active elements), set name S30
//   M2  ngaus, 8, 8 + n_add, locax
//   M3  number of post-process groups        (only with groups)
//   M4  per group: type, dim, seven names S15 (only with groups)
//   M5  per active element: numel, section number, labels of lnods(1:8)
//   M6  "Not_TOPBOTTOM" S30
//   M7  the set's default angles (3 reals)
//   M8  per active element: its angles (3 reals)
//   H1  nreqs, 9, the requested points       (history unit)
//   H2  18, set name S30, the nine names S5 "S_xx " ... "S_y  "
// n_add is secdef(5) of the section of the element at position 1 when that
// section has post-process groups, else 0; a set without elements writes M2
// with 8 and no groups. Every complete-result record of the set on unit 16
// has 8 + n_add reals: st2pk(1:6), the effective plastic strain, the von
// Mises stress of stint, then the additional values of the element's own
// section, cut or padded with zeros to n_add.
//
// A history point record holds stint(1:6), the effective plastic strain,
// the von Mises stress and 0.0; a request is coded (label - 1) ngaus + g.
#pragma once

#include <string>
#include <string_view>

#include "solag/ele18_db.h"

namespace vosk::ele18_db {

// WRTPOS: the mesh block; with nreqs > 0 the history file is opened on the
// next history unit, which becomes the set's narch, and gets its header.
void mase18(ele18_set& elset);
// OUTDYN: with b1 the history records of the requested points on unit
// narch, with b2 one complete-result record per Gauss point of every active
// element on unit 16 (and with iwrit 1 the table on the listing).
void outd18(const ele18_set& elset, bool b1, bool b2, int iwrit, double ttime);
// OUTPUTVARIABLES: the set's block of the ".opv" file (unit 500).
void outputvariables18(const ele18_set& elset);
// TESTER: the set's block of the regression-test file.
void test18(const ele18_set& elset);

// The head of the listing table of the stresses: the title, an empty line
// and the column names after lead, the text of 14 columns that ends with
// the first one (" ELEM G   S-XX").
void listing_head18(std::string_view lead);
// One line of that table: lead (the label and point), then the n values
// in E13.4, at most 13 to a line (further values go on lines of their own
// behind 7 blanks).
void listing_line18(std::string lead, const double* v, int n);

// The von Mises stress of the six stresses s (xx, yy, zz, xy, xz, yz).
double vonmises18(const double* s);

}  // namespace vosk::ele18_db
