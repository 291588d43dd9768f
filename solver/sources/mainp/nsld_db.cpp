#include "mainp/nsld_db.h"

#include "auxil/chain.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "mainp/nodal_rotations.h"

namespace vosk::nsld_db {

nsld_nod::~nsld_nod() {
  drop_chain(next);
}

void ini_sld(std::unique_ptr<nsld_nod>& head, nsld_nod*& tail) {
  head.reset();
  tail = nullptr;
}

void add_sld(std::unique_ptr<nsld_nod> rec, std::unique_ptr<nsld_nod>& head, nsld_nod*& tail) {
  rec->next.reset();
  nsld_nod* raw = rec.get();
  if (tail)
    tail->next = std::move(rec);
  else
    head = std::move(rec);
  tail = raw;
}

void store_sld(std::unique_ptr<nsld_nod>& head) {
  int i = 0;
  for (const nsld_nod* p = head.get(); p && i < nsldat.size(2) && i < nsldfg.size(2); p = p->next.get()) {
    ++i;
    nsldat(1, i) = p->slave;
    nsldat(2, i) = p->master;
    nsldfg(1, i) = p->autom;
    nsldfg(2, i) = p->nosld;
    nsldfg(3, i) = p->norot;
  }
  head.reset();
}

bool align_axis(double* es, const double* em) {
  const double* t1s = es;
  const double* t2s = es + 3;
  const double* t3s = es + 6;
  const double* t1m = em;
  const double dot = t1s[0] * t1m[0] + t1s[1] * t1m[1] + t1s[2] * t1m[2];
  if (!(dot < 0.9999999)) return false;
  double v[3] = {t1s[1] * t1m[2] - t1s[2] * t1m[1], t1s[2] * t1m[0] - t1s[0] * t1m[2],
                 t1s[0] * t1m[1] - t1s[1] * t1m[0]};
  const double sn = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  double theta[3] = {0.0, 0.0, 0.0};
  if (sn > 0.0) {
    // |v| is the sine of the angle; beyond a right angle the angle is the
    // supplement of its arcsine, so that t1(s) always lands on t1(m).
    double a = std::asin(std::min(sn, 1.0));
    if (dot < 0.0) a = std::numbers::pi - a;
    for (double& x : v) x /= sn;
    // The rotation vector in the slave's own axes; v is normal to t1(s).
    theta[1] = (v[0] * t2s[0] + v[1] * t2s[1] + v[2] * t2s[2]) * a;
    theta[2] = (v[0] * t3s[0] + v[1] * t3s[1] + v[2] * t3s[2]) * a;
  } else if (dot < 0.0) {
    theta[1] = std::numbers::pi;  // opposite axes: half a turn about t2(s)
  } else {
    return false;  // no axis to turn to
  }
  actrot(es, theta);
  return true;
}

void reset() {
  nnsld = 0;
  nsldat.deallocate();
  nsldfg.deallocate();
}

}  // namespace vosk::nsld_db
