// Restart section of a SOLID set: written by dumpi5 (task DUMPIN) on unit
// 50, read back by the set input (the counts) and resta5 (the arrays) on
// unit 51. The restart driver reads D1 to D3.
//   D1  "ELSET "
//   D2  "SOLID ", set name (30 characters)
//   D3  nelem
//   D4  nreqs, ngaus, narch (I4), btscal (R8)
//   D5  posgp(2), weigp(8), deriv(8, 3, ngaus), shape(8, ngaus) (R8)
//   D6  per element: lnods(1:8, e), matno(e) (I4)
//   D7  strsg(1:25, c), c = 1 .. ngaus nelem (R8), one record
//   D8  ngrqs(1:nreqs) (I4), only with nreqs > 0
// D7 carries all 25 rows of a point, so that the state the rubber-like
// models keep in rows 17 to 25 goes on after a restart as it would without
// one.
#include <algorithm>
#include <filesystem>
#include <string>

#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "solid/ele05_db.h"

namespace vosk::ele05_db {

namespace {

constexpr int rs5_dump = 50, rs5_read = 51;

constexpr std::size_t rs5_d5_reals(int ngaus) { return 10 + 32 * std::size_t(ngaus); }

fio::record_in rs5_record(std::string_view what, std::size_t bytes) {
  fio::record_in r = rrec(rs5_read, "RESTA5");
  rest_require(r.length() == bytes, "RESTA5", what, "A RECORD OF ANOTHER LENGTH");
  return r;
}

}  // namespace

void dumpi5(std::string_view sname, int nelem, int nreqs, int ngaus, int narch, const rvec& posgp, const rvec& weigp,
            const imat& lnods, const ivec& matno, const ivec& ngrqs, const rmat& shape, const rarr3& deriv,
            const rmat& strsg, double btscal) {
  fio::record r;
  auto put = [&r] {
    wrec(rs5_dump, r);
    r.clear();
  };
  r.text("ELSET ", 6);
  put();
  r.text("SOLID ", 6).text(sname, 30);
  put();
  r.i4(nelem);
  put();
  r.i4(nreqs).i4(ngaus).i4(narch).r8(btscal);
  put();
  r.reals(posgp.data(), 2).reals(weigp.data(), 8).reals(deriv.data(), 24 * std::ptrdiff_t(ngaus));
  r.reals(shape.data(), 8 * std::ptrdiff_t(ngaus));
  put();
  for (int e = 1; e <= nelem; ++e) {
    r.ints(lnods.ptr(1, e), 8).i4(matno(e));
    put();
  }
  r.reals(strsg.data(), std::ptrdiff_t(nstrsg) * ngaus * nelem);
  put();
  if (nreqs > 0) {
    r.ints(ngrqs.data(), nreqs);
    put();
  }
}

void rest5_counts(std::string_view elsnam, int nelem, int& nreqs, int& ngaus, int& narch, double& btscal) {
  const std::string at = "THE SET RECORD OF SOLID SET " + std::string(trim(elsnam));
  fio::record_in r = rs5_record(at, 3 * 4 + 8);
  nreqs = rest_range("RESTA5", at, "REQUEST COUNT", r.i4(), 0, 40);
  ngaus = r.i4();
  if (ngaus != 4) rest_range("RESTA5", at, "GAUSS POINT COUNT", ngaus, 8, 8);
  narch = rest_range0("RESTA5", at, "HISTORY UNIT", r.i4(), 21, 40);
  btscal = r.r8();
  rest_require(btscal > 0.0, "RESTA5", at, "A STEP FACTOR THAT IS NOT POSITIVE");
  // The element records and the point states that follow must fit the file
  // before they size anything.
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(fio::name_of(rs5_read), ec);
  const unsigned long long need =
      (unsigned long long)(nelem < 0 ? 0 : nelem) * (44ull + 8ull * nstrsg * (unsigned long long)ngaus);
  rest_require(nelem >= 0 && !ec && need <= bytes, "RESTA5", at, "AN ELEMENT COUNT THE FILE CANNOT HOLD");
}

void resta5(int nelem, int nreqs, int ngaus, rvec& posgp, rvec& weigp, imat& lnods, ivec& matno, ivec& ngrqs,
            rmat& shape, rarr3& deriv, rmat& strsg) {
  fio::record_in r = rs5_record("THE RULE RECORD OF A SOLID SET", rs5_d5_reals(ngaus) * 8);
  r.reals(posgp.data(), 2);
  r.reals(weigp.data(), 8);
  r.reals(deriv.data(), 24 * std::ptrdiff_t(ngaus));
  r.reals(shape.data(), 8 * std::ptrdiff_t(ngaus));
  const int npoin = ctrl_db::npoin, nsecs = int(mat_dba::psecs.size());
  for (int e = 1; e <= nelem; ++e) {
    const std::string at = "ELEMENT " + std::to_string(e) + " OF A SOLID SET";
    r = rs5_record(at, 36);
    r.ints(lnods.ptr(1, e), 8);
    for (int k = 1; k <= 8; ++k) rest_range("RESTA5", at, "NODE", lnods(k, e), 1, npoin);
    matno(e) = r.i4();
    rest_range("RESTA5", at, "SECTION POSITION", matno(e) % 1000, 1, std::min(nsecs, 999));
    rest_range("RESTA5", at, "SECTION CODE", matno(e), 1, 1999);
  }
  r = rs5_record("THE POINT STATES OF A SOLID SET", std::size_t(nstrsg) * 8 * std::size_t(ngaus) * std::size_t(nelem));
  r.reals(strsg.data(), std::ptrdiff_t(nstrsg) * ngaus * nelem);
  if (nreqs < 1) return;
  r = rs5_record("THE REQUESTS OF A SOLID SET", 4 * std::size_t(nreqs));
  r.ints(ngrqs.data(), nreqs);
  const long long npts = (long long)nelem * ngaus;
  for (int i = 1; i <= nreqs; ++i)
    rest_range0("RESTA5", "THE REQUESTS OF A SOLID SET", "POINT", ngrqs(i), 1,
                int(std::min<long long>(npts, 2147483647)));
}

}  // namespace vosk::ele05_db
