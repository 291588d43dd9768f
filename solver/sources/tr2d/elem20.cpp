// The TR2D dispatcher and set input on the shared core of the plane
// triangles (tri2d_tasks.h, tri2d_sets.h).
#include "tr2d/elem20.h"

#include <memory>
#include <string>

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "tr2d/tri2d_tasks.h"

namespace vosk {

namespace {

using tri2d::tr2d_family;

// IMPORT: the set's counts record (B2: nelem, angdf, eulrf), then its
// elements. With gvar_db::overw the set of that name takes the file's
// internal variables (the file must describe as many elements, and a set
// of the same form when it carries internal variables); else a new
// set with the file's angle and form, whose neighbours are searched for
// anew without swapping corners (the exported mesh had its corners swapped
// already), takes the elements.
void tr2d_import(std::string_view elsnam, int& nelms) {
  using S = ele20_db::ele20_set;
  S* old = gvar_db::overw ? tri2d::find_set(tr2d_family::head().get(), elsnam) : nullptr;
  if (gvar_db::overw && !old) runen3(" Old set to overwrite does not exist");
  fio::record_in r = import_record(gvar_db::fimpo, "INPD20");
  if (r.length() != 16) runen3("INPD20: THE SET RECORD OF THE EXPORT FILE IS NOT ONE OF A TR2D SET");
  const int file_nelem = r.i4();
  const double angdf = r.r8();
  const bool eulrf = r.l4();
  import_count(gvar_db::fimpo, file_nelem, 48, "INPD20", "ELEMENTS");
  std::string name(elsnam);
  int nelem = 0, nreqs = 0, narch = 0;
  if (old) {
    tri2d::comm(1, nelem, nreqs, narch, name, *old);
    if (file_nelem != int(old->elems.size()))
      runen3("INPD20: THE EXPORT FILE HOLDS " + std::to_string(file_nelem) + " ELEMENTS, THE SET " +
             std::string(trim(elsnam)) + " TO OVERWRITE " + std::to_string(old->elems.size()));
    // the internal variables of the two forms are not the same quantities
    // (the Eulerian form's are its elastic metric)
    const auto form = [](bool e) { return std::string(e ? "THE EULERIAN FORM" : "THE TOTAL FORM"); };
    if (gvar_db::inter && eulrf != old->eulrf)
      runen3("INPD20: THE EXPORT FILE HOLDS A TR2D SET OF " + form(eulrf) + ", THE SET " + std::string(trim(elsnam)) +
             " TO OVERWRITE ONE OF " + form(old->eulrf));
    ele20_db::impo20(file_nelem, *old);
    tri2d::comm(0, nelem, nreqs, narch, name, *old);
    old->origl = false;
    return;
  }
  auto fresh = std::make_unique<S>();
  S& s = *fresh;
  s.angdf = angdf;
  s.eulrf = eulrf;
  if (eulrf && ctrl_db::ntype == 1) runen3(tr2d_family::euler_in_plane_stress);
  s.swapc = false;
  s.elems.reserve(std::size_t(file_nelem));
  ele20_db::impo20(file_nelem, s);
  nelem = file_nelem;
  s.eside.allocate(3, nelem);
  s.eside.fill(0);
  s.lside = false;
  tri2d::comm(0, nelem, nreqs, narch, name, s);
  s.origl = false;
  append_chain(tr2d_family::head(), tr2d_family::tail(), std::move(fresh));
  ++nelms;
}

}  // namespace

void elem20(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime,
            int* istop, ivec* ivect, imat** lnod, rmat* /*rmat*/, bool* flag1, bool* flag2,
            std::vector<std::string>* /*strvec*/) {
  tri2d::dispatch<tri2d::tr2d_family>(task, elsnam, dtime, ttime, istop, ivect, flag1, flag2, lnod);
}

void inpd20(std::string_view task, int iwrit, std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t == "INPUT") return tri2d::set_input<tri2d::tr2d_family>(iwrit, elsnam, nelms);
  if (t == "RESTAR") return tri2d::restart_input<tri2d::tr2d_family>(elsnam);
  if (t == "IMPORT") return tr2d_import(elsnam, nelms);
  runend("INPD20: NON-EXISTENT TASK .");
}

}  // namespace vosk
