// Consistent orientation of a contact-4 surface: a breadth-first sweep over
// the nodes from the first segment met in each connected region, reversing
// the neighbours whose numbering runs against their reference's along a
// shared side, and using the normals to decide at sharp folds.
#include <string>
#include <vector>

#include "cont4/cont4_db.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"

namespace vosk {

namespace {

// Unit normal of column s of the connectivity c.
geomdim::dim orient_normal(const imat& c, int s) { return cont4_db::unitnormal_3nodes(c(1, s), c(2, s), c(3, s)); }

// The unit normals of the segments as the sweep numbers them, each computed
// once when first asked for and again after its segment is reversed: a node
// compares every pair of its segments, so that without them a segment's
// normal is formed some tens of times.
class orient_normals {
 public:
  orient_normals(const imat& c, int nsegm) : c_(c), n_(std::size_t(nsegm) + 1), known_(std::size_t(nsegm) + 1, 0) {}
  const geomdim::dim& operator()(int s) {
    if (!known_[std::size_t(s)]) {
      n_[std::size_t(s)] = orient_normal(c_, s);
      known_[std::size_t(s)] = 1;
    }
    return n_[std::size_t(s)];
  }
  void reversed(int s) { known_[std::size_t(s)] = 0; }

 private:
  const imat& c_;
  std::vector<geomdim::dim> n_;
  std::vector<char> known_;
};

// The nodes after and before node g in segment s.
void orient_around(const imat& c, int s, int g, int& next, int& prev) {
  int v = 1;
  while (v < 3 && c(v, s) != g) ++v;
  next = c(cont4_db::counterclockwise(v), s);
  prev = c(cont4_db::clockwise(v), s);
}

}  // namespace

void surf3_db::orient() {
  if (nsegm < 1 || ncnod < 1) return;
  imat copy = lcseg;
  orient_normals normal(copy, nsegm);
  std::vector<char> visited(std::size_t(ncnod) + 1, 0), queued(std::size_t(ncnod) + 1, 0);
  std::vector<char> settled(std::size_t(nsegm) + 1, 0);
  std::vector<int> queue, refs;
  std::vector<char> stored;
  queue.reserve(std::size_t(ncnod));
  int nswap = 0, bad = 0;
  bool conflict = false;

  std::size_t qh = 0;  // next queued node to take
  for (int start = 1; start <= ncnod && !conflict; ++start) {
    if (visited[std::size_t(start)]) continue;
    queued[std::size_t(start)] = 1;
    queue.push_back(start);
    for (; qh < queue.size() && !conflict; ++qh) {
      const int n = queue[qh];
      if (visited[std::size_t(n)]) continue;
      visited[std::size_t(n)] = 1;
      const int g = lcnod(n);
      const int c = lcelnod(1, n);
      if (c <= 0) continue;
      const auto seg_at = [&](int pos) { return lcelnod(pos + 1, n); };
      refs.clear();
      stored.assign(std::size_t(c) + 1, 0);
      for (int pos = 1; pos <= c; ++pos)
        if (settled[std::size_t(seg_at(pos))]) {
          refs.push_back(seg_at(pos));
          stored[std::size_t(pos)] = 1;
        }
      if (refs.empty()) {
        refs.push_back(seg_at(1));
        stored[1] = 1;
      }
      for (std::size_t r = 0; r < refs.size() && !conflict; ++r) {
        const int a = refs[r];
        int next_a, prev_a;
        orient_around(copy, a, g, next_a, prev_a);
        for (int pos = 1; pos <= c && !conflict; ++pos) {
          const int b = seg_at(pos);
          if (b == a) continue;
          int next_b, prev_b;
          orient_around(copy, b, g, next_b, prev_b);
          const geomdim::dim na = normal(a);
          const geomdim::dim nb = normal(b);
          const double dot = geomdim::innerproduct_2dim_dim(na, nb);
          bool correct;
          if (prev_b == prev_a || next_b == next_a)
            correct = dot > 0.8;  // same direction along the shared side
          else if (next_b == prev_a || prev_b == next_a)
            correct = !(dot < -0.8);  // opposite directions: consistent numbering
          else
            continue;  // not a neighbour of a at this node
          if (!correct) {
            if (settled[std::size_t(b)]) {
              conflict = true;
              bad = b;
              break;
            }
            for (int pk = 1; pk <= c; ++pk) {
              const int k = seg_at(pk);
              if (k == a || k == b || !settled[std::size_t(k)]) continue;
              int next_k, prev_k;
              orient_around(copy, k, g, next_k, prev_k);
              const double dk = geomdim::innerproduct_2dim_dim(normal(k), nb);
              if ((next_k == prev_b && dk > 0.8) || (prev_k == prev_b && dk > 0.8)) {
                conflict = true;
                bad = b;
                break;
              }
            }
            if (conflict) break;
            std::swap(copy(2, b), copy(3, b));
            normal.reversed(b);
            ++nswap;
          }
          if (!stored[std::size_t(pos)]) {
            stored[std::size_t(pos)] = 1;
            refs.push_back(b);
            if (!settled[std::size_t(b)])
              for (int side = 1; side <= 3; ++side) {
                const int t = nhseg(side, b);
                if (t == 0) continue;
                for (int v = 1; v <= 3; ++v) {
                  const int node = nr(copy(v, t));
                  if (node != 0 && !queued[std::size_t(node)]) {
                    queued[std::size_t(node)] = 1;
                    queue.push_back(node);
                  }
                }
              }
          }
          settled[std::size_t(b)] = 1;
        }
      }
    }
  }

  const std::string name = cont4_db::trimmed_both(sname);
  if (conflict) {
    const std::string l1 =
        fmt::ld("        WARNING: Orientation consistency is not posible to fix in surface ", name);
    const std::string l2 = fmt::ld("               : Check element ", bad);
    wline(lispa0::lures, l1);
    wline(lispa0::lures, l2);
    fio::screen(l1);
    fio::screen(l2);
    return;
  }
  if (nswap > 0) {
    lcseg = copy;
    wline(lispa0::lures,
          fmt::ld("        Orientation consistency swap a total of ", nswap, " segments on surf ", name));
  }
}

}  // namespace vosk
