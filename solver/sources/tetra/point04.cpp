// The point pieces of the TETRA forms (see point04.h).
#include "tetra/point04.h"

#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "matdb/solid_returns.h"
#include "solag/ele18_kernels.h"

namespace vosk::ele04_db {

namespace {

// Slots of the material and section arrays read here.
constexpr int ela_shear = 3, ela_bulk = 4, ela_rubber = 7;
constexpr int pla_deatht = 5, pla_hill = 16;
constexpr int md_yield = 3, md_isohard = 4, md_model = 8;
constexpr int md_matrix = 4, md_fibre = 5;
constexpr int lay_thick = 1, lay_minstr = 4, lay_dmat = 6, lay_hasvar = 3;
constexpr int point04_log = 55;

void point04_line(const std::string& text) {
  if (fio::write_line(point04_log, text) != 0) runen2("");
}

}  // namespace

void bmat04(const double* cd, double* bmat, const double* t, int nn) {
  const double* t1 = t;
  const double* t2 = t + 3;
  const double* t3 = t + 6;
  for (int n = 0; n < nn; ++n) {
    const double c1 = cd[n], c2 = cd[nn + n], c3 = cd[2 * nn + n];
    double* b = bmat + 3 * n;
    const std::ptrdiff_t m = 3 * std::ptrdiff_t(nn);  // stride of a strain component
    for (int i = 0; i < 3; ++i) {
      b[i] = t1[i] * c1;
      b[m + i] = t2[i] * c2;
      b[2 * m + i] = t3[i] * c3;
      b[3 * m + i] = t1[i] * c2 + t2[i] * c1;
      b[4 * m + i] = t1[i] * c3 + t3[i] * c1;
      b[5 * m + i] = t2[i] * c3 + t3[i] * c2;
    }
  }
}

void force04(const double* cd, int nn, const double* g, const double* s, double* rl) {
  double p[9];  // P = g S by columns
  for (int i = 0; i < 3; ++i) {
    const double g1 = g[i], g2 = g[3 + i], g3 = g[6 + i];
    p[i] = g1 * s[0] + g2 * s[3] + g3 * s[4];
    p[3 + i] = g1 * s[3] + g2 * s[1] + g3 * s[5];
    p[6 + i] = g1 * s[4] + g2 * s[5] + g3 * s[2];
  }
  for (int n = 0; n < nn; ++n) {
    const double c1 = cd[n], c2 = cd[nn + n], c3 = cd[2 * nn + n];
    double* r = rl + 3 * n;
    r[0] = p[0] * c1 + p[3] * c2 + p[6] * c3;
    r[1] = p[1] * c1 + p[4] * c2 + p[7] * c3;
    r[2] = p[2] * c1 + p[5] * c2 + p[8] * c3;
  }
}

void defgrad04(const double* x, const double* cd, int nn, double* g) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      double v = 0.0;
      for (int n = 0; n < nn; ++n) v += x[3 * n + i] * cd[j * nn + n];
      g[3 * j + i] = v;
    }
}

void rcg04(const double* g, double* u2) {
  auto dot = [g](int a, int b) { return g[3 * a] * g[3 * b] + g[3 * a + 1] * g[3 * b + 1] + g[3 * a + 2] * g[3 * b + 2]; };
  u2[0] = dot(0, 0);
  u2[1] = dot(1, 1);
  u2[2] = dot(2, 2);
  u2[3] = dot(0, 1);
  u2[4] = dot(0, 2);
  u2[5] = dot(1, 2);
}

double det04(const double* f) {
  return f[0] * (f[4] * f[8] - f[7] * f[5]) - f[3] * (f[1] * f[8] - f[7] * f[2]) + f[6] * (f[1] * f[5] - f[4] * f[2]);
}

bool may_change04(const mat_dba::section& sec) {
  if (sec.iprop(2) <= 0) return false;
  if (sec.iprop(1) > 0) return sec.iprop(lay_hasvar) != 0;
  const mat_dba::mater& m = *sec.mtbas;
  switch (m.mtype) {
    case 1:
    case 7:
      return m.matdef(3) != 1;
    case 92:
      return true;
    default:
      return false;
  }
}

void ortho04(const mat_dba::mater& m, double* q) {
  using mat_dba::get_c6;
  q[0] = get_c6(m, 1, 1), q[1] = get_c6(m, 1, 2), q[2] = get_c6(m, 1, 3);
  q[3] = get_c6(m, 2, 2), q[4] = get_c6(m, 2, 3), q[5] = get_c6(m, 3, 3);
  q[6] = get_c6(m, 4, 4), q[7] = get_c6(m, 5, 5), q[8] = get_c6(m, 6, 6);
}

void ortho_stress04(const double* q, const double* e, double* s) {
  s[0] = q[0] * e[0] + q[1] * e[1] + q[2] * e[2];
  s[1] = q[1] * e[0] + q[3] * e[1] + q[4] * e[2];
  s[2] = q[2] * e[0] + q[4] * e[1] + q[5] * e[2];
  s[3] = q[6] * e[3];
  s[4] = q[7] * e[4];
  s[5] = q[8] * e[5];
}

