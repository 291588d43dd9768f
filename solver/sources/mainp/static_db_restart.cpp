// The restart section of the pseudo-static stage. Records 1 to 4 hold the
// parameters, counters, load factors, norms, the converged history and the
// stored residual; the records behind them carry what a restarted loop
// needs to go on exactly as the uninterrupted one: the springback switch,
// the kinetic-peak watch, the load-strategy set-up, the scaled mass and how
// far the control-point file had been written.
#include <algorithm>
#include <filesystem>
#include <string>

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/static_db.h"

namespace vosk::static_db {

namespace {

constexpr int static_dump_unit = 50;
constexpr int static_rest_unit = 51;

// Entry (i, j) of a table, 0 where the table does not hold it (a dump
// taken before the stage set up its arrays).
double static_entry(const rmat& a, int i, int j) {
  return a.allocated() && i <= a.size(1) && j <= a.size(2) ? a(i, j) : 0.0;
}

void static_table_record(const rmat& a, int rows, int cols) {
  fio::record r;
  for (int j = 1; j <= cols; ++j)
    for (int i = 1; i <= rows; ++i) r.r8(static_entry(a, i, j));
  wrec(static_dump_unit, r);
}

[[noreturn]] void static_mismatch(const std::string& what) {
  runen3("REST_STATIC: THE PSEUDO-STATIC SECTION OF THE RESTART FILE DOES NOT FIT THE MODEL (" + what + ")");
}

// A record of exactly rows x cols doubles read into a, allocated so.
void static_read_table(rmat& a, int rows, int cols, const char* what) {
  fio::record_in r = rrec(static_rest_unit, "REST_STATIC");
  const long long n = (long long)rows * cols;
  if (r.length() != std::size_t(n) * 8) static_mismatch(what);
  a.allocate(rows, cols);
  if (n > 0) r.reals(a.data(), n);
}

// The bytes written so far on the control-point file (unit 10), 0 when it
// is not open.
long long static_cp_length() {
  if (!fio::is_open(10)) return 0;
  if (fio::flush(10) != 0) runen2("");
  std::error_code ec;
  const auto size = std::filesystem::file_size(fio::name_of(10), ec);
  return ec ? 0 : (long long)size;
}

}  // namespace

void dump_static(int neq, int ndime, int npoin) {
  const int rows = std::max(ndime, 0), cols = std::max(npoin, 0), nq = std::max(neq, 0);
  fio::record r;
  r.l4(sstop).l4(autod).i4(sstep).i4(sitep).i4(nides).i4(miter).i4(nperi).i4(ipred).i4(ittol).i4(pmin);
  r.i4(pmax).i4(lovec).i4(str_type).i4(jstep).i4(nss).i4(nds).i4(pcont).i4(nldof);
  wrec(static_dump_unit, r);  // 1
  r.clear();
  r.r8(tol).r8(tolm).r8(rfnor).r8(fdamp).r8(ltime).r8(olamb).r8(lambd).r8(llamb).r8(ltime).r8(kem).r8(dn0);
  wrec(static_dump_unit, r);  // 2
  static_table_record(disax, nq + 1, 3);  // 3
  static_table_record(resid_o, rows, cols);  // 4

  const int ndofn = ctrl_db::ndofn;
  const int nf = int(saved.lind.size());
  r.clear();
  r.l4(spback).l4(saved.chkin).l4(saved.ready).i4(nq).i4(ndofn).i4(cols).i4(nf);
  wrec(static_dump_unit, r);  // 5
  r.clear();
  r.r8(saved.dl2).r8(saved.lambda).r8(double(static_cp_length()));
  wrec(static_dump_unit, r);  // 6
  r.clear();
  if (nf > 0) r.ints(saved.lind.data(), nf);
  wrec(static_dump_unit, r);  // 7
  r.clear();
  if (nf > 0) r.reals(saved.fn.data(), nf);
  wrec(static_dump_unit, r);  // 8
  // The scaled mass only when the loop has built it.
  if (smass.allocated() && smass.size(1) == ndofn && smass.size(2) == cols)
    static_table_record(smass, ndofn, cols);  // 9
  else
    wrec(static_dump_unit, fio::record());
}

void rest_static(int neq, int ndime, int npoin) {
  const int rows = std::max(ndime, 0), cols = std::max(npoin, 0), nq = std::max(neq, 0);
  fio::record_in r = rrec(static_rest_unit, "REST_STATIC");
  sstop = r.l4();
  autod = r.l4();
  sstep = r.i4();
  sitep = r.i4();
  nides = r.i4();
  miter = r.i4();
  nperi = r.i4();
  ipred = r.i4();
  ittol = r.i4();
  pmin = r.i4();
  pmax = r.i4();
  lovec = r.i4();
  str_type = r.i4();
  jstep = r.i4();
  nss = r.i4();
  nds = r.i4();
  pcont = r.i4();
  nldof = r.i4();

  r = rrec(static_rest_unit, "REST_STATIC");
  tol = r.r8();
  tolm = r.r8();
  rfnor = r.r8();
  fdamp = r.r8();
  ltime = r.r8();
  olamb = r.r8();
  lambd = r.r8();
  llamb = r.r8();
  ltime = r.r8();  // written twice: the ninth value stands
  kem = r.r8();
  dn0 = r.r8();

  static_read_table(disax, nq + 1, 3, "HISTORY");
  static_read_table(resid_o, rows, cols, "STORED RESIDUAL");

  const int ndofn = ctrl_db::ndofn;
  r = rrec(static_rest_unit, "REST_STATIC");
  spback = r.l4();
  saved.chkin = r.l4();
  saved.ready = r.l4();
  const int dneq = r.i4(), dndofn = r.i4(), dnpoin = r.i4(), nf = r.i4();
  if (dneq != nq || dndofn != ndofn || dnpoin != cols) static_mismatch("EQUATIONS OR NODES");
  if (nf < 0 || nf > nq) static_mismatch("LOADED EQUATIONS");

  r = rrec(static_rest_unit, "REST_STATIC");
  saved.dl2 = r.r8();
  saved.lambda = r.r8();
  saved.cplen = (long long)r.r8();

  r = rrec(static_rest_unit, "REST_STATIC");
  if (r.length() != std::size_t(nf) * 4) static_mismatch("LOADED EQUATIONS");
  saved.lind.allocate(nf);
  if (nf > 0) r.ints(saved.lind.data(), nf);
  for (int k = 1; k <= nf; ++k)
    if (saved.lind(k) < 1 || saved.lind(k) > nq) static_mismatch("LOADED EQUATIONS");
  r = rrec(static_rest_unit, "REST_STATIC");
  if (r.length() != std::size_t(nf) * 8) static_mismatch("LOAD WEIGHTS");
  saved.fn.allocate(nf);
  if (nf > 0) r.reals(saved.fn.data(), nf);

  r = rrec(static_rest_unit, "REST_STATIC");
  smass_restored = r.length() > 0;
  if (smass_restored) {
    if (r.length() != std::size_t(ndofn) * std::size_t(cols) * 8) static_mismatch("SCALED MASS");
    smass.allocate(ndofn, cols);
    if (ndofn * cols > 0) r.reals(smass.data(), (long long)ndofn * cols);
  }
}

}  // namespace vosk::static_db
