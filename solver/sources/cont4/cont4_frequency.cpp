// How often a pair's grid is rebuilt: a rigid master that only translates
// moves its grid along; otherwise the travel of one watched master node (the
// fastest of a sample) is summed until it exceeds the cube side. A master
// that moves more than a thousandth of the cube side per step gets larger
// cubes (up to the side of about 27 cubes). Node motion is the last step's
// travel, coora - coorc, and its velocity that travel times 1/dtime.
#include <cmath>

#include "cont4/cont4_search.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::cont4_db {

namespace {

inline double freq_norm(const dim& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

inline dim freq_velocity(int inode) {
  dim d;
  distnode(inode, d);
  const double rdt = 1.0 / ctrl_db::dtime;
  return {d[0] * rdt, d[1] * rdt, d[2] * rdt};
}

// The three nodes of the rigid-translation test: positions 1, 0.33 n and
// 0.66 n (each at least 1).
inline void freq_testnodes(const ivec& mlcnod, int nodes, int n[3]) {
  n[0] = mlcnod(1);
  n[1] = mlcnod(std::max(int(0.33 * nodes), 1));
  n[2] = mlcnod(std::max(int(0.66 * nodes), 1));
}

inline double freq_spread(const int n[3]) {
  const dim va = freq_velocity(n[0]), vb = freq_velocity(n[1]), vc = freq_velocity(n[2]);
  double s = 0.0;
  for (int k = 0; k < 3; ++k) {
    const std::size_t q = std::size_t(k);
    s += (va[q] - vb[q]) * (va[q] - vb[q]) + (vb[q] - vc[q]) * (vb[q] - vc[q]) + (va[q] - vc[q]) * (va[q] - vc[q]);
  }
  return s;
}

// The travel of the watched node is summed; above the cube side the grid
// is rebuilt. The grid of a watched master never translates.
void freq_watched(pair3_db& pair, bool growth, bool& recompute, dim& dm) {
  distnode(pair.nodemaxd, dm);
  pair.de = pair.de + freq_norm(dm);
  recompute = pair.ri < pair.de;
  if (pair.rmck && growth) checkrmax(dm, pair.ri, pair.rimax, recompute, pair.rmck);
  dm = {0.0, 0.0, 0.0};
}

}  // namespace

double searchrandom_uniform() {
  // splitmix64: one 64-bit state, the top 53 bits of the mixed value.
  std::uint64_t z = (searchrandom_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z = z ^ (z >> 31);
  return double(z >> 11) * 0x1.0p-53;
}

void distnode(int inode, dim& dist) {
  for (int k = 1; k <= 3; ++k) dist[std::size_t(k - 1)] = npo_db::coora(k, inode) - npo_db::coorc(k, inode);
}

void velonode(int inode, std::array<double, 6>& vel) {
  const dim v = freq_velocity(inode);
  vel = {v[0], v[1], v[2], 0.0, 0.0, 0.0};
}

void findnmaxd(const ivec& mlcnod, int nodes, int every, int& nodemaxd) {
  nodemaxd = mlcnod(1);
  const double r = searchrandom_uniform();
  int s = int(r * every) + 1;
  if (s >= nodes) s = std::max(int(0.5 * nodes), 1);
  double vmax = 0.0;
  for (int p = s; p <= nodes; p += every) {
    const dim v = freq_velocity(mlcnod(p));
    const double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (vv >= vmax) {  // ties to the later node
      vmax = vv;
      nodemaxd = mlcnod(p);
    }
  }
}

void checkrot(const ivec& mlcnod, int nodes, bool& rotation) {
  int n[3];
  freq_testnodes(mlcnod, nodes, n);
  rotation = !(freq_spread(n) < 1e-6);
}

void checkrmax(const dim& dm, double& ri, double rimax, bool& recompute, bool& rmck) {
  const double m = freq_norm(dm);
  if (1000.0 * m > ri) {
    ri = m * 1.3 * 1000.0;
    if (ri > rimax) {
      ri = rimax;
      rmck = false;
    }
    recompute = true;
  }
}

void compfreqe(const ivec& mlcnod, int nodes, double /*ri*/, int& nodemaxd, double& de, int /*freq*/, int every,
               bool& rotation, dim& dm) {
  dm = {0.0, 0.0, 0.0};
  int n[3];
  freq_testnodes(mlcnod, nodes, n);
  if (freq_spread(n) < 1e-6) {
    rotation = false;
    distnode(n[0], dm);
    de = de + freq_norm(dm);
    return;
  }
  rotation = true;
  if (nodemaxd == -1) {
    const int s = int(searchrandom_uniform() * every) + 1;
    double vmax = 0.0;
    for (int p = s; p <= nodes; p += every) {
      const dim v = freq_velocity(mlcnod(p));
      const double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
      if (vv > vmax) {
        vmax = vv;
        nodemaxd = mlcnod(p);
      }
    }
  }
  if (nodemaxd < 1) return;  // nothing moved: no node to watch yet
  dim d;
  distnode(nodemaxd, d);
  de = de + freq_norm(d);
}

void searchfrequency(pair3_db& pair, const ivec& mlcnod, int nodes, bool cmpfr, bool selfcontact, bool& recompute,
                     dim& dm) {
  recompute = false;
  dm = {0.0, 0.0, 0.0};
  if (selfcontact || pair.flexible) {
    if (pair.nodemaxd == -1) findnmaxd(mlcnod, nodes, pair.every, pair.nodemaxd);
    if (pair.ifreq % 100 == 0) findnmaxd(mlcnod, nodes, pair.every, pair.nodemaxd);  // a new sample
    freq_watched(pair, cmpfr || selfcontact, recompute, dm);
    return;
  }
  bool rotation;
  checkrot(mlcnod, nodes, rotation);
  if (rotation) {
    if (pair.nodemaxd == -1) findnmaxd(mlcnod, nodes, pair.every, pair.nodemaxd);
    freq_watched(pair, cmpfr, recompute, dm);
  } else {
    distnode(mlcnod(1), dm);
    if (pair.rmck && cmpfr) checkrmax(dm, pair.ri, pair.rimax, recompute, pair.rmck);
  }
}

}  // namespace vosk::cont4_db
