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
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "ssolag/solid_shell_sets.h"

namespace vosk::ele23_db {

void reset() {
  // head owns the sets and tail only points into them, so tail is cleared with head; otherwise it
  // would dangle once the sets are destroyed.
  head.reset();
  tail = nullptr;
}

// ---- set list ----

void ini_ele23(std::unique_ptr<ele23_set>& head, ele23_set*& tail) {
  // The parameters hide the module's own head and tail: only the caller's list is emptied, whereas
  // reset empties the module's.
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
  // tail_ moves from last place to second here. It has the same type as anter and posic, so a
  // wrong order would still compile and corrupt the list.
  solid_shell::delete_set(head, tail_, anter, posic);
}

// ---- element lists ----

void ini_ele23e(std::unique_ptr<ele23>& head, ele23*& tail) {
  head.reset();
  tail = nullptr;
}

// The assignment destroys an element that elm still owns, so a finished element has to be moved
// into a list before elm is used again.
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
  // Ownership passes to the caller, who can move the element into another list; dropping the
  // result destroys it.
  return solid_shell::cut_element(head, tail, anter, posic);
}

// ---- set operations ----

void comm23(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele23_set& elset, int& ngaus) {
  solid_shell::comm(indic, nelem, nreqs, narch, elsnam, elset, ngaus);
}

void acvd23(imat& ifpre, const ele23* heade) {
  // 8 is the node count of the hexahedron. The same literal is repeated in elmd23, family::nodes,
  // slno23 and updl23, and all of them have to agree.
  solid_shell::activate(ifpre, heade, 8, family::activation_name, family::type_name);
}

void elmd23(int& nelem, std::unique_ptr<ele23>& heade, ele23*& taile, int iwrit, int /*ngaus*/) {
  // The stresses of every thickness point are part of the record, zero at
  // creation: ngaus sizes nothing here.
  solid_shell::element_cards<family>(nelem, heade, taile, iwrit, 8);
}

// ---- the family description ----

std::unique_ptr<ele23> family::new_element(int /*nnode*/) { return std::make_unique<ele23>(); }

// The hexahedra take stabilisation factors from their set, whereas the prisms load the shared
// constitutive constants with zeros.
void family::more_options(ele23_set& set) { solid_shell::stabilisation_factors(set); }

void family::check_material(const mat_dba::section& sec) { solid_shell::check_solid_material<family>(sec); }

void family::check_layers(const mat_dba::section& sec) { solid_shell::check_solid_layers<family>(sec); }

void family::read_restart(ele23_set& set) { solid_shell::hexahedron_restart_header(set, input_name); }

void family::read_import(fio::record_in& r, ele23_set& set) { solid_shell::hexahedron_import_header(r, set); }

void family::no_set_to_overwrite() { runen2(" Old set to overwrite does not exist"); }

void family::geometry(ele23_set& set, int& istop) {
  // The reference geometry needs coord, the initial coordinates. With coora, the current ones, it
  // would be measured on the deformed mesh.
  gaus23(set.head.get(), npo_db::coord, istop, set.angdf, set.locax, set.isg, set.psg, set.ngaus);
}

// Like the hooks after it, this one takes just the set and supplies the global arrays itself, so
// that the shared driver needs no knowledge of them; acvd23 still accepts other arrays.
void family::activate(ele23_set& set) { acvd23(npo_db::ifpre, set.head.get()); }

void family::surface(ele23_set& set) { surf23(set.head.get(), set.nelem, set.initialminthickness); }

void family::nodes(ele23_set& set) { nods23(set.nelem, 8, set.head.get(), npo_db::label); }

void family::connectivity(ele23_set& set, imat& lnods) { slno23(set.nelem, set.head.get(), lnods); }

void family::sections(ele23_set& set, ivec& secs) { secd23(set.head.get(), set.nelem, secs); }

// This hook passes oldlb where nodes passes label; both are label vectors, so the compiler would
// not notice an exchange.
void family::relabel(ele23_set& set) { updl23(set, npo_db::oldlb); }

// ---- set services ----

void surf23(const ele23* heade, int nelem, double initialminthickness) {
  // The faces are gathered first, then the thickness is stored in the object that the call returns
  // by reference. The 6 is the face count of a hexahedron and has to match the table passed before
  // it.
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
  // What is particular to the hexahedra reaches the shared driver through the family argument; the
  // choice by task is made there, so a change to it affects the other families that use the
  // driver.
  solid_shell::inpd<ele23_db::family>(task, iwrit, elsnam, nelms);
}

}  // namespace vosk
