// The SSOLAG module: its set and element lists, the copy of a set's counts,
// the activation of its nodes, and the set services of the hexahedron sets.
#include "ssolag/ele23_db.h"

#include <memory>
#include <string>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "ssolag/solid_shell_sets.h"

namespace vosk::ele23_db {

void reset() {
  head.reset();
  tail = nullptr;
}

// ---- set list ----

void ini_ele23(std::unique_ptr<ele23_set>& head, ele23_set*& tail) {
  head.reset();
  tail = nullptr;
}

void add_ele23(std::unique_ptr<ele23_set> new_, std::unique_ptr<ele23_set>& head, ele23_set*& tail) {
  solid_shell::add_set(std::move(new_), head, tail);
}

void srch_ele23(const std::unique_ptr<ele23_set>& head, ele23_set*& anter, ele23_set*& posic, std::string_view name,
                bool& found) {
  found = solid_shell::find_set(head, anter, posic, name);
}

void del_ele23(std::unique_ptr<ele23_set>& head, ele23_set*& anter, ele23_set*& posic, ele23_set*& tail_) {
  solid_shell::delete_set(head, tail_, anter, posic);
}

// ---- element lists ----

void ini_ele23e(std::unique_ptr<ele23>& head, ele23*& tail) {
  head.reset();
  tail = nullptr;
}

void new_ele23e(std::unique_ptr<ele23>& elm) { elm = std::make_unique<ele23>(); }

void add_ele23e(std::unique_ptr<ele23> new_, std::unique_ptr<ele23>& head, ele23*& tail) {
  solid_shell::add_element(std::move(new_), head, tail);
}

void srch_ele23e(const std::unique_ptr<ele23>& head, ele23*& anter, ele23*& posic, int kelem, bool& found) {
  found = solid_shell::find_element(head, anter, posic, kelem);
}

void del_ele23e(std::unique_ptr<ele23>& head, ele23*& tail, ele23* anter, ele23*& posic) {
  solid_shell::delete_element(head, tail, anter, posic);
}

std::unique_ptr<ele23> cut_ele23e(std::unique_ptr<ele23>& head, ele23*& tail, ele23* anter, ele23*& posic) {
  return solid_shell::cut_element(head, tail, anter, posic);
}

// ---- set operations ----

void comm23(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele23_set& elset, int& ngaus) {
  solid_shell::comm(indic, nelem, nreqs, narch, elsnam, elset, ngaus);
}

void acvd23(imat& ifpre, const ele23* heade) {
  solid_shell::activate(ifpre, heade, 8, family::activation_name, family::type_name);
}

void elmd23(int& nelem, std::unique_ptr<ele23>& heade, ele23*& taile, int iwrit, int /*ngaus*/) {
  // The stresses of every thickness point are part of the record, zero at
  // creation: ngaus sizes nothing here.
  solid_shell::element_cards<family>(nelem, heade, taile, iwrit, 8);
}

// ---- the family description ----

std::unique_ptr<ele23> family::new_element(int /*nnode*/) { return std::make_unique<ele23>(); }

// BETA: three stabilisation factors, the third 0.05 when it is 0.
void family::more_options(ele23_set& set) {
  int pos = 0;
  if (c_input::exists("BETA", pos)) {
    for (int i = 1; i <= 3; ++i) set.beta(i) = solid_shell::card_number(pos + i - 1);
    std::string line = " Stabilization factors :";
    for (int i = 1; i <= 3; ++i) line += fmt::F(set.beta(i), 8, 5);
    wline(lispa0::lures, line);
  } else {
    set.beta = {{0.15, 0.15, 0.5}};
  }
  if (set.beta(3) == 0.0) set.beta(3) = 0.05;
}

void family::check_material(const mat_dba::section& sec) {
  const int mtype = sec.mtbas ? sec.mtbas->mtype : 0;
  if (mtype != 1 && mtype != 5 && mtype != 6) runend("ELMD23: Invalid Mat. type for SOLIDS");
}

// The set records: nelem, nreqs, narch, ngaus, gauss, small, plstr, angdf,
// locax, btscal, beta, psg, isg; then initialminthickness and its flag.
void family::read_restart(ele23_set& set) {
  constexpr int unit = 51;
  fio::record_in r = rrec(unit, input_name);
  set.nelem = r.i4();
  set.nreqs = r.i4();
  set.narch = r.i4();
  set.ngaus = r.i4();
  set.gauss = r.l4();
  set.small = r.l4();
  set.plstr = r.i4();
  set.angdf = r.r8();
  set.locax = r.i4();
  set.btscal = r.r8();
  r.reals(set.beta.data(), 3);
  r.reals(set.psg.data(), 4);
  r.ints(set.isg.data(), 4);
  r = rrec(unit, input_name);
  set.initialminthickness = r.r8();
  set.iscomputedinitialminthickness = r.l4();
}

// The header: nelem, ngaus, angdf, small, locax, beta.
void family::read_import(fio::record_in& r, ele23_set& set) {
  set.nelem = r.i4();
  set.ngaus = r.i4();
  set.angdf = r.r8();
  set.small = r.l4();
  set.locax = r.i4();
  r.reals(set.beta.data(), 3);
}

void family::no_set_to_overwrite() { runen2(" Old set to overwrite does not exist"); }

// ---- set services ----

void surf23(const ele23* heade, int nelem, double initialminthickness) {
  solid_shell::boundary_faces(heade, nelem, solid_shell::hexahedron_faces, 6).initialminthickness =
      initialminthickness;
}

void nods23(int nelem, int nnode, const ele23* heade, const ivec& label) {
  solid_shell::node_labels(nelem, nnode, heade, label);
}

void slno23(int nelem, const ele23* heade, imat& lnods) { solid_shell::connectivity(nelem, heade, lnods, 8); }

void secd23(const ele23* heade, int nelem, ivec& secs) { solid_shell::sections(heade, nelem, secs); }

void updl23(ele23_set& elset, const ivec& oldlb) { solid_shell::relabel(elset, oldlb, 8); }

}  // namespace vosk::ele23_db

namespace vosk {

void inpd23(std::string_view task, int iwrit, std::string_view elsnam, int& nelms) {
  solid_shell::inpd<ele23_db::family>(task, iwrit, elsnam, nelms);
}

}  // namespace vosk
