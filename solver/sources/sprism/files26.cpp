// The files of the SPRISM sets: mesh block and history header, output
// records, restart section, export and import, on the records written once
// for the solid-shells (ssolag/solid_shell_records.h). What is the prism's
// own:
//   restart  S4  nelem, nnode, nreqs, narch, ngaus (I4), gauss, small, lface
//                (L4), plstr (I4), angdf (R8), quad (L4), locax (I4), btscal,
//                psg(2, 2) (R8), isg(2, 2) (I4): 108 bytes
//            E2  angle, dvol(3), cartd(6), nfdas(6, 3, 2), jacin(2, 2, 2),
//                alpha (R8): 55 reals
//            E2' cdq: 12 reals, with QUAD 48
//   export   X2  nelem, nnode, ngaus (I4), angdf (R8), small, quad (L4),
//                locax (I4)
// Only the six own nodes of an element are exported; the restart keeps the
// extra nodes of a QUAD set and its lface, so that the set goes on without
// a new neighbour search.
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "sprism/ele26_db.h"
#include "ssolag/solid_shell_records.h"

namespace vosk::ele26_db {

namespace {
constexpr std::size_t sp26_geometry_reals = 1 + 3 + 6 + 36 + 8 + 1;
}

void mase26(ele26_set& elset) { solid_shell::mesh_block<family>(elset); }

void outd26(const ele26_set& elset, bool b1, bool b2, int iwrit, double ttime) {
  solid_shell::output<family>(elset, b1, b2, iwrit, ttime);
}

void dump26(const ele26_set& elset) { solid_shell::dump_section<family>(elset); }

void rest26(ele26_set& elset) { solid_shell::read_elements<family>(elset); }

void expo26(const ele26_set& elset, bool ascii, int itask) { solid_shell::export_set<family>(elset, ascii, itask); }

void impo26(ele26_set& elset, int nelem) { solid_shell::import_elements<family>(elset, nelem); }

void family::dump_set(fio::record& r, const ele26_set& set) {
  int nelem = 0;
  for (const ele26* e = set.head.get(); e; e = e->next.get()) ++nelem;
  r.i4(nelem).i4(set.nnode).i4(set.nreqs).i4(set.narch).i4(set.ngaus).l4(set.gauss).l4(set.small).l4(set.lface);
  r.i4(set.plstr).r8(set.angdf).l4(set.quad).i4(set.locax).r8(set.btscal).reals(set.psg.data(), 4);
  r.ints(set.isg.data(), 4);
  solid_shell::put_record(solid_shell::dump_unit, r);
}

void family::geometry_records(fio::record& r, const ele26& e) {
  r.r8(e.angle).reals(e.dvol.data(), 3).reals(e.cartd.data(), 6).reals(e.nfdas.data(), 36);
  r.reals(e.jacin.data(), 8).r8(e.alpha);
  solid_shell::put_record(solid_shell::dump_unit, r);
  r.reals(e.cdq);
  solid_shell::put_record(solid_shell::dump_unit, r);
}

void family::read_geometry(ele26& e, std::string_view who, std::string_view at) {
  fio::record_in r = solid_shell::restart_record(who, "RECORD E2" + std::string(at), 8 * sp26_geometry_reals);
  e.angle = r.r8();
  r.reals(e.dvol.data(), 3);
  r.reals(e.cartd.data(), 6);
  r.reals(e.nfdas.data(), 36);
  r.reals(e.jacin.data(), 8);
  e.alpha = r.r8();
  // cdq has the shape that the element's node count gave it.
  r = solid_shell::restart_record(who, "RECORD E2'" + std::string(at), 8 * std::size_t(e.cdq.size()));
  r.reals(e.cdq);
}

void family::export_header(fio::record& r, const ele26_set& set, int nelem) {
  r.i4(nelem).i4(set.nnode).i4(set.ngaus).r8(set.angdf).l4(set.small).l4(set.quad).i4(set.locax);
}

std::string family::cards_third_line(const ele26_set& set) {
  return std::string(set.quad ? "QUAD  " : fmt::X(6)) + (set.small ? "SMALL " : fmt::X(6));
}

}  // namespace vosk::ele26_db
