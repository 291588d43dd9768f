// The projection of one contact-2 slave node onto its master segment, with
// the walk to neighbouring segments, the effective cut-off, the limit on
// the growth of a penetration and the sleeping of far-away nodes.
#include <algorithm>
#include <cmath>

#include "cont2/cont2_db.h"

namespace vosk::cont2_db {

void projt2(const double* xs, int& nearn, const rmat& x, int /*isn*/, const imat& lcseg, fcolumn<double> rssdb,
            const imat& nhseg, fcolumn<int> issdb, fcolumn<double> prdat, double disma, double cutof, double gapin,
            bool curms, const rvec& cu) {
  // Limits from the previous gap: a node that penetrated already may go
  // deeper before it counts as behind the segment (down to three times the
  // cut-off) and may penetrate further by a twentieth of its penetration.
  const double mgap = std::min(rssdb(2), 0.0);
  const bool cut = cutof != no_cutoff;
  const double cutof0 = cut ? std::max(cutof + mgap / 2.0, 3.0 * cutof) : 0.0;
  const double gapin0 = std::min(gapin, mgap / 20.0);

  int o[3] = {nearn, 0, 0};  // the segments examined, never one twice
  int count = 0;
  const auto seen = [&](int s) {
    for (int k = 0; k <= count; ++k)
      if (o[k] == s) return true;
    return false;
  };
  int nchck = 0;               // edge candidates
  double bgap = 0.0, bxita = 0.0, bn[2] = {0.0, 0.0};  // the best candidate
  double vns[2] = {0.0, 0.0};  // candidate normals weighted by 1/|gap|
  double dist_min = 1.0e10;
  bool sig = false;  // seen inside a segment, or on a first node
  double vn[2] = {0.0, 0.0}, vt[2] = {0.0, 0.0}, lengt = 0.0;
  int a = 0;

  bool contact = false;
  for (;;) {
    const int s = nearn;
    a = lcseg(1, s);
    const int b = lcseg(2, s);
    const double vd[2] = {xs[0] - x(1, a), xs[1] - x(2, a)};
    const double dist = std::sqrt(vd[0] * vd[0] + vd[1] * vd[1]);
    dist_min = std::min(dist_min, dist);
    if (dist == 0.0) {  // on the segment's first node: no contact
      sig = true;
      dist_min = 0.0;
      nchck = 0;
      break;
    }
    const double vj[2] = {x(1, b) - x(1, a), x(2, b) - x(2, a)};
    lengt = std::sqrt(vj[0] * vj[0] + vj[1] * vj[1]);
    if (lengt == 0.0) {  // a segment of zero length ends the walk
      nchck = 0;
      break;
    }
    vt[0] = vj[0] / lengt;
    vt[1] = vj[1] / lengt;
    vn[0] = -vt[1];
    vn[1] = vt[0];
    double gap = vd[0] * vn[0] + vd[1] * vn[1];
    double xita = (vd[0] * vt[0] + vd[1] * vt[1]) / lengt;
    if (curms) {
      // A parabola through both nodes whose middle lies cu/8 off the chord
      // on the normal's side: its normal at xita, and the gap to it.
      const double c = (0.5 - xita) * cu(s) * 0.5;
      const double q1 = -(vt[1] * lengt + vt[0] * c);
      const double q2 = vt[0] * lengt + c * q1;
      const double ql = std::sqrt(q1 * q1 + q2 * q2);
      vn[0] = q1 / ql;
      vn[1] = q2 / ql;
      gap -= (1.0 - xita) * xita * cu(s) * 0.5;
    }

    if (cut && gap < cutof0) {
      // Too deep for this segment: try the neighbour on the node's side.
      if (count == 2) break;
      const int next = xita > 0.5 ? nhseg(2, s) : nhseg(1, s);
      if (next == 0 || seen(next)) break;
      o[++count] = next;
      nearn = next;
      continue;
    }
    dist_min = std::min(dist_min, gap);
    if (xita >= 0.0 && xita <= 1.0) {
      sig = true;
      if (gap < 0.0) {
        nchck = 1;
        bgap = gap;
        bxita = xita;
        bn[0] = vn[0];
        bn[1] = vn[1];
        contact = true;
      } else {
        bxita = xita;
      }
      break;
    }
    // Beyond an end: an edge candidate when less than 1 % beyond it.
    const int next = xita >= 0.0 ? nhseg(2, s) : nhseg(1, s);
    if (gap < 0.0 && xita > -0.01 && xita < 1.01) {
      ++nchck;
      const double xc = std::clamp(xita, 0.0, 1.0);
      if (nchck == 1 || gap > bgap) {
        bgap = gap;
        bxita = xc;
        bn[0] = vn[0];
        bn[1] = vn[1];
      }
      vns[0] -= vn[0] / gap;
      vns[1] -= vn[1] / gap;
    }
    if (next < 1 || seen(next) || count == 2) break;
    o[++count] = next;
    nearn = next;
  }
  // The walk ended without a direct contact: the candidates decide.
  if (!contact && nchck >= 1) contact = true;

  if (contact) {
    // The segment matched before becomes the friction anchor's.
    if (issdb(3) > 0) issdb(2) = issdb(1);
    issdb(1) = nearn;
    double gap = bgap, xita = bxita, n[2] = {vn[0], vn[1]};
    if (nchck >= 2) {
      // A corner: the averaged normal, the gap along it, and the point
      // that the gap puts on the last segment examined. Normals that cancel,
      // or an average across the best candidate's normal, keep the best
      // candidate.
      const double ml = std::sqrt(vns[0] * vns[0] + vns[1] * vns[1]);
      const double m[2] = {ml > 0.0 ? vns[0] / ml : 0.0, ml > 0.0 ? vns[1] / ml : 0.0};
      const double dn = m[0] * bn[0] + m[1] * bn[1];
      if (dn != 0.0) {
        n[0] = m[0];
        n[1] = m[1];
        gap = bgap / dn;
        const double p[2] = {xs[0] - x(1, a) - gap * n[0], xs[1] - x(2, a) - gap * n[1]};
        xita = (p[0] * vt[0] + p[1] * vt[1]) / lengt;
      } else {
        n[0] = bn[0];
        n[1] = bn[1];
      }
    }
    if (gap - mgap < gapin0) gap = mgap + gapin0;
    rssdb(2) = gap;
    prdat(1) = gap;
    prdat(2) = n[0];
    prdat(3) = n[1];
    prdat(4) = xita;
    return;
  }

  // No contact: the counter falls and the anchor is forgotten once it is
  // negative; a far node goes to sleep.
  issdb(3) -= 1;
  if (issdb(3) < 0) issdb(2) = 0;
  prdat(1) = 0.0;
  if (dist_min <= disma)
    issdb(1) = sig ? nearn : o[0];
  else
    issdb(1) = -(10000000 + nearn);
  rssdb(2) = dist_min > 0.0 ? dist_min : std::max(rssdb(2), 0.0);
}

}  // namespace vosk::cont2_db
