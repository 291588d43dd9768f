// Whole runs of a thick cylinder of QUAD4 elements (inner radius a = 1,
// outer b = 2, E = 1000, nu = 0.3) under an internal pressure p = 1 that an
// edge load ramps smoothly over about twelve periods of the breathing mode
// and then holds (undamped): in plane strain a quarter
// ring with symmetry fixities, in axisymmetry a radial strip whose nodes
// are all held axially. The material is elastic-plastic (type 3, linear
// hardening) with a yield stress far above the stresses reached. At the end
// the hoop stress at the innermost and outermost Gauss points and the
// radial displacement of the bore match the Lame solution
//   sigma_tt(r) = p a^2 / (b^2 - a^2) (1 + b^2 / r^2)
//   u(a) = (1 + nu) p a^2 ((1 - 2 nu) a + b^2 / a) / (E (b^2 - a^2))
// within 3 %, for the 2 x 2 and the one-point sets.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

constexpr double cy_a = 1.0, cy_b = 2.0, cy_e = 1000.0, cy_nu = 0.3, cy_p = 1.0;
constexpr int cy_nr = 8, cy_nt = 12;  // elements across the wall and round the quarter
constexpr double cy_pi = 3.14159265358979323846;

double cy_radius(int i) { return cy_a + (cy_b - cy_a) * i / cy_nr; }

struct cy_mesh {
  std::vector<std::array<double, 2>> x;  // node k + 1
  std::vector<std::array<int, 4>> el;    // element e + 1, labels
  std::string data;
  int inner_node = 0;       // the label whose radial displacement is u(a)
  int inner_el = 0, outer_el = 0;
};

// Nodes, elements, fixities and the edge load of the bore: the plane-strain
// quarter ring (j round the ring) or the axisymmetric strip (two rows of
// nodes at z = 0 and z = h).
cy_mesh cy_model(int ntype, int ngaus) {
  cy_mesh m;
  const int nt = ntype == 2 ? cy_nt : 1;
  const double h = (cy_b - cy_a) / cy_nr;
  auto label = [](int i, int j) { return j * (cy_nr + 1) + i + 1; };
  for (int j = 0; j <= nt; ++j)
    for (int i = 0; i <= cy_nr; ++i) {
      const double r = cy_radius(i);
      if (ntype == 2) {
        const double t = 0.5 * cy_pi * j / nt;
        m.x.push_back({r * std::cos(t), r * std::sin(t)});
      } else {
        m.x.push_back({r, h * j});
      }
    }
  for (int j = 0; j < nt; ++j)
    for (int i = 0; i < cy_nr; ++i) m.el.push_back({label(i, j), label(i + 1, j), label(i + 1, j + 1), label(i, j + 1)});
  const int jm = ntype == 2 ? nt / 2 : 0;
  m.inner_el = jm * cy_nr + 1;
  m.outer_el = jm * cy_nr + cy_nr;
  m.inner_node = label(0, jm);

  // one breathing period: about 2 pi r_mean / c, c the dilatational speed
  const double c = std::sqrt(cy_e * (1 - cy_nu) / ((1 + cy_nu) * (1 - 2 * cy_nu)));
  const double period = 2.0 * cy_pi * 1.5 / c;
  const double ramp = 12.0 * period, endtm = ramp + 4.0 * period;
  std::ostringstream d;
  d.precision(12);
  d << "TITLE: Thick cylinder under internal pressure\n"
    << "CONTROL: NDIME = 2, NDOFN = 2, NTYPE = " << ntype << "\n"
    << "TIME: ENDTM = " << endtm << ", DTSCAL = 0.8\n"
    << "OUTPUT: TOUTD = " << endtm / 20 << "\n"
    << "END_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'RING'\n";
  for (std::size_t k = 0; k < m.x.size(); ++k) d << k + 1 << " " << m.x[k][0] << " " << m.x[k][1] << "\n";
  d << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\n"
    << "DEFINITION: MATNO = 1, MATYPE = 3, MISES, ELAPLA, IHLINE\n"
    << "YOUNG = " << cy_e << ", POISS = " << cy_nu << ", DENS = 1.0\nUNIAX = 100, HARDS = 10\nEND_MATERIAL\n"
    << "SECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\n"
    << "SET_DEFINITION\nELM_TYPE: QUAD4, ELSNAM = 'RING', NELEM = " << m.el.size() << "\n"
    << "NGAUS = " << ngaus << ", NREQS = 2\n";
  for (std::size_t e = 0; e < m.el.size(); ++e)
    d << e + 1 << " 1 " << m.el[e][0] << " " << m.el[e][1] << " " << m.el[e][2] << " " << m.el[e][3] << "\n";
  const int ng = ngaus * ngaus;
  // the first point of the inner element (nearest the bore), the last point
  // of the outer one
  d << "END_ELEMENTS\nGAUSS_POINTS\n" << (m.inner_el - 1) * ng + 1 << " " << m.outer_el * ng << "\n";
  d << "END_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int j = 0; j <= nt; ++j)
    for (int i = 0; i <= cy_nr; ++i) {
      if (ntype == 3) d << label(i, j) << " 0 1\n";
      else if (j == 0) d << label(i, j) << " 0 1\n";
      else if (j == nt) d << label(i, j) << " 1 0\n";
    }
  d << "END_BOUNDARY_CONDITIONS\nEND_KINEMATIC_CONDITIONS\n"
    << "HISTORY\nDISPLACEMENTS\n" << m.inner_node << "\nEND_DISPLACEMENTS\nEND_HISTORY\n"
    << "LOAD_DATA\nLOAD_SET 'BORE', FACTOR = 1.0\nPressure on the bore\n"
    << "CURVE_DATA, LTYPE = 5, AMPLI = 1.0, FREQ = " << cy_pi / ramp << "\nEDGE_LOAD\n";
  // The bore walked clockwise round the axis (downwards in the strip): the
  // local normal, the tangent turned counter-clockwise, points into the wall.
  for (int j = nt; j > 0; --j) d << label(0, j) << " " << label(0, j - 1) << " " << cy_p << " 0.0\n";
  d << "END_EDGE_LOAD\nEND_SET\nEND_LOAD_DATA\nEND_STRATEGY\nEND_DATA\n";
  m.data = d.str();
  return m;
}

