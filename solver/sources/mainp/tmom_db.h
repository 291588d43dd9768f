// Translational inertia of the sets whose nodes carry automatic element
// mass-scaling factors (npo_db::emsca > 1, raised by the rotation-free
// sheets for small or thick elements). The scaling slows the element modes
// so that the sheet runs on a longer increment; it must not make the sheet
// heavier as a whole, or a sheet that strikes a tool, or is struck, takes
// and gives back the momentum of a heavier sheet.
//
// The scaled masses s_k of a set's equations of one direction act as the
// mass matrix M + D - d d^T / sum(d), d_k = s_k - m_k (m_k the unscaled
// mass): D - d d^T / sum(d) adds mass to the relative motion of the nodes
// only, the set's rigid translation keeps the mass sum(m). Its inverse is
// diagonal plus one rank (Sherman-Morrison):
//   a_k = F_k / s_k + g_k * sum_j(g_j F_j) / sum_j(g_j m_j),  g_k = 1 - m_k / s_k,
// so that sum_k m_k a_k = sum_k F_k: the set's momentum changes by the
// impulse of the forces on it. Each set is one group (a node in two sets
// belongs to the first that lists it), per direction.
//
// Layout: the entries of group-direction g are eq(ptr(g)) .. eq(ptr(g+1)-1)
// with their g_k in gam; den(g) = sum(g_k m_k). The tables are built from
// the equation masses when the explicit update first needs them after the
// masses were formed (lumass, reassembly) or the numbering changed.
#pragma once

#include <vector>

namespace vosk::tmom_db {

// The masses were formed again: the tables are rebuilt when next used.
void invalidate();

// Adds the correction to the accelerations acelr (equation k at acelr[k-1])
// of the forces force (out-of-balance force per equation, in the sense of
// the internal forces: F_k = -force[k-1]). Serial, in table order.
void correct(const double* force, double* acelr);

// The tables as built (for the tests): equations, factors, group starts
// (0-based into eq, one more entry than groups) and denominators.
struct tables {
  std::vector<int> eq;
  std::vector<double> gam;
  std::vector<int> ptr;
  std::vector<double> den;
};
const tables& current();

// Back to the start state.
void reset();

}  // namespace vosk::tmom_db
