// The TSSOLA module: its set and element lists, the copy of a set's counts,
// the activation of its nodes, the set input and the set services, on the
// code of the solid-shell sets.
#include "tssolag/ele28_db.h"

#include <algorithm>
#include <memory>
#include <string>

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "ssolag/solid_shell_sets.h"
#include "tsolag/thermal_activation.h"

namespace vosk::ele28_db {

void reset() {
  head.reset();
  tail = nullptr;
}

// ---- set list ----

void ini_ele28(std::unique_ptr<ele28_set>& head, ele28_set*& tail) {
  head.reset();
  tail = nullptr;
}

void add_ele28(std::unique_ptr<ele28_set> new_, std::unique_ptr<ele28_set>& head, ele28_set*& tail) {
  solid_shell::add_set(std::move(new_), head, tail);
}

void srch_ele28(const std::unique_ptr<ele28_set>& head, ele28_set*& anter, ele28_set*& posic, std::string_view name,
                bool& found) {
  found = solid_shell::find_set(head, anter, posic, name);
}

void del_ele28(std::unique_ptr<ele28_set>& head, ele28_set*& anter, ele28_set*& posic, ele28_set*& tail_) {
  solid_shell::delete_set(head, tail_, anter, posic);
}

// ---- element lists ----

void ini_ele28e(std::unique_ptr<ele28>& head, ele28*& tail) {
  head.reset();
  tail = nullptr;
}

void new_ele28e(std::unique_ptr<ele28>& elm) { elm = std::make_unique<ele28>(); }

void add_ele28e(std::unique_ptr<ele28> new_, std::unique_ptr<ele28>& head, ele28*& tail) {
  solid_shell::add_element(std::move(new_), head, tail);
}

void srch_ele28e(const std::unique_ptr<ele28>& head, ele28*& anter, ele28*& posic, int kelem, bool& found) {
  found = solid_shell::find_element(head, anter, posic, kelem);
}

void del_ele28e(std::unique_ptr<ele28>& head, ele28*& tail, ele28* anter, ele28*& posic) {
  solid_shell::delete_element(head, tail, anter, posic);
}

// ---- set operations ----

void comm28(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele28_set& elset, int& ngaus) {
  solid_shell::comm(indic, nelem, nreqs, narch, elsnam, elset, ngaus);
}

void acvd28(imat& ifpre, const ele28* heade) {
  thermal_solid::activate(ifpre, heade, family::activation_name, family::type_name);
}

void elmd28(int& nelem, std::unique_ptr<ele28>& heade, ele28*& taile, int iwrit, int /*ngaus*/) {
  // The point arrays of every thickness point are part of the record, zero
  // at creation: ngaus sizes nothing here.
  solid_shell::element_cards<family>(nelem, heade, taile, iwrit, 8);
}

// ---- the family description ----

std::unique_ptr<ele28> family::new_element(int /*nnode*/) { return std::make_unique<ele28>(); }

void family::more_options(ele28_set& set) { solid_shell::stabilisation_factors(set); }

void family::options_card_read() {
  if (!ctrl_db::therm) runend("TSSOLAG: ONLY FOR THERMO-MECH PROB");
}

void family::check_material(const mat_dba::section& sec) {
  const int mtype = sec.mtbas ? sec.mtbas->mtype : 0;
  if (mtype != 4) runend("ELMD28: Invalid Mat. type for SOLIDS");
}

// The forces take the element's properties from the base material.
void family::no_base_material() { runend("ELMD28: TSSOLAG needs a base material of type 4"); }

void family::read_restart(ele28_set& set) { solid_shell::hexahedron_restart_header(set, input_name); }

void family::read_import(fio::record_in& r, ele28_set& set) { solid_shell::hexahedron_import_header(r, set); }

void family::no_set_to_overwrite() { runen2(" Old set to overwrite does not exist"); }

void family::geometry(ele28_set& set, int& istop) {
  gaus28(set.head.get(), npo_db::coord, istop, set.angdf, set.locax, set.isg, set.psg, set.ngaus);
}

void family::activate(ele28_set& set) { acvd28(npo_db::ifpre, set.head.get()); }

void family::surface(ele28_set& set) { surf28(set.head.get(), set.nelem, set.initialminthickness); }

void family::nodes(ele28_set& set) { nods28(set.nelem, 8, set.head.get(), npo_db::label); }

void family::connectivity(ele28_set& set, imat& lnods) { slno28(set.nelem, set.head.get(), lnods); }

void family::sections(ele28_set& set, ivec& secs) { secd28(set.head.get(), set.nelem, secs); }

void family::relabel(ele28_set& set) { updl28(set, npo_db::oldlb); }

// ---- set services ----

void surf28(const ele28* heade, int nelem, double initialminthickness) {
  solid_shell::boundary_faces(heade, nelem, solid_shell::hexahedron_faces, 6).initialminthickness =
      initialminthickness;
}

void nods28(int nelem, int nnode, const ele28* heade, const ivec& label) {
  solid_shell::node_labels(nelem, nnode, heade, label);
}

void slno28(int nelem, const ele28* heade, imat& lnods) { solid_shell::connectivity(nelem, heade, lnods, 8); }

void secd28(const ele28* heade, int nelem, ivec& secs) { solid_shell::sections(heade, nelem, secs); }

void updl28(ele28_set& elset, const ivec& oldlb) { solid_shell::relabel(elset, oldlb, 8); }

namespace {

// RESTAR: a new set from its restart section (S4, S5, the elements and the
// requests); the count of TSSOLA sets is not changed.
void tssola_restart(std::string_view elsnam) {
  std::string name = solid_shell::set_name(elsnam);
  auto fresh = std::make_unique<ele28_set>();
  ele28_set& set = *fresh;
  set.sname = name;
  ini_ele28e(set.head, set.tail);
  int nelem = 0, nreqs = 0, narch = 0, ngaus = 0;
  rest28_set(set, nelem, nreqs, narch, ngaus);
  rest28(nelem, nreqs, set.head, set.tail, set.ngrqs, ngaus, set.gauss);
  add_ele28(std::move(fresh), head, tail);
  comm28(0, nelem, nreqs, narch, name, set, ngaus);
}

// IMPORT: a set from the export file on unit gvar_db::fimpo, whose B1 the
// import driver has read. A new set takes B2 (nelem, ngaus, angdf, small,
// locax, beta), no requests and no geometry yet (gauss false); over an
// existing set (OVERWR) B2 must give the set's element and point counts,
// so that the blocks that follow are taken by as many elements as they
// describe.
void tssola_import(std::string_view elsnam, int& nelms) {
  std::string name = solid_shell::set_name(elsnam);
  int nelem = 0, nreqs = 0, narch = 0, ngaus = 0;
  std::unique_ptr<ele28_set> fresh;
  ele28_set* set = nullptr;
  if (gvar_db::overw) {
    ele28_set* anter = nullptr;
    if (!solid_shell::find_set(head, anter, set, name)) family::no_set_to_overwrite();
  }
  fio::record_in r = import_record(gvar_db::fimpo, "INPD28");
  if (r.length() != 48) runend("INPD28: THE SET RECORD OF THE EXPORT FILE IS NOT ONE OF A TSSOLAG SET");
  ele28_set header;
  solid_shell::hexahedron_import_header(r, header);
  if (set) {
    comm28(1, nelem, nreqs, narch, name, *set, ngaus);
    if (header.nelem != nelem || header.ngaus != ngaus)
      runend("INPD28: THE EXPORT FILE HOLDS " + std::to_string(header.nelem) + " ELEMENTS OF " +
             std::to_string(header.ngaus) + " POINTS, THE SET " + name + " TO OVERWRITE " + std::to_string(nelem) +
             " OF " + std::to_string(ngaus));
  } else {
    fresh = std::make_unique<ele28_set>();
    set = fresh.get();
    nelem = header.nelem;
    ngaus = header.ngaus;
    if (nelem < 0) runend("INPD28: NEGATIVE ELEMENT COUNT IN THE EXPORT FILE");
    // An element takes at least its framed record E1 (10 integers, a real).
    import_count(gvar_db::fimpo, nelem, 8 + 40 + 8, "INPD28", "ELEMENTS");
    if (ngaus < 2 || ngaus > maxgp) runend("INPD28: THE EXPORT FILE HOLDS A SET OF " + std::to_string(ngaus) +
                                           " POINTS THROUGH THE THICKNESS");
    if (header.locax < 0 || header.locax > 3) runend("INPD28: THE EXPORT FILE HOLDS A LOCAL AXIS OTHER THAN 0 TO 3");
    set->angdf = header.angdf;
    set->small = header.small;
    set->locax = header.locax;
    set->beta = header.beta;
    set->btscal = 1.0;
    set->gauss = false;
    ini_ele28e(set->head, set->tail);
  }
  impo28(nelem, ngaus, set->head, set->tail);
  comm28(0, nelem, nreqs, narch, name, *set, ngaus);
  if (fresh) {
    add_ele28(std::move(fresh), head, tail);
    ++nelms;
  }
}

}  // namespace

}  // namespace vosk::ele28_db

namespace vosk {

void inpd28(std::string_view task, int iwrit, std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t == "RESTAR")
    ele28_db::tssola_restart(elsnam);
  else if (t == "IMPORT")
    ele28_db::tssola_import(elsnam, nelms);
  else
    solid_shell::inpd<ele28_db::family>(task, iwrit, elsnam, nelms);
}

}  // namespace vosk