// Position of point g (1-based) of element e (1-based) of the mesh: the
// bilinear map at the Gauss abscissae, s along nodes 1-2.
std::array<double, 2> cy_point(const cy_mesh& m, int e, int g, int ngaus) {
  const double q = 1.0 / std::sqrt(3.0);
  const double s = ngaus == 1 ? 0.0 : (g <= 2 ? -q : q), t = ngaus == 1 ? 0.0 : (g % 2 == 1 ? -q : q);
  const double n[4] = {(1 - s) * (1 - t) / 4, (1 + s) * (1 - t) / 4, (1 + s) * (1 + t) / 4, (1 - s) * (1 + t) / 4};
  std::array<double, 2> p{0.0, 0.0};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 2; ++i) p[std::size_t(i)] += n[k] * m.x[std::size_t(m.el[std::size_t(e - 1)][std::size_t(k)] - 1)][std::size_t(i)];
  return p;
}

double cy_hoop_lame(double r) { return cy_p * cy_a * cy_a / (cy_b * cy_b - cy_a * cy_a) * (1.0 + cy_b * cy_b / (r * r)); }

// The last record of each requested point of a Gauss-point history file:
// header (nreqs, 7, points), names, then per output the time and nreqs
// records of seven reals.
std::vector<std::vector<double>> cy_last_points(const std::string& path, int nreqs) {
  rs::cursor c(path);
  rs::rec& h1 = c.next();
  EXPECT_EQ(h1.i4(), nreqs);
  EXPECT_EQ(h1.i4(), 7);
  c.next();
  std::vector<std::vector<double>> last{std::size_t(nreqs)};
  while (!c.done()) {
    rs::rec& t = c.next();
    EXPECT_EQ(t.size(), 8u);
    for (int k = 0; k < nreqs; ++k) {
      rs::rec& r = c.next();
      EXPECT_EQ(r.size(), 56u);
      last[std::size_t(k)].clear();
      for (int v = 0; v < 7; ++v) last[std::size_t(k)].push_back(r.r8());
    }
  }
  return last;
}

}  // namespace

TEST(Quad4CylinderRun, HoopStressAndBoreDisplacementFollowLame) {
  const double ua = (1 + cy_nu) * cy_p * cy_a * cy_a * ((1 - 2 * cy_nu) * cy_a + cy_b * cy_b / cy_a) /
                    (cy_e * (cy_b * cy_b - cy_a * cy_a));
  for (int ntype : {2, 3})
    for (int ngaus : {2, 1}) {
      SCOPED_TRACE("ntype " + std::to_string(ntype) + ", ngaus " + std::to_string(ngaus));
      const cy_mesh m = cy_model(ntype, ngaus);
      tk::tmpdir dir;
      tk::spit(dir.file("cyl.dat"), m.data);
      const tk::run_result r = tk::run_vosk({"cyl.dat"}, dir.path().string());
      ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("cyl.rep"));

      const rs::history u = rs::read_history(dir.file("cyl.@1.p11"));
      ASSERT_FALSE(u.values.empty());
      const std::array<double, 2> x0 = m.x[std::size_t(m.inner_node - 1)];
      const double r0 = std::hypot(x0[0], x0[1]);
      const std::vector<double>& ul = u.values.back();
      const double ur = (ul[0] * x0[0] + ul[1] * x0[1]) / r0;
      EXPECT_NEAR(ur, ua, 0.03 * ua);

      const int ng = ngaus * ngaus;
      const std::vector<std::vector<double>> pts = cy_last_points(dir.file("cyl.@1.p21"), 2);
      const int which[2][2] = {{m.inner_el, 1}, {m.outer_el, ng}};
      for (int k = 0; k < 2; ++k) {
        const std::array<double, 2> p = cy_point(m, which[k][0], which[k][1], ngaus);
        const std::vector<double>& s = pts[std::size_t(k)];
        double hoop = s[3];
        if (ntype == 2) {
          const double rr = std::hypot(p[0], p[1]), sn = p[1] / rr, cs = p[0] / rr;
          hoop = s[0] * sn * sn + s[1] * cs * cs - 2.0 * s[2] * sn * cs;
        }
        const double want = cy_hoop_lame(ntype == 2 ? std::hypot(p[0], p[1]) : p[0]);
        EXPECT_NEAR(hoop, want, 0.03 * want) << "point " << k;
        EXPECT_EQ(s[4], 0.0) << "no plastic strain";
      }
    }
}
