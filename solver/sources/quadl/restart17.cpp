// Restart block of a QUADL set: written by dump17 (task DUMPIN) on unit 50,
// read back by the set input (task RESTAR) on unit 51 after the restart
// driver has read R1 to R3.
//   R1  "ELSET "
//   R2  "QUADL ", set name (30 characters)
//   R3  nelem
//   R4  nelem, nreqs, narch, gauss, plstr, angdf, ngaus
//   R5  per element: numel, matno, lnods(1:4)
//   R6  after its R5: dvol(ngaus), angle, cartd(4, 2, max(2, ngaus)),
//       stint(4, ngaus)
//   R7  after its R6, elements on a plastic material only: gausv(5, ngaus)
//   R8  ngrqs(1:nreqs), only with nreqs > 0
// The stabilisation of a one-point set travels in cartd: stabs itself is
// not saved.
#include <algorithm>
#include <filesystem>
#include <string>

#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "quad4/ele03_db.h"
#include "quadl/ele17_db.h"

namespace vosk::ele17_db {

namespace {

constexpr int rs17_dump = 50, rs17_read = 51;
constexpr const char* rs17_who = "REST17";

fio::record_in rs17_record(std::string_view what, std::size_t bytes) {
  fio::record_in r = rrec(rs17_read, rs17_who);
  rest_require(r.length() == bytes, rs17_who, what, "A RECORD OF ANOTHER LENGTH");
  return r;
}

}  // namespace

void dump17(const ele17_set& set) {
  fio::record r;
  auto put = [&r] {
    wrec(rs17_dump, r);
    r.clear();
  };
  r.text("ELSET ", 6);
  put();
  r.text("QUADL ", 6).text(set.sname, 30);
  put();
  r.i4(set.nelem);
  put();
  r.i4(set.nelem).i4(set.nreqs).i4(set.narch).l4(set.gauss).i4(set.plstr).r8(set.angdf).i4(set.ngaus);
  put();
  const int ng = set.ngaus;
  for (std::size_t p = 0; p < set.elems.size(); ++p) {
    const ele17& e = set.elems[p];
    r.i4(e.numel).i4(e.matno).ints(e.lnods, 4);
    put();
    r.reals(set.dvol_of(p), ng).r8(e.angle).reals(set.cartd_of(p), set.ncart()).reals(set.stint_of(p), 4 * ng);
    put();
    if (e.plast) {
      r.reals(set.gausv_of(p), 5 * ng);
      put();
    }
  }
  if (set.nreqs > 0) {
    r.ints(set.ngrqs.data(), set.nreqs);
    put();
  }
}

void rest17(std::string_view elsnam, ele17_set& set) {
  const std::string at = "THE SET RECORD OF QUADL SET " + std::string(trim(elsnam));
  fio::record_in r = rs17_record(at, 32);
  const int nelem = rest_range(rs17_who, at, "ELEMENT COUNT", r.i4(), 0, 2147483647);
  const int nreqs = rest_range(rs17_who, at, "REQUEST COUNT", r.i4(), 0, 2147483647);
  const int narch = rest_range0(rs17_who, at, "HISTORY UNIT", r.i4(), 21, 40);
  set.gauss = r.l4();
  set.plstr = r.i4();
  set.angdf = r.r8();
  const int ngaus = r.i4();
  rest_require(ngaus == 1 || ngaus == 4, rs17_who, at, "A GAUSS POINT COUNT OTHER THAN 1 OR 4");
  set.ngaus = ngaus;
  // every element takes two records at least (each with its two length
  // fields): a count the file cannot hold stops before anything is sized
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(fio::name_of(rs17_read), ec);
  const unsigned long long need = (unsigned long long)nelem * (32ull + 8ull * (1ull + 5ull * ngaus + 8ull));
  rest_require(!ec && need <= bytes, rs17_who, at, "AN ELEMENT COUNT THE FILE CANNOT HOLD");
  const int npoin = ctrl_db::npoin, nsecs = int(mat_dba::psecs.size());
  const std::size_t geo = std::size_t(ngaus + 1 + set.ncart() + 4 * ngaus) * 8;
  set.elems.reserve(std::size_t(nelem));
  for (int i = 1; i <= nelem; ++i) {
    const std::string el = "ELEMENT " + std::to_string(i) + " OF QUADL SET " + std::string(trim(elsnam));
    r = rs17_record(el, 24);
    ele17 e;
    e.numel = rest_range(rs17_who, el, "ELEMENT LABEL", r.i4(), 1, 2147483647);
    e.matno = rest_range(rs17_who, el, "SECTION POSITION", r.i4(), 1, nsecs);
    r.ints(e.lnods, 4);
    for (const int n : e.lnods) rest_range(rs17_who, el, "NODE", n, 1, npoin);
    e.plast = ele03_db::section_at3(e.matno, rs17_who).mtbas->matdef(3) > 1;
    add_ele17e(set, e);
    const std::size_t p = set.elems.size() - 1;
    set.elems[p].geom = set.gauss;
    r = rs17_record(el, geo);
    r.reals(set.dvol_of(p), ngaus);
    set.elems[p].angle = r.r8();
    r.reals(set.cartd_of(p), set.ncart());
    r.reals(set.stint_of(p), 4 * ngaus);
    if (e.plast) {
      r = rs17_record(el, std::size_t(5 * ngaus) * 8);
      r.reals(set.gausv_of(p), 5 * ngaus);
    }
  }
  if (nreqs > 0) rest_requests(rs17_read, rs17_who, "THE REQUESTS OF QUADL SET " + std::string(trim(elsnam)), nreqs,
                               set.ngrqs);
  set.nelem = nelem;
  set.nreqs = nreqs;
  set.narch = narch;
  set.sname = std::string(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
  find_requests17(set, rs17_who);
}

}  // namespace vosk::ele17_db
