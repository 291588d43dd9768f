// The files of the solid-shell sets SSOLAG and SPRISM, written once: the
// set's block of the post-processing mesh file and the header of its
// stress-history file (WRTPOS), the history and face-result records at
// output times (OUTDYN), the restart section (DUMPIN, RESTAR) and the
// export records and their import (EXPORT, IMPORT).
//
// Beside the members of solid_shell_sets.h a family F gives:
//   post_kind                  the element kind of the mesh block (23; SPRISM 4)
//   mesh_positions             the mesh block names sections by their position
//                              in the section list (matno), in the group count
//                              record and the element records (SPRISM); else
//                              the element records carry section numbers
//   list_faces                 the listing shows the face values after the points
//   echo_history_head          the first history record is echoed on the screen
//   dump_set(r, set)           the set's records of the restart section after
//                              the element count (on unit 50)
//   geometry_records(r, e)     an element's geometry records (on unit 50)
//   read_geometry(e, who, at)  the same records read back (restart_record)
//   export_header(r, set, n)   the set record of the binary export, n elements
//   import_header_bytes        its length
//   cards_third_line(set)      the third line of the card form's set header
//
// Mesh block on unit 17 (routine MASEnn):
//   M1  post_kind, nelem, set name (30 characters)
//   M2  2, own_nodes, 8 (or secdef(5) + 8 with post-process groups), locax
//   M3  secdef(4) [SPRISM: and the first element's matno]  (groups only)
//   M4  per group: type, dim, seven names (15 characters)   (groups only)
//   M5  per element: numel, section number [SPRISM: matno], node labels
//   M6  angdf, 0, 0
//   M7  per element: angle, 0, 0
//   H1  nreqs, 9, the requested points                    (history unit)
//   H2  type, set name (30), "S_xx " ... "S_y  " (9 x 5 characters)
// M2 announces secdef(5) + 8 values per point for a section with groups,
// while each result record holds eight values: readers outside the system
// rely on these bytes, so they stay.
//
// Restart section (unit 50 written, 51 read), after "ELSET ", (type name,
// set name), nelem and the family's set records:
//   E1  numel, matno, lnods(nnode), size1, size2 (I4), gauss (L4)
//       [SPRISM: and cdq_due (L4)]
//   E2  the family's geometry records
//   E3  stint(6, ngaus)
//   E4  gausv(size1, size2)                                 size1 > 0
//   R   ngrqs(nreqs)                                        nreqs > 0
// size1 and size2 are the extents of gausv, both 0 without it. The flags
// closing E1 are the element's own: a set that gets more elements after a
// restart computes the geometry of those alone, and an SPRISM element whose
// neighbours changed keeps its pending in-plane derivatives.
//
// Binary export (unit 46): (type, set name), the family's set record, per
// element (numel, section number, the own node labels, angle) and, with
// internal variables (itask 1), (alpha), (nv) and, when nv > 0, the nv x
// ngaus values point by point. Stresses are not exported.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/openfi.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "solag/results18.h"
#include "ssolag/solid_shell_sets.h"