void green04(const double* u2, double* e) {
  for (int k = 0; k < 3; ++k) e[k] = (u2[k] - 1.0) / 2.0;
  for (int k = 3; k < 6; ++k) e[k] = u2[k];
}

void sec04::load(int pos, double ttime, bool elastic) {
  *this = sec04{};
  matno = pos;
  sec = mat_dba::psecs(pos).p;
  nlayr = sec->iprop(1);
  nvar = sec->iprop(2);
  may_change = may_change04(*sec);
  if (nlayr > 0) {
    thick = sec->rprop(lay_thick);
    minstr = sec->rprop(lay_minstr);
    lelonly = sec->iprop(lay_hasvar) == 0;
    d = sec->rprop.data() + (lay_dmat - 1);
    return;
  }
  mat = sec->mtbas;
  mtype = mat->mtype;
  const ivec& md = mat->matdef;
  const rvec& e = mat->prope;
  switch (mtype) {
    case 1: {
      gm = e(ela_shear);
      k3 = 3.0 * e(ela_bulk);
      elonly = md(md_yield) == 1;
      if (elonly) break;
      const rvec& p = mat->propp;
      for (int k = 0; k < 7; ++k) props[k] = p(1 + k);
      // the quadratic yield function of the deviatoric stress from the
      // Hill coefficients h1 to h6
      double h[6];
      for (int k = 0; k < 6; ++k) h[k] = p(pla_hill + k);
      mat_dba::hill_yield_coefficients(h, fr);
      yoshid = md(md_yield) == 8;
      is = md(md_isohard);
      if (is == 5 && mat->chead) {
        curve = &mat->chead->val;
        np = mat->chead->np;
      }
      plast = ttime < p(pla_deatht);
      break;
    }
    case 5:
      ortho04(*mat, q);
      break;
    case 6:
      rub = e.data() + (ela_rubber - 1);
      rmodel = md(md_model);
      break;
    case 92:
      matm = mat_dba::pmats(md(md_matrix)).p;
      matf = mat_dba::pmats(md(md_fibre)).p;
      break;
    default:
      break;
  }
  if (elastic) plast = false;
}

void update04(const sec04& s, const double* u2, bool logarithmic, double* v, upd04& out, int& ierr) {
  out.flowed = false;
  out.distorted = false;
  double e[6];
  if (logarithmic) {
    for (int k = 0; k < 6; ++k) e[k] = u2[k];
    static constexpr double lth[3] = {0.0, 0.0, 0.0};
    int lerr = 0;
    ele18_db::lgst18(e, lth, out.r, out.lb, "RESV04", lerr, out.flag, out.j3);
    if (lerr == 1) {
      out.distorted = true;
      ierr = 1;
      return;
    }
  } else {
    const double j3 = (u2[0] + u2[1] + u2[2] - 3.0) / 6.0;
    for (int k = 0; k < 3; ++k) e[k] = u2[k] - 1.0 - 2.0 * j3;
    for (int k = 3; k < 6; ++k) e[k] = u2[k];
    out.j3 = j3;
    out.flag = 1;
  }
  if (!s.elonly)
    for (int k = 0; k < 6; ++k) e[k] -= v[k];
  double* t = out.t;
  for (int k = 0; k < 6; ++k) t[k] = s.gm * e[k];
  out.p = s.k3 * out.j3;
  if (!s.plast) return;

  double efpst = v[6], dstpl[6] = {};
  bool flow = false;
  int lerr = 0;
  if (s.yoshid)
    mat_dba::corr18_yyf(t[0], t[1], t[2], t[3], t[4], t[5], efpst, s.gm, s.props, s.fr, lerr, dstpl, flow, s.is,
                        s.np, s.curve, *s.mat);
  else
    mat_dba::corr18(t[0], t[1], t[2], t[3], t[4], t[5], efpst, s.gm, s.props, s.fr, lerr, dstpl, flow, s.is, s.np,
                    s.curve, *s.mat);
  if (lerr == 1) {
    ierr = 1;
    return;
  }
  if (!flow) return;
  for (int k = 0; k < 6; ++k) v[k] += dstpl[k];
  v[6] += efpst;
  out.flowed = true;
}

void distorted04(const int* nodes, int n, const double* u2, const double* x, bool element) {
  std::string values;
  for (int k = 0; k < 6; ++k) values += fmt::E(u2[k], 12, 4);
  if (element) {
    std::string line;
    for (int k = 0; k < n; ++k) line += fmt::I(nodes[k], 5);
    point04_line(line + values);
  } else {
    std::string line;
    for (int k = 0; k < n; ++k) {
      line += fmt::I(nodes[k], 5);
      if ((k + 1) % 20 == 0 || k + 1 == n) {
        point04_line(line);
        line.clear();
      }
    }
    point04_line(values);
  }
  for (int k = 0; k < n; ++k)
    point04_line(fmt::E(x[3 * k], 15, 4) + fmt::E(x[3 * k + 1], 15, 4) + fmt::E(x[3 * k + 2], 15, 4));
  runen3("RESV04: negative eigenvalues of U^2");
}

}  // namespace vosk::ele04_db
