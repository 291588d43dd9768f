// Results of the BEAM sets for the post-processor: the mesh records and the
// head of the history file (WRTPOS), the history records, the result
// records and the listing table of an output time (OUTDYN).
//
// On unit 17 (mesh):
//   M1  8, nelem, set name (30 characters)
//   M2  nnode, 8 (values a point), ngaus
//   M3  per element: section number, labels of its nodes
// On the history unit narch (only with requested points):
//   H1  nreqs, 8, ngrqs(1 .. nreqs)
//   H2  8, set name (30), "N    ", "Q_2  ", "Q_3  ", "M_T  ", "M_2  ", "M_3  ",
//       "EPD  ", "Lambd"
//   T   at each history output: the time
//   P   per requested point: its eight values
// On unit 16 (results), at each complete output, per element and point:
// N, Q2, Q3, MT, M2, M3, the plastic strain and the stretch.
// A requested point is coded element label x 10 + point number.
#include <string>

#include "beame/ele08_db.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele08_db {

namespace {

constexpr int beam_mesh_unit = 17;
constexpr int beam_results_unit = 16;
constexpr int beam_values = 8;

// The eight values of point g.
fio::record& beam_values_of(const ele08& e, int g, fio::record& r) {
  r.clear();
  for (int i = 1; i <= 6; ++i) r.r8(e.stres(i, g));
  return r.r8(e.epdef(g)).r8(e.sedef(g));
}

// A requested code that names no point of the set stops the run.
const ele08& beam_request(const std::unique_ptr<ele08>& heade, int code, int ngaus, std::string_view sname,
                          std::string_view who) {
  const ele08* e = requested8(heade, code, ngaus);
  if (!e)
    runen3(std::string(who) + ": BEAM SET " + std::string(trim(sname)) + ": THE REQUESTED POINT " + std::to_string(code) +
           " NAMES POINT " + std::to_string(code % 10) + " OF ELEMENT " + std::to_string(code / 10) +
           ", WHICH THE SET DOES NOT HOLD");
  return *e;
}

}  // namespace

const ele08* requested8(const std::unique_ptr<ele08>& heade, int code, int ngaus) {
  const int numel = code / 10, g = code % 10;
  if (code < 1 || g < 1 || g > ngaus) return nullptr;
  const ele08* e = heade.get();
  while (e && e->numel != numel) e = e->next.get();
  return e;
}

void masel8(int nnode, int ngaus, int nreqs, int nelem, int& narch, const std::unique_ptr<ele08>& heade,
            const ivec& ngrqs, std::string_view sname) {
  for (int i = 1; i <= nreqs; ++i) beam_request(heade, ngrqs(i), ngaus, sname, "MASEL8");
  constexpr int u = beam_mesh_unit;
  fio::record r;
  wrec(u, r.i4(8).i4(nelem).text(sname, 30));
  r.clear();
  wrec(u, r.i4(nnode).i4(beam_values).i4(ngaus));
  int osec = -1, secno = 0;
  int k = 0;
  for (const ele08* e = heade.get(); e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != osec) {
      osec = e->matno;
      secno = mat_dba::psecs(osec).p->secno;
    }
    r.clear();
    r.i4(secno);
    for (int n = 1; n <= nnode; ++n) r.i4(npo_db::label(e->lnods(n)));
    wrec(u, r);
  }
  if (nreqs < 1) return;
  c_input::openfi(21, nullptr, &narch);
  r.clear();
  wrec(narch, r.i4(nreqs).i4(beam_values).ints(ngrqs.data(), nreqs));
  r.clear();
  r.i4(8).text(sname, 30);
  for (const char* name : {"N    ", "Q_2  ", "Q_3  ", "M_T  ", "M_2  ", "M_3  ", "EPD  ", "Lambd"}) r.text(name, 5);
  wrec(narch, r);
}

void outdy8(bool b1, bool b2, int nelem, int nreqs, int narch, int iwrit, int ngaus, const ivec& ngrqs, double ttime,
            const std::unique_ptr<ele08>& heade, std::string_view sname) {
  fio::record r;
  if (b1 && nreqs >= 1) {
    wrec(narch, r.r8(ttime));
    for (int i = 1; i <= nreqs; ++i) {
      const int code = ngrqs(i);
      wrec(narch, beam_values_of(beam_request(heade, code, ngaus, sname, "OUTDY8"), code % 10, r));
    }
  }
  if (!b2) return;
  if (iwrit == 1) {
    wline(lispa0::lures, fmt::X(5) + "stresses for beam elements");
    wline(lispa0::lures, "");
  }
  int k = 0;
  for (const ele08* e = heade.get(); e && k < nelem; e = e->next.get(), ++k) {
    for (int g = 1; g <= ngaus; ++g) wrec(beam_results_unit, beam_values_of(*e, g, r));
    if (iwrit != 1) continue;
    wline(lispa0::lures, "");
    wline(lispa0::lures, fmt::X(6) + "element no." + fmt::I(e->numel, 5));
    wline(lispa0::lures, fmt::X(6) + std::string(16, '-'));
    wline(lispa0::lures, fmt::X(1) + "g.p." + fmt::X(5) + "n" + fmt::X(10) + "q2" + fmt::X(10) + "q3" + fmt::X(10) +
                             "mt" + fmt::X(10) + "m2" + fmt::X(10) + "m3" + fmt::X(10) + "epd" + fmt::X(7) + "a/a0");
    for (int g = 1; g <= ngaus; ++g) {
      std::string line = fmt::I(g, 3) + " ";
      for (int i = 1; i <= 6; ++i) line += fmt::E(e->stres(i, g), 12, 4);
      line += fmt::E(e->epdef(g), 12, 4) + fmt::F(e->sedef(g), 8, 5);
      wline(lispa0::lures, line);
    }
  }
}

}  // namespace vosk::ele08_db
