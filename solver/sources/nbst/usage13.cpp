// Usage factors of NBST elements: section capacities, the column
// interaction envelopes, the per-step update and the history lines.

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <string>

#include "auxil/loop_threads.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/outp_db.h"
#include "nbst/usage13.h"

namespace vosk::ele13_db {

namespace {

// Capacities by section index 1 to 39: type, rn, rm, rq, rnxy, edge, envelope.
struct us13row {
  int type;
  double rn, rm, rq, rnxy, edge;
  int env;
};
// Row isec - 1 holds section index isec, so the order of the rows is part of the data. A zero
// marks a capacity that the row's type does not use; usage13_update divides only by the ones its
// type fills in, so a row whose type changes needs the matching columns set.
constexpr us13row us13table[39] = {
    {1, 2575100, 0, 0, 809600, 0, 0},   {1, 3218900, 0, 0, 885100, 0, 0},   {1, 3862700, 0, 0, 960600, 0, 0},
    {1, 4506500, 0, 0, 1036200, 0, 0},  {1, 5150300, 0, 0, 1111700, 0, 0},  {1, 5794000, 0, 0, 1187200, 0, 0},
    {1, 6437800, 0, 0, 1789900, 0, 0},  {1, 7081600, 0, 0, 1865500, 0, 0},  {1, 7725400, 0, 0, 1941000, 0, 0},
    {1, 8369200, 0, 0, 2016500, 0, 0},  {1, 9012900, 0, 0, 2675300, 0, 0},  {1, 9656700, 0, 0, 2750800, 0, 0},
    {1, 10300500, 0, 0, 2243100, 0, 0}, {1, 10944300, 0, 0, 2318700, 0, 0}, {1, 11588100, 0, 0, 4008800, 0, 0},
    {1, 12875600, 0, 0, 4159800, 0, 0}, {1, 13519400, 0, 0, 4235400, 0, 0}, {1, 14163200, 0, 0, 4310900, 0, 0},
    {1, 14807000, 0, 0, 4386400, 0, 0}, {1, 15450800, 0, 0, 4461900, 0, 0},
    {2, 0, 75300, 128400, 0, 0, 0},     {2, 0, 117300, 196300, 0, 0, 0},    {2, 0, 163900, 271800, 0, 0, 0},
    {2, 0, 187200, 309600, 0, 0, 0},    {2, 0, 261900, 347400, 0, 0, 0},    {2, 0, 385300, 385100, 0, 0, 0},
    {2, 0, 424200, 422900, 0, 0, 0},    {2, 0, 463000, 460600, 0, 0, 0},    {2, 0, 501800, 498400, 0, 0, 0},
    {2, 0, 919400, 611700, 0, 0, 0},    {2, 0, 1075000, 685300, 0, 0, 0},   {2, 0, 1135700, 723000, 0, 0, 0},
    {2, 0, 1638900, 836300, 0, 0, 0},
    {3, 0, 0, 0, 1561915, 0.6, 1},      {3, 0, 0, 0, 1661394, 0.7, 2},      {3, 0, 0, 0, 2878352, 1.0, 3},
    {4, 2649796, 0, 0, 458300, 0, 0},   {4, 3982200, 0, 0, 1154700, 0, 0},  {4, 5460417, 0, 0, 1239230, 0, 0},
};

// One segment of an interaction envelope in the plane of the normal force P
// (compression positive) and the moment M: the vertex (documentation only),
// the slope dP/dM, the intercept (P at M = 0) and the ray slope P/M of the
// vertex, decreasing along the curve (-1e9 closes it).
struct us13seg {
  double p, m, slope, intercept, ray;
};
// Row i describes the segment from the vertex of row i - 1 to its own, so a changed vertex also
// changes the slope and intercept of the next row. Second row: -7.40741 * 700000 + 10685200 gives
// about 5500000, its p, and 5500000 / 700000 = 7.85714, its ray. Nothing recomputes these numbers
// from the vertices.
constexpr us13seg us13env1[6] = {
    {7500000.0, 430000.0, 0.0, 7500000.0, 17.4419},
    {5500000.0, 700000.0, -7.40741, 10685200.0, 7.85714},
    {3250000.0, 825000.0, -18.0, 18100000.0, 3.93939},
    {1800000.0, 1000000.0, -8.28571, 10085700.0, 1.8},
    {0.0, 700000.0, 6.0, -4200000.0, 0.0},
    {-3000000.0, 0.0, 4.28571, -3000000.0, -1000000000.0},
};
constexpr us13seg us13env2[6] = {
    {11900000.0, 650000.0, 0.0, 11900000.0, 18.3077},
    {8000000.0, 1400000.0, -5.2, 15280000.0, 5.71429},
    {4300000.0, 1800000.0, -9.25, 20950000.0, 2.38889},
    {2000000.0, 2180000.0, -6.05263, 15194700.0, 0.917431},
    {0.0, 1900000.0, 7.14286, -13571400.0, 0.0},
    {-7300000.0, 0.0, 3.84211, -7300000.0, -1000000000.0},
};
constexpr us13seg us13env3[7] = {
    {23200000.0, 1800000.0, 0.0, 23200000.0, 12.8889},
    {18400000.0, 3600000.0, -2.66667, 28000000.0, 5.11111},
    {9000000.0, 4980000.0, -6.81159, 42921700.0, 1.80723},
    {6400000.0, 6000000.0, -2.54902, 21694100.0, 1.06667},
    {4000000.0, 6240000.0, -10.0, 66400000.0, 0.641026},
    {0.0, 5220000.0, 3.92157, -20470600.0, 0.0},
    {-13000000.0, 0.0, 2.49042, -13000000.0, -1000000000.0},
};

// The first failed history write inside a parallel loop, made after it.
std::atomic<bool> us13pending{false};

}  // namespace

void setusageparameters(int isec, int secty, int& usagetype, double& rn, double& rm, double& rq, double& rnxy,
                        double& edge, int& envelopid) {
  rn = rm = rq = rnxy = edge = 0.0;
  envelopid = 0;
  usagetype = 0;
  // The outputs are cleared before this test, so a rejected section leaves with type 0 and
  // usage13_update then skips it without dividing by a zero capacity.
  if (secty != 13 || isec < 1 || isec > 39) return;
  const us13row& r = us13table[isec - 1];
  usagetype = r.type;
  rn = r.rn, rm = r.rm, rq = r.rq, rnxy = r.rnxy, edge = r.edge;
  envelopid = r.env;
}

usage13_caps usage13_capacities(int isec, int secty) {
  usage13_caps c;
  setusageparameters(isec, secty, c.usagetype, c.rn, c.rm, c.rq, c.rnxy, c.edge, c.envelopid);
  return c;
}

double usagecolumns(int envelopeid, double pload, double mflec) {
  double ratio;
  // Without a moment the ray is vertical and the quotient undefined, so a huge slope replaces it.
  // Pure compression on envelope 1 then takes the flat first row: mflecmax = 7500000 / 1e9 =
  // 0.0075 and ploadmax = 7500000.
  if (mflec > 1e-9)
    ratio = pload / mflec;
  else
    ratio = pload > 0.0 ? 1e9 : -1e9;
  const us13seg* rows = envelopeid == 1 ? us13env1 : envelopeid == 2 ? us13env2 : us13env3;
  // The count must follow the length of the chosen table, as the search below has no other bound.
  const int n = envelopeid == 1 || envelopeid == 2 ? 6 : 7;
  double s = 0.0, c = 0.0;
  for (int i = 0; i < n; ++i)
    if (rows[i].ray < ratio) {
      // Rays decrease down the table, so the first row below the load's ray is the segment that
      // the ray crosses.
      s = rows[i].slope;
      c = rows[i].intercept;
      break;
    }
  // Intersects P = ratio * M with P = s * M + c. For envelope 1, pload 2500000 and mflec 500000
  // give ratio 5, hence the third row (s = -18, c = 18100000): mflecmax = 18100000 / 23, about
  // 786957, ploadmax about 3934783 and a usage of about 0.635.
  const double mflecmax = c / (ratio - s);  // moment capacity along the ray
  const double ploadmax = ratio * mflecmax;  // normal-force capacity along the ray
  if (std::abs(ploadmax) > 1.0) return pload / ploadmax;
  // Reached when the ray is almost horizontal and the force quotient would be 0 / 0. With pload 0
  // and mflec 350000 on envelope 1, mflecmax is 700000 and the usage 0.5.
  if (mflecmax > 1.0) return mflec / mflecmax;
  return 0.0;
}

void usage13_update(const usage13_caps& cap, double n11, double n22, double n12, double m11, double m22,
                    double q1, double q2, double ttime, double& u1, double& u2, fvec<double, 2>& usage) {
  double code1 = 0.0;
  switch (cap.usagetype) {
    case 1:
    case 4:
      u1 = std::max(std::abs(n11), std::abs(n22)) / cap.rn;
      u2 = std::abs(n12) / cap.rnxy;
      code1 = cap.usagetype == 1 ? 1000.0 : 7000.0;
      break;
    case 2:
      u1 = std::max(std::abs(m11), std::abs(m22)) / cap.rm;
      u2 = std::max(std::abs(q1), std::abs(q2)) / cap.rq;
      code1 = 3000.0;
      break;
    case 3: {
      // The larger force by size keeps its sign, because the envelopes are not symmetric: envelope
      // 1 reaches 7500000 on one side and -3000000 on the other.
      const double n = std::abs(n11) > std::abs(n22) ? n11 : n22;
      u1 = usagecolumns(cap.envelopid, cap.edge * n, cap.edge * std::max(std::abs(m11), std::abs(m22)));
      u2 = std::abs(n12) / cap.rnxy;
      code1 = 5000.0;
      break;
    }
    default:
      u1 = u2 = 0.0;
      return;
  }
  // The second check's code is the first's plus 1000.
  if (u1 > usage(1)) {
    usage(1) = u1;
    // At ttime 2.5 a type 1 element stores 1002.5 here, or 2002.5 when its second check governs.
    // Time and code can be separated again only while ttime stays below 1000.
    usage(2) = ttime + code1;
  } else if (u2 > usage(1)) {
    usage(1) = u2;
    usage(2) = ttime + (code1 + 1000.0);
  }
}

bool usage13_requested(int label) {
  // Taking the smaller of count and array size keeps the loop inside nprqu; an empty list gives
  // false.
  const int n = std::min<long long>(outp_db::nrequ, outp_db::nprqu.size());
  for (int i = 1; i <= n; ++i)
    if (outp_db::nprqu(i) == label) return true;
  return false;
}

void usage13_line(int label, double ttime, double u1, double u2) {
  constexpr int base = 100000000;
  // Starts as failed, so a label that is negative or would overflow the unit number is handled
  // like a failed write and touches no unit.
  int status = 1;
  if (label >= 0 && label <= INT_MAX - base) {
    const int unit = base + label;
    status = 0;
    if (!fio::is_open(unit))
      status = fio::open(unit, c_input::dir_prefix() + std::string(trim(name_db::output)) + ".usg" +
                                   std::to_string(label),
                         {fio::form::formatted, fio::status::replace});
    if (status == 0) status = fio::write_line(unit, fmt::ld(ttime, u1, u2));
  }
  if (status == 0) return;
  if (in_parallel_loop()) {
    // Several threads may fail at once, hence the atomic flag. It records only that a write
    // failed, not for which element, and the loop carries on.
    us13pending.store(true);
    return;
  }
  runen2("");
}

void usage13_pending_stop() {
  // The exchange reads and clears the flag in one step, so a recorded failure leads to a single
  // stop call however many lines failed.
  if (!us13pending.exchange(false)) return;
  runen2("");
}

}  // namespace vosk::ele13_db
