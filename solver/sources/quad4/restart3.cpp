// Restart block of a QUAD4 set: written by dumpi3 (task DUMPIN) on unit 50,
// read back by the set input (the counts) and resta3 (the arrays) on unit
// 51. The restart driver reads R1 to R3.
//   R1  "ELSET "
//   R2  "QUAD4 ", set name (30 characters)
//   R3  nelem
//   R4  nreqs, narch, ngaus
//   R5  posgp(2), weigp(2), deriv(4, 2, ng), shape(4, ng), stabs (R8): both
//       entries of posgp and weigp also for one point; ng = ngaus^2
//   R6  per element: lnods(1:4, e), matno(e)
//   R7  per Gauss-point column, in storage order: strsg(1:20, c)
//   R8  ngrqs(1:nreqs), only with nreqs > 0
//   R9  one-point sets only: hgacc(1:2, 1:nelem), the hourglass
//       displacements kept apart from rows 12 and 13 (hg_apart3)
#include <algorithm>
#include <filesystem>
#include <string>

#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "quad4/ele03_db.h"

namespace vosk::ele03_db {

namespace {

constexpr int rs3_dump = 50, rs3_read = 51;
constexpr const char* rs3_who = "REST03";

fio::record_in rs3_record(std::string_view what, std::size_t bytes) {
  fio::record_in r = rrec(rs3_read, rs3_who);
  rest_require(r.length() == bytes, rs3_who, what, "A RECORD OF ANOTHER LENGTH");
  return r;
}

}  // namespace

void dumpi3(std::string_view sname, int nelem, int nreqs, int ngaus, int narch, const double* posgp,
            const double* weigp, const imat& lnods, const ivec& matno, const ivec& ngrqs, const rmat& shape,
            const rarr3& deriv, const rmat& strsg, double stabs, const rmat& hgacc) {
  const int ng = ngaus * ngaus;
  fio::record r;
  auto put = [&r] {
    wrec(rs3_dump, r);
    r.clear();
  };
  r.text("ELSET ", 6);
  put();
  r.text("QUAD4 ", 6).text(sname, 30);
  put();
  r.i4(nelem);
  put();
  r.i4(nreqs).i4(narch).i4(ngaus);
  put();
  r.reals(posgp, 2).reals(weigp, 2).reals(deriv.data(), 8 * std::ptrdiff_t(ng)).reals(shape.data(), 4 * std::ptrdiff_t(ng));
  r.r8(stabs);
  put();
  for (int e = 1; e <= nelem; ++e) {
    r.ints(lnods.ptr(1, e), 4).i4(matno(e));
    put();
  }
  for (int c = 1; c <= nelem * ng; ++c) {
    r.reals(strsg.ptr(1, c), nstrsg);
    put();
  }
  if (nreqs > 0) {
    r.ints(ngrqs.data(), nreqs);
    put();
  }
  if (ngaus == 1) {
    // a set that has not computed forces yet has no accumulators: zeros
    for (int e = 1; e <= nelem; ++e) {
      const bool held = hgacc.allocated() && hgacc.size(2) == nelem;
      r.r8(held ? hgacc(1, e) : 0.0).r8(held ? hgacc(2, e) : 0.0);
    }
    put();
  }
}

void rest3_counts(std::string_view elsnam, int nelem, int& nreqs, int& narch, int& ngaus) {
  const std::string at = "THE SET RECORD OF QUAD4 SET " + std::string(trim(elsnam));
  fio::record_in r = rs3_record(at, 12);
  nreqs = rest_range(rs3_who, at, "REQUEST COUNT", r.i4(), 0, 40);
  narch = rest_range0(rs3_who, at, "HISTORY UNIT", r.i4(), 21, 40);
  ngaus = rest_range(rs3_who, at, "GAUSS POINT COUNT", r.i4(), 1, 2);
  rest_range(rs3_who, at, "ELEMENT COUNT", nelem, 0, 2147483647);
  // The element records and the point states that follow (each with its
  // two length fields) must fit the file before they size anything.
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(fio::name_of(rs3_read), ec);
  const unsigned long long need =
      (unsigned long long)nelem * (28ull + 168ull * (unsigned long long)(ngaus * ngaus));
  rest_require(!ec && need <= bytes, rs3_who, at, "AN ELEMENT COUNT THE FILE CANNOT HOLD");
}

void resta3(int nelem, int nreqs, int ngaus, double* posgp, double* weigp, imat& lnods, ivec& matno, ivec& ngrqs,
            rmat& shape, rarr3& deriv, rmat& strsg, double& stabs, rmat& hgacc) {
  const int ng = ngaus * ngaus;
  fio::record_in r = rs3_record("THE RULE RECORD OF A QUAD4 SET", std::size_t(5 + 12 * ng) * 8);
  r.reals(posgp, 2);
  r.reals(weigp, 2);
  r.reals(deriv.data(), 8 * std::ptrdiff_t(ng));
  r.reals(shape.data(), 4 * std::ptrdiff_t(ng));
  stabs = r.r8();
  rest_require(stabs >= 0.0, rs3_who, "THE RULE RECORD OF A QUAD4 SET", "A NEGATIVE STABS");
  const int npoin = ctrl_db::npoin, nsecs = int(mat_dba::psecs.size());
  for (int e = 1; e <= nelem; ++e) {
    const std::string at = "ELEMENT " + std::to_string(e) + " OF A QUAD4 SET";
    r = rs3_record(at, 20);
    r.ints(lnods.ptr(1, e), 4);
    for (int k = 1; k <= 4; ++k) rest_range(rs3_who, at, "NODE", lnods(k, e), 1, npoin);
    matno(e) = r.i4();
    rest_range(rs3_who, at, "SECTION CODE", matno(e), 1, 1999);
    rest_range(rs3_who, at, "SECTION POSITION", matno(e) % 1000, 1, std::min(nsecs, 999));
  }
  for (int c = 1; c <= nelem * ng; ++c) {
    r = rs3_record("A POINT STATE OF A QUAD4 SET", std::size_t(nstrsg) * 8);
    r.reals(strsg.ptr(1, c), nstrsg);
  }
  if (nreqs > 0) {
    r = rs3_record("THE REQUESTS OF A QUAD4 SET", 4 * std::size_t(nreqs));
    r.ints(ngrqs.data(), nreqs);
    for (int i = 1; i <= nreqs; ++i)
      rest_range0(rs3_who, "THE REQUESTS OF A QUAD4 SET", "POINT", ngrqs(i), 1, std::max(nelem * ng, 1));
  }
  if (ngaus == 1) {
    r = rs3_record("THE HOURGLASS RECORD OF A QUAD4 SET", 16 * std::size_t(nelem));
    hgacc.allocate(2, std::max(nelem, 0));
    r.reals(hgacc.data(), 2 * std::ptrdiff_t(nelem));
  }
}

}  // namespace vosk::ele03_db
