#include "input/fio.h"
#include "input/runend.h"
#include "mainp/static_db.h"

namespace vosk::static_db {

void dump_static(int, int, int) {
  fio::record r;
  r.l4(spback).i4(miter).i4(ittol).r8(tol).r8(tolm).i4(sstep).r8(fdamp).l4(sstop).l4(autod).i4(nides);
  r.i4(nperi).i4(ipred).i4(lovec).i4(nss).i4(nds).i4(pmin).i4(pmax).i4(pcont);
  wrec(50, r);
}

void rest_static(int, int, int) {
  fio::record_in r;
  if (fio::read_record(51, r) != 0)
    runen3("REST_STATIC: ERROR WHILE READING THE RESTART FILE: " + fio::last_error());
  spback = r.l4();
  miter = r.i4();
  ittol = r.i4();
  tol = r.r8();
  tolm = r.r8();
  sstep = r.i4();
  fdamp = r.r8();
  sstop = r.l4();
  autod = r.l4();
  nides = r.i4();
  nperi = r.i4();
  ipred = r.i4();
  lovec = r.i4();
  nss = r.i4();
  nds = r.i4();
  pmin = r.i4();
  pmax = r.i4();
  pcont = r.i4();
}

}  // namespace vosk::static_db