namespace vosk::solid_shell {

inline constexpr int mesh_unit = 17;
inline constexpr int face_results_unit = 16;
inline constexpr int dump_unit = 50;
inline constexpr int restart_unit = 51;
inline constexpr int binary_export_unit = 46;
inline constexpr int card_export_unit = 10;
inline constexpr int run_log_unit = 55;

// The routine of the family of a given stem: "MASE" gives "MASE23".
template <class F>
std::string routine(std::string_view stem) {
  return std::string(stem) + std::to_string(F::type);
}

inline void put_record(int unit, fio::record& r) {
  wrec(unit, r);  // a failed write stops the run through runen2
  r.clear();
}

// The label of internal node n, 0 for an empty place.
inline int node_label(int n) { return n > 0 && n <= npo_db::label.size() ? npo_db::label(n) : 0; }


// Whether the base material of the section at position matno yields
// (matdef(3) of 2 or more), looked up again only when matno changes.
struct yield_lookup {
  int matno = -1;
  bool yields = false;
  bool at(int m) {
    if (m != matno) {
      matno = m;
      const mat_dba::section* s = m >= 1 && m <= mat_dba::psecs.size() ? mat_dba::psecs(m).p : nullptr;
      const mat_dba::mater* base = s ? s->mtbas : nullptr;
      yields = base && base->matdef(3) >= 2;
    }
    return yields;
  }
};

// The result vector of point g: the six stresses, the equivalent plastic
// strain (row 7 of gausv of a yielding base material, else 0) and the von
// Mises stress.
template <class E>
std::array<double, 8> point_values(const E& e, int g, bool yields) {
  std::array<double, 8> v{};
  const double* s = &e.stint(1, g);
  for (int i = 0; i < 6; ++i) v[std::size_t(i)] = s[i];
  const rmat& q = e.gausv;
  if (yields && q.allocated() && q.size(1) >= 7 && q.size(2) >= g) v[6] = q(7, g);
  v[7] = ele18_db::vonmises18(s);
  return v;
}

// The element labelled label, walking the list from its head; null when
// the set holds none.
template <class E>
const E* labelled(const E* head, int label) {
  const E* e = head;
  while (e && e->numel != label) e = e->next.get();
  return e;
}

// The element label and the point of a history request code.
struct request_point {
  int label, point;
};
inline request_point decode_request(int code, int ngaus) {
  const int c = code - 1;
  return {c / ngaus + 1, c % ngaus + 1};
}

// WRTPOS: the mesh block of the set and, with requests, its history file
// opened on the next history unit (narch) with its two header records. A
// request that names no element of the set stops the run here, before any
// history record would look for it.
template <class F>
void mesh_block(typename F::set& set) {
  using E = typename F::elem;
  constexpr int u = mesh_unit;
  constexpr int own = F::own_nodes;
  fio::record r;
  r.i4(F::post_kind).i4(set.nelem).text(set.sname, 30);
  put_record(u, r);

  const E* first = set.head.get();
  const mat_dba::section* sec = first ? mat_dba::psecs(first->matno).p : nullptr;
  const int ngrup = sec && sec->secdef(4) >= 1 ? sec->secdef(4) : 0;
  r.i4(2).i4(own).i4(ngrup > 0 ? sec->secdef(5) + 8 : 8).i4(set.locax);
  put_record(u, r);
  if (ngrup > 0) {
    r.i4(ngrup);
    if constexpr (F::mesh_positions) r.i4(first->matno);
    put_record(u, r);
    int n = 0;
    for (const mat_dba::postv* p = sec->postp.get(); p && n < ngrup; p = p->next.get(), ++n) {
      r.i4(p->type).i4(p->dim);
      for (const std::string& name : p->name) r.text(name, 15);
      put_record(u, r);
    }
  }
  int matno = -1, secno = 0;
  for (const E* e = first; e; e = e->next.get()) {
    if constexpr (F::mesh_positions) {
      secno = e->matno;
    } else if (e->matno != matno) {
      matno = e->matno;
      secno = mat_dba::psecs(matno).p->secno;
    }
    r.i4(e->numel).i4(secno);
    for (int i = 1; i <= own; ++i) r.i4(node_label(e->lnods(i)));
    put_record(u, r);
  }
  r.r8(set.angdf).r8(0.0).r8(0.0);
  put_record(u, r);
  for (const E* e = first; e; e = e->next.get()) {
    r.r8(e->angle).r8(0.0).r8(0.0);
    put_record(u, r);
  }

  if (set.nreqs < 1) return;
  const std::string who = routine<F>("MASE");
  if (set.nreqs > set.ngrqs.size())
    runen3(who + ": THE SET " + std::string(trim(set.sname)) + " HOLDS FEWER HISTORY REQUESTS THAN NREQS");
  for (int k = 1; k <= set.nreqs; ++k) {
    const int code = set.ngrqs(k);
    if (code < 1 || !labelled(first, decode_request(code, set.ngaus).label))
      runen3(who + ": history request " + std::to_string(k) + " names no element of set " +
             std::string(trim(set.sname)));
  }
  c_input::openfi(21, nullptr, &set.narch);
  r.i4(set.nreqs).i4(9);
  for (int k = 1; k <= set.nreqs; ++k) r.i4(set.ngrqs(k));
  if constexpr (F::echo_history_head) {
    std::vector<fmt::ld_item> items{set.nreqs, 9};
    for (int k = 1; k <= set.nreqs; ++k) items.emplace_back(set.ngrqs(k));
    fio::screen(fmt::ld_list(items));
  }
  put_record(set.narch, r);
  r.i4(F::type).text(set.sname, 30);
  for (const char* name : {"S_xx ", "S_yy ", "S_zz ", "S_xy ", "S_xz ", "S_yz ", "Eps  ", "Eqs  ", "S_y  "})
    r.text(name, 5);
  put_record(set.narch, r);
}

// One listing line of eight values: 5 blanks, the point or face (I2), the
// values (E13.4).
inline void listing_values(int k, const double* v) {
  std::string line = fmt::X(5) + fmt::I(k, 2);
  for (int i = 0; i < 8; ++i) line += fmt::E(v[i], 13, 4);
  wline(lispa0::lures, line);
}

// OUTDYN: with b1 the history block on unit narch (the time, then one
// record per request: the six stresses, the equivalent plastic strain, the
// von Mises stress and 0), with b2 the two face records of every element on
// unit 16, extrapolated from the thickness points isg with the weights psg
// (and with iwrit 1 the listing). A request whose element is gone since the
// history header (removed by a renumbering) writes zeros, so that every
// block keeps one record per request.
template <class F>
void output(const typename F::set& set, bool b1, bool b2, int iwrit, double ttime) {
  using E = typename F::elem;
  const E* head = set.head.get();
  fio::record r;
  yield_lookup y;
  if (b1 && set.nreqs >= 1) {
    r.r8(ttime);
    put_record(set.narch, r);
    for (int k = 1; k <= set.nreqs; ++k) {
      const request_point q = decode_request(set.ngrqs(k), set.ngaus);
      const E* e = labelled(head, q.label);
      std::array<double, 8> v{};
      if (e) v = point_values(*e, q.point, y.at(e->matno));
      r.reals(v.data(), 8).r8(0.0);
      put_record(set.narch, r);
    }
  }
  if (!b2) return;
  const bool listing = iwrit == 1;
  if (listing) {
    wline(lispa0::lures, fmt::X(5) + "STRESSES FOR 3-D SOLID ELEMENTS in MATERIAL AXES");
    wline(lispa0::lures, "");
    std::string head_line = "      G   S-XX";
    for (const char* w : {"S-YY", "S-ZZ", "S-XY", "S-XZ", "S-YZ", "EPST", "VMST"}) head_line += fmt::X(9) + w;
    wline(lispa0::lures, head_line);
  }
  for (const E* e = head; e; e = e->next.get()) {
    if (listing) wline(lispa0::lures, "elem = " + fmt::I(e->numel, 5) + " alpha= " + fmt::E(e->alpha, 12, 4));
    const bool yields = y.at(e->matno);
    std::array<std::array<double, 8>, 2> face{};
    for (int g = 1; g <= set.ngaus; ++g) {
      const std::array<double, 8> v = point_values(*e, g, yields);
      if (listing) listing_values(g, v.data());
      for (int j = 1; j <= 2; ++j)
        for (int i = 1; i <= 2; ++i)
          if (set.isg(i, j) == g)
            for (int k = 0; k < 8; ++k) face[std::size_t(j - 1)][std::size_t(k)] += set.psg(i, j) * v[std::size_t(k)];
    }
    for (int j = 1; j <= 2; ++j) {
      r.reals(face[std::size_t(j - 1)].data(), 8);
      put_record(face_results_unit, r);
      if constexpr (F::list_faces)
        if (listing) listing_values(j, face[std::size_t(j - 1)].data());
    }
  }
}

// ---- restart ----

// DUMPIN: the set's restart section on unit 50.
template <class F>
void dump_section(const typename F::set& set) {
  using E = typename F::elem;
  const std::string who = routine<F>("DUMP");
  int nelem = 0;
  for (const E* e = set.head.get(); e; e = e->next.get()) ++nelem;
  if (set.nreqs > set.ngrqs.size())
    runen3(who + ": THE " + std::string(F::type_name) + " SET " + std::string(trim(set.sname)) +
           " HOLDS FEWER HISTORY REQUESTS THAN NREQS");
  const int nnode = F::nnode(set);
  const std::ptrdiff_t ng = set.ngaus;
  fio::record r;
  auto put = [&r] { put_record(dump_unit, r); };
  r.text("ELSET ", 6);
  put();
  r.text(F::type_name, 6).text(set.sname, 30);
  put();
  r.i4(nelem);
  put();
  F::dump_set(r, set);
  for (const E* e = set.head.get(); e; e = e->next.get()) {
    const bool has = e->gausv.allocated();
    const int size1 = has ? int(e->gausv.size(1)) : 0, size2 = has ? int(e->gausv.size(2)) : 0;
    r.i4(e->numel).i4(e->matno).ints(e->lnods.data(), nnode).i4(size1).i4(size2).l4(e->gauss);
    if constexpr (requires(const E& x) { x.cdq_due; }) r.l4(e->cdq_due);
    put();
    F::geometry_records(r, *e);
    r.reals(e->stint.data(), 6 * ng);
    put();
    if (size1 > 0) {
      r.reals(e->gausv);
      put();
    }
  }
  if (set.nreqs > 0) {
    r.ints(set.ngrqs.data(), set.nreqs);
    put();
  }
}

// The next restart record, which must hold exactly bytes bytes.
inline fio::record_in restart_record(std::string_view who, std::string_view what, std::size_t bytes) {
  fio::record_in r = rrec(restart_unit, who);
  rest_require(r.length() == bytes, who, what, "A RECORD OF ANOTHER LENGTH");
  return r;
}

// RESTAR (after the family's set records): the nelem elements and the
// requests of the set, read from unit 51. Every count, section position,
// node and extent is checked against what it indexes as it is read; the
// list grows record by record, so a damaged count meets the end of the
// file, not a wild allocation.
template <class F>
void read_elements(typename F::set& set) {
  using E = typename F::elem;
  const std::string who = routine<F>("REST");
  const std::string of_set = " OF THE " + std::string(F::type_name) + " SET " + std::string(trim(set.sname));
  const int npoin = ctrl_db::npoin;
  const int nsecs = int(mat_dba::psecs.size());
  const int nnode = F::nnode(set);
  const int own = F::own_nodes;
  constexpr int flags = requires(E & e) { e.cdq_due; } ? 2 : 1;
  const std::ptrdiff_t ng = set.ngaus;
  for (int k = 1; k <= set.nelem; ++k) {
    const std::string at = " OF ELEMENT " + std::to_string(k) + of_set;
    const std::string e1 = "RECORD E1" + at;
    fio::record_in r = restart_record(who, e1, std::size_t(4 * (nnode + 4 + flags)));
    std::unique_ptr<E> e = F::new_element(nnode);
    e->numel = r.i4();
    e->matno = rest_range(who, e1, "SECTION POSITION", r.i4(), 1, nsecs);
    r.ints(e->lnods.data(), nnode);
    for (int i = 1; i <= nnode; ++i) {
      if (i <= own)
        rest_range(who, e1, "NODE", e->lnods(i), 1, npoin);
      else
        rest_range0(who, e1, "NODE", e->lnods(i), 1, npoin);
    }
    const int size1 = rest_range(who, e1, "ROWS OF INTERNAL VARIABLES", r.i4(), 0, 2147483647);
    rest_range(who, e1, "POINTS OF INTERNAL VARIABLES", r.i4(), size1 > 0 ? set.ngaus : 0, size1 > 0 ? set.ngaus : 0);
    e->gauss = r.l4();
    if constexpr (flags == 2) e->cdq_due = r.l4();
    F::read_geometry(*e, who, at);
    r = restart_record(who, "RECORD E3" + at, std::size_t(48 * ng));
    r.reals(e->stint.data(), 6 * ng);
    if (size1 > 0) {
      // The length is compared in 64 bits before gausv is allocated.
      r = rrec(restart_unit, who);
      rest_require((unsigned long long)r.length() == 8ULL * (unsigned long long)size1 * (unsigned long long)ng, who,
                   "RECORD E4" + at, "A RECORD OF ANOTHER LENGTH");
      e->gausv.allocate(size1, set.ngaus);
      r.reals(e->gausv);
    }
    add_element(std::move(e), set.head, set.tail);
  }
  if (set.nreqs > 0) rest_requests(restart_unit, who, "RECORD R" + of_set, set.nreqs, set.ngrqs);
}

// ---- export ----

// The section number of each element's position, fetched again only when
// the position changes.
struct section_number {
  int matno = -1, secno = 0;
  int at(int m) {
    if (m != matno) {
      matno = m;
      secno = mat_dba::psecs(m).p->secno;
    }
    return secno;
  }
};

// head followed by the n values v (E12.4), seven a line; the lines after
// the first start with 5 blanks, so that a point of more than seven
// internal variables reads back as one block.
inline void card_values(std::string head, const double* v, int n) {
  constexpr int per_line = 7;
  int k = 0;
  do {
    for (int i = 0; i < per_line && k < n; ++i, ++k) head += fmt::E(v[k], 12, 4);
    wline(card_export_unit, head);
    head = fmt::X(5);
  } while (k < n);
}

// EXPORT: the set's elements in the binary form (unit 46) or as cards
// (unit 10); itask 1 adds (binary) or writes (cards) the internal
// variables.
template <class F>
void export_set(const typename F::set& set, bool ascii, int itask) {
  using E = typename F::elem;
  constexpr int own = F::own_nodes;
  int nelem = 0;
  for (const E* e = set.head.get(); e; e = e->next.get()) ++nelem;
  section_number sec;
  if (ascii) {
    constexpr int u = card_export_unit;
    if (itask == 0) {
      wline(u, "  ELS_NAME:" + std::string(trim(set.sname)) + "  ELM_TYPE: " + std::string(F::type_name) +
                   "  NELEM:" + fmt::I(nelem, 7));
      wline(u, fmt::X(10) + "NREQS = 0 , NGAUS =" + fmt::I(set.ngaus, 2) + " ANGLE: " + fmt::E(set.angdf, 12, 4) +
                   " \\");
      wline(u, fmt::X(10) + F::cards_third_line(set));
      for (const E* e = set.head.get(); e; e = e->next.get()) {
        std::string line = fmt::I(e->numel, 7) + fmt::I(sec.at(e->matno), 3) + fmt::X(3);
        for (int i = 1; i <= own; ++i) line += fmt::I(node_label(e->lnods(i)), 7);
        wline(u, line + fmt::E(e->angle, 12, 4));
      }
      return;
    }
    wline(u, "INTERNAL_VARIABLES");
    for (const E* e = set.head.get(); e; e = e->next.get()) {
      if (!e->gausv.allocated()) continue;
      const int nv = int(e->gausv.size(1));
      wline(u, fmt::I(e->numel, 10));
      for (int g = 1; g <= std::min(set.ngaus, int(e->gausv.size(2))); ++g) card_values(fmt::I(g, 5), &e->gausv(1, g), nv);
    }
    wline(u, "END_INTERNAL");
    return;
  }
  constexpr int u = binary_export_unit;
  fio::record r;
  r.i4(F::type).text(set.sname, 30);
  put_record(u, r);
  F::export_header(r, set, nelem);
  put_record(u, r);
  for (const E* e = set.head.get(); e; e = e->next.get()) {
    r.i4(e->numel).i4(sec.at(e->matno));
    for (int i = 1; i <= own; ++i) r.i4(node_label(e->lnods(i)));
    r.r8(e->angle);
    put_record(u, r);
    if (itask != 1) continue;
    r.r8(e->alpha);
    put_record(u, r);
    const int nv = e->gausv.allocated() ? int(e->gausv.size(1)) : 0;
    r.i4(nv);
    put_record(u, r);
    if (nv > 0) {
      for (int g = 1; g <= set.ngaus; ++g)
        for (int i = 1; i <= nv; ++i) r.r8(g <= e->gausv.size(2) ? e->gausv(i, g) : 0.0);
      put_record(u, r);
    }
  }
}

// ---- import ----

// The next record of the import file, of exactly bytes bytes (compared in
// 64 bits); another length means the file was not written for this block.
inline fio::record_in import_exact(std::string_view who, unsigned long long bytes) {
  fio::record_in r = import_record(gvar_db::fimpo, who);
  if ((unsigned long long)r.length() != bytes)
    runend(std::string(who) + ": export file does not match the IMPORT block");
  return r;
}

// The most internal variables of a point of the section at position matno
// (its iprop(2)).
inline int section_variables(int matno) {
  const mat_dba::section& s = *mat_dba::psecs(matno).p;
  return s.iprop.allocated() && s.iprop.size() >= 2 ? std::max(s.iprop(2), 0) : 0;
}

// The section this model's sets take for section number secno of the file:
// mapped through the file's section table, a SOLID section that passes the
// checks of an element card.
template <class F>
int import_position(int secno, std::string_view who) {
  int position = 0;
  const mat_dba::section& sec = import_section(secno, position, who);
  if (sec.secty != 0) runend(std::string(who) + ": Invalid sect. type for " + std::string(F::card_family));
  if (sec.mabas >= 0) F::check_material(sec);
  if constexpr (requires(const mat_dba::section& sc) { F::check_layers(sc); })
    if (sec.mabas < 0) F::check_layers(sec);
  return position;
}

// With gvar_db::inter: an element's (alpha), (nv) and its nv x ngaus
// internal variables, at most nmax (its section's) a point.
template <class E>
void import_variables(E& e, int nmax, int ngaus, std::string_view who) {
  e.alpha = import_exact(who, 8).r8();
  const int nv = import_exact(who, 4).i4();
  if (nv < 1) {
    e.gausv.deallocate();
    return;
  }
  if (nv > nmax) runen3("error in NVARE: number of internal variables");
  fio::record_in v = import_exact(who, 8ULL * (unsigned long long)nv * (unsigned long long)ngaus);
  if (!e.gausv.allocated() || e.gausv.size(1) < nv || e.gausv.size(2) != ngaus) e.gausv.allocate(nmax, ngaus);
  for (int g = 1; g <= ngaus; ++g)
    for (int i = 1; i <= nv; ++i) e.gausv(i, g) = v.r8();
}

// IMPORT: nelem elements of the export file into a new list (node labels
// by the import's label rule, sections through the file's section table,
// stresses zero), or over the elements of the existing set in list order
// (gvar_db::overw: the records are read past; a differing label is noted
// in the run log), then with gvar_db::inter their internal variables.
template <class F>
void import_elements(typename F::set& set, int nelem) {
  using E = typename F::elem;
  constexpr int own = F::own_nodes;
  const std::string who = routine<F>("IMPO");
  const int nnode = F::nnode(set);
  const int ngaus = set.ngaus;
  int secno = 0, matno = 0, nmax = 0;
  bool have_section = false;
  E* old = set.head.get();
  for (int k = 1; k <= nelem; ++k) {
    fio::record_in r = import_exact(who, 4ULL * (2 + own) + 8);
    const int numel = r.i4();
    const int isec = r.i4();
    std::array<int, own> labels{};
    for (int& l : labels) l = r.i4();
    const double angle = r.r8();
    if (gvar_db::overw) {
      E& e = *old;  // the set's count has been checked against the file's
      if (numel != e.numel)
        wline(run_log_unit,
              " import set element label changed from " + fmt::I(e.numel, 6) + " to " + fmt::I(numel, 6));
      if (!have_section || e.matno != matno) {
        matno = e.matno;
        nmax = section_variables(matno);
        have_section = true;
      }
      if (gvar_db::inter) import_variables(e, nmax, ngaus, who);
      old = e.next.get();
      continue;
    }
    std::unique_ptr<E> e = F::new_element(nnode);
    e->numel = numel;
    e->angle = angle;
    for (int i = 1; i <= own; ++i) {
      const int label = import_label(labels[std::size_t(i - 1)]);
      e->lnods(i) = label > 0 ? chnode_quiet(label) : 0;
      if (e->lnods(i) == 0)
        runend(who + ": NODE LABEL " + std::to_string(label) + " OF IMPORTED ELEMENT " + std::to_string(numel) +
               " IS NOT A NODE OF THE MODEL");
    }
    if (!have_section || isec != secno) {
      matno = import_position<F>(isec, who);
      nmax = section_variables(matno);
      secno = isec;
      have_section = true;
    }
    e->matno = matno;
    if (gvar_db::inter) import_variables(*e, nmax, ngaus, who);
    add_element(std::move(e), set.head, set.tail);
  }
}

}  // namespace vosk::solid_shell
