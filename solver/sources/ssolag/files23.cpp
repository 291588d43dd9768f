// The files of the SSOLAG sets: mesh block and history header, output
// records, restart section, export and import, on the records written once
// for the solid-shells (solid_shell_records.h). What is the hexahedron's own:
//   restart  S4  nelem, nreqs, narch, ngaus (I4), gauss, small (L4), plstr
//                (I4), angdf (R8), locax (I4), btscal, beta(3), psg(2, 2)
//                (R8), isg(2, 2) (I4): 120 bytes
//            S5  initialminthickness (R8), iscomputedinitialminthickness (L4)
//            E2  angle, dvol(3), cdq(4, 2, 4, 2), cartd(8), nfdas(8, 4, 2),
//                area(4, 2), jacin(2, 2, 2), alpha (R8): 157 reals
//   export   X2  nelem, ngaus (I4), angdf (R8), small (L4), locax (I4),
//                beta(3) (R8)
// ehb and fac are not written: they keep their creation values.
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "ssolag/ele23_db.h"
#include "ssolag/solid_shell_records.h"

namespace vosk::ele23_db {

static_assert(solid_shell::max_points == maxgp);

namespace {
constexpr std::size_t ss23_geometry_reals = 1 + 3 + 64 + 8 + 64 + 8 + 8 + 1;
}

void mase23(ele23_set& elset) { solid_shell::mesh_block<family>(elset); }

void outd23(const ele23_set& elset, bool b1, bool b2, int iwrit, double ttime) {
  solid_shell::output<family>(elset, b1, b2, iwrit, ttime);
}

void dump23(const ele23_set& elset) { solid_shell::dump_section<family>(elset); }

void rest23(ele23_set& elset) { solid_shell::read_elements<family>(elset); }

void expo23(const ele23_set& elset, bool ascii, int itask) { solid_shell::export_set<family>(elset, ascii, itask); }

void impo23(ele23_set& elset, int nelem) { solid_shell::import_elements<family>(elset, nelem); }

void family::dump_set(fio::record& r, const ele23_set& set) {
  int nelem = 0;
  for (const ele23* e = set.head.get(); e; e = e->next.get()) ++nelem;
  r.i4(nelem).i4(set.nreqs).i4(set.narch).i4(set.ngaus).l4(set.gauss).l4(set.small).i4(set.plstr).r8(set.angdf);
  r.i4(set.locax).r8(set.btscal).reals(set.beta.data(), 3).reals(set.psg.data(), 4).ints(set.isg.data(), 4);
  solid_shell::put_record(solid_shell::dump_unit, r);
  r.r8(set.initialminthickness).l4(set.iscomputedinitialminthickness);
  solid_shell::put_record(solid_shell::dump_unit, r);
}

void family::geometry_records(fio::record& r, const ele23& e) {
  r.r8(e.angle).reals(e.dvol.data(), 3).reals(e.cdq.data(), 64).reals(e.cartd.data(), 8);
  r.reals(e.nfdas.data(), 64).reals(e.area.data(), 8).reals(e.jacin.data(), 8).r8(e.alpha);
  solid_shell::put_record(solid_shell::dump_unit, r);
}

void family::read_geometry(ele23& e, std::string_view who, std::string_view at) {
  fio::record_in r = solid_shell::restart_record(who, "RECORD E2" + std::string(at), 8 * ss23_geometry_reals);
  e.angle = r.r8();
  r.reals(e.dvol.data(), 3);
  r.reals(e.cdq.data(), 64);
  r.reals(e.cartd.data(), 8);
  r.reals(e.nfdas.data(), 64);
  r.reals(e.area.data(), 8);
  r.reals(e.jacin.data(), 8);
  e.alpha = r.r8();
}

void family::export_header(fio::record& r, const ele23_set& set, int nelem) {
  r.i4(nelem).i4(set.ngaus).r8(set.angdf).l4(set.small).i4(set.locax).reals(set.beta.data(), 3);
}

std::string family::cards_third_line(const ele23_set& set) {
  std::string line = set.small ? "SMALL " : fmt::X(6);
  line += " BETA =";
  for (int i = 1; i <= 3; ++i) line += fmt::F(set.beta(i), 10, 6);
  return line;
}

}  // namespace vosk::ele23_db
