// What the thermo-mechanical solids TSOLAG (type 27) and TSSOLA (type 28)
// write to the files that outlive a step, written once: the history file of
// a set's requested points (its two header records and the records at
// output times), the pieces of the results, of the restart section and of
// the export block that both types share, and the reading of an exported
// element's node labels, section and internal variables.
//
// History file of a set (unit narch, opened by the mesh block):
//   G1  nreqs, 9, ngrqs(1:nreqs) (I4)
//   G2  type (I4), set name (C30), the nine names (C5): "S_xx " ... "S_y  "
//   at every history output: the time (R8), then per request stint(1:6),
//   the plastic strain, the von Mises stress and 0.0 (R8).
// A request is coded (label - 1) ngaus + g; the header refuses a request
// that names no element of the set, so that the records at output times
// hold one record per request.
//
// Element type E: numel, matno, lnods(8), stint(6, ngaus), gausv, next.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "auxil/farray.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/openfi.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "lbst/rf_results.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "solag/exchange18.h"
#include "solag/results18.h"

namespace vosk::thermal_solid {

inline constexpr int results_unit = 16;
inline constexpr int mesh_unit = 17;
inline constexpr int dump_unit = 50;
inline constexpr int read_unit = 51;
inline constexpr int card_unit = 10;
inline constexpr int binary_unit = 46;
inline constexpr int run_log = 55;

// The section at position matno, named in a stop by who when there is none.
inline const mat_dba::section& section_at(int matno, std::string_view who) {
  if (matno < 1 || matno > mat_dba::psecs.size() || !mat_dba::psecs(matno).p)
    runen3(std::string(who) + ": AN ELEMENT NAMES NO SECTION AT POSITION " + std::to_string(matno));
  return *mat_dba::psecs(matno).p;
}

// Whether the points of an element on the section store their plastic
// strains: a base material whose plasticity is on (matdef(3) > 1).
inline bool yields(const mat_dba::section& sec) { return sec.mtbas && sec.mtbas->matdef(3) > 1; }

// The equivalent plastic strain of point g: row 7 of gausv when the
// element holds it and its material yields, else 0.
template <class E>
double plastic_strain(const E& e, int g, bool yield) {
  return yield ? rf_results::stored_variable(e, 7, g) : 0.0;
}

// The first element of the list labelled numel, null when none is.
template <class E>
const E* labelled(const E* heade, int numel) {
  for (const E* e = heade; e; e = e->next.get())
    if (e->numel == numel) return e;
  return nullptr;
}

inline int request_label(int code, int ngaus) { return (code - 1) / ngaus + 1; }
inline int request_point(int code, int ngaus) { return (code - 1) % ngaus + 1; }

// The node label of internal node n (0 for none).
inline int node_label(int n) { return n > 0 && n <= npo_db::label.size() ? npo_db::label(n) : 0; }

// ---- history file ----

// G1 and G2 on the next history unit, which becomes the set's narch; a set
// without requests opens nothing and keeps its narch. A request naming no
// element of the set stops the run (who names the writer).
template <class S>
void history_header(S& set, int type, std::string_view who) {
  if (set.nreqs < 1) return;
  if (set.ngrqs.size() < set.nreqs || set.ngaus < 1)
    runen3(std::string(who) + ": THE SET " + std::string(trim(set.sname)) + " HOLDS FEWER REQUESTS THAN NREQS");
  for (int l = 1; l <= set.nreqs; ++l) {
    const int code = set.ngrqs(l);
    if (code < 1 || !labelled(set.head.get(), request_label(code, set.ngaus)))
      runen3(std::string(who) + ": THE HISTORY REQUEST " + std::to_string(code) + " OF SET " +
             std::string(trim(set.sname)) + " NAMES NO ELEMENT OF THE SET");
  }
  c_input::openfi(21, nullptr, &set.narch);
  fio::record r;
  r.i4(set.nreqs).i4(9).ints(set.ngrqs.data(), set.nreqs);
  wrec(set.narch, r);
  r.clear();
  r.i4(type).text(set.sname, 30);
  for (const char* name : {"S_xx ", "S_yy ", "S_zz ", "S_xy ", "S_xz ", "S_yz ", "Eps  ", "Eqs  ", "S_y  "})
    r.text(name, 5);
  wrec(set.narch, r);
}

// The records of one history output: the time, then one record per request
// in request order (a request whose element has gone since the header was
// written has none).
template <class S>
void history(const S& set, double ttime) {
  if (set.nreqs < 1) return;
  fio::record r;
  wrec(set.narch, r.r8(ttime));
  int matno = -1;
  bool yield = false;
  for (int l = 1; l <= std::min(set.nreqs, int(set.ngrqs.size())); ++l) {
    const int code = set.ngrqs(l);
    if (code < 1) continue;
    const auto* e = labelled(set.head.get(), request_label(code, set.ngaus));
    if (!e) continue;
    const int g = request_point(code, set.ngaus);
    if (e->matno != matno) {
      matno = e->matno;
      yield = yields(section_at(matno, "OUTDYN"));
    }
    const double* st = &e->stint(1, g);
    r.clear();
    r.reals(st, 6).r8(plastic_strain(*e, g, yield)).r8(ele18_db::vonmises18(st)).r8(0.0);
    wrec(set.narch, r);
  }
}

// ---- mesh block ----

// M3: per element in list order its label, the number of its section and
// its eight node labels.
template <class E>
void connectivity_records(const E* heade) {
  fio::record r;
  int matno = -1, secno = 0;
  for (const E* e = heade; e; e = e->next.get()) {
    if (e->matno != matno) {
      matno = e->matno;
      secno = section_at(matno, "WRTPOS").secno;
    }
    r.clear();
    r.i4(e->numel).i4(secno);
    for (int i = 1; i <= 8; ++i) r.i4(node_label(e->lnods(i)));
    wrec(mesh_unit, r);
  }
}

// ---- restart section ----

// E1 of an element: numel, matno, lnods(8) and the extents of gausv (0 and
// 0 without it).
template <class E>
void dump_element_head(fio::record& r, const E& e) {
  const bool has = e.gausv.allocated();
  r.i4(e.numel).i4(e.matno).ints(e.lnods.data(), 8);
  r.i4(has ? int(e.gausv.size(1)) : 0).i4(has ? int(e.gausv.size(2)) : 0);
}

// E1 read back into e, each value checked against what it names; the
// extents of gausv go to size1 and size2.
template <class E>
void rest_element_head(E& e, int& size1, int& size2, std::string_view who, const std::string& record) {
  fio::record_in r = ele18_db::rest18_record(who, record, 12 * 4);
  e.numel = r.i4();
  e.matno = rest_range(who, record, "SECTION POSITION", r.i4(), 1, int(mat_dba::psecs.size()));
  r.ints(e.lnods.data(), 8);
  for (int i = 1; i <= 8; ++i) rest_range(who, record, "NODE", e.lnods(i), 1, ctrl_db::npoin);
  size1 = rest_range(who, record, "GAUSS-POINT VARIABLES", r.i4(), 0, 2147483647);
  size2 = rest_range(who, record, "GAUSS POINTS OF THE VARIABLES", r.i4(), 0, 2147483647);
}

// The record of gausv(size1, size2), allocated here with exactly those
// extents (size2 0: an empty record and an array of no points): its length
// is compared in 64 bits before anything is allocated.
template <class E>
void rest_variables(E& e, int size1, int size2, std::string_view who, const std::string& record) {
  fio::record_in r = rrec(read_unit, who);
  rest_require((unsigned long long)r.length() == 8ULL * (unsigned long long)size1 * (unsigned long long)size2, who,
               record, "A RECORD OF ANOTHER LENGTH");
  e.gausv.allocate(size1, size2);
  r.reals(e.gausv);
}

// ---- export and import ----

// Rows 1 to nvare of gausv in lines of seven values behind the point
// number (five columns), further values on lines behind five blanks.
inline void variable_lines(std::string head, const double* v, int n) {
  int k = 0;
  do {
    std::string s = std::move(head);
    for (int c = 0; c < 7 && k < n; ++c, ++k) s += fmt::E(v[k], 12, 4);
    wline(card_unit, s);
    head = fmt::X(5);
  } while (k < n);
}

// The card block of the internal variables: the label (I10) of every
// element that holds them, then a line group per point.
template <class E>
void variable_cards(const E* heade) {
  wline(card_unit, "INTERNAL_VARIABLES");
  for (const E* e = heade; e; e = e->next.get()) {
    if (!e->gausv.allocated()) continue;
    wline(card_unit, fmt::I(e->numel, 10));
    const int nv = int(e->gausv.size(1));
    for (int j = 1; j <= int(e->gausv.size(2)); ++j)
      variable_lines(fmt::I(j, 5), e->gausv.data() + std::ptrdiff_t(j - 1) * nv, nv);
  }
  wline(card_unit, "END_INTERNAL");
}

// E2 and E3 of an element: the first extent of gausv (0 without it), then
// its values point by point.
template <class E>
void export_variables(const E& e) {
  const int nv = e.gausv.allocated() ? int(e.gausv.size(1)) : 0;
  wrec(binary_unit, fio::record().i4(nv));
  if (nv > 0) wrec(binary_unit, fio::record().reals(e.gausv));
}

// The next record of the import file, of exactly bytes bytes: another length
// is a file written with other settings than the import reads it with.
inline fio::record_in import_exact(unsigned long long bytes, std::string_view who) {
  fio::record_in r = import_record(gvar_db::fimpo, who);
  if ((unsigned long long)r.length() != bytes)
    runend(std::string(who) + ": export file does not match the IMPORT block");
  return r;
}

// The most internal variables a section may announce for a point (a
// damaged section record stops rather than sizing an allocation).
inline constexpr int max_variables = 10000;

// The internal variables a point of an element on the section at position
// matno keeps.
inline int allowed_variables(int matno, std::string_view who) {
  const mat_dba::section& s = section_at(matno, who);
  const int nv = s.iprop.size() >= 2 ? s.iprop(2) : 0;
  if (nv < 0 || nv > max_variables)
    runen3(std::string(who) + ": SECTION " + std::to_string(s.secno) + " IS DAMAGED: " + std::to_string(nv) +
           " INTERNAL VARIABLES A POINT");
  return nv;
}

// E2 and E3 into the element: nvare < 1 releases gausv; otherwise nvare
// may not exceed nv, gausv gets nv rows and ngaus columns (zeros) when it
// has not that shape, and its first nvare rows are read.
template <class E>
void import_variables(E& e, int nv, int ngaus, std::string_view who) {
  const int nvare = import_exact(4, who).i4();
  if (nvare < 1) {
    e.gausv.deallocate();
    return;
  }
  if (nvare > nv) runen3("error in NVARE: number of internal variables");
  fio::record_in r = import_exact(8ULL * (unsigned long long)nvare * (unsigned long long)ngaus, who);
  if (!e.gausv.allocated() || e.gausv.size(1) != nv || e.gausv.size(2) != ngaus) e.gausv.allocate(nv, ngaus);
  for (int j = 1; j <= ngaus; ++j)
    for (int i = 1; i <= nvare; ++i) e.gausv(i, j) = r.r8();
}

// The eight node labels of an exported element as internal nodes of this
// model, through the import's label rule; a label the model lacks stops.
template <class E>
void import_nodes(E& e, const int* labels, std::string_view who) {
  for (int i = 0; i < 8; ++i) {
    const int label = import_label(labels[i]);
    e.lnods(i + 1) = chnode_quiet(label);
    if (e.lnods(i + 1) == 0) runend(std::string(who) + ": NODE LABEL OF AN ELEMENT NOT FOUND: " + std::to_string(label));
  }
}

// The section of an imported element, taken again only when the file's
// section number changes from the element before.
struct import_sections {
  int secno = 0;
  int matno = 0;
  int nv = 0;
  bool have = false;
  std::string_view who;

  explicit import_sections(std::string_view w) : who(w) {}
  // By the number of the export file (a new element).
  void file(int isec) {
    if (have && isec == secno) return;
    import_section(isec, matno, who);
    nv = allowed_variables(matno, who);
    secno = isec;
    have = true;
  }
  // By the position an existing element holds (overwrite).
  void position(int m) {
    if (have && m == matno) return;
    nv = allowed_variables(m, who);
    matno = m;
    secno = -1;
    have = true;
  }
};

// In overwrite mode: a changed element label is only noted in the run log.
inline void label_changed(int own, int read) {
  if (own != read)
    wline(run_log, " import set element label changed from " + fmt::I(own, 6) + " to " + fmt::I(read, 6));
}

}  // namespace vosk::thermal_solid
