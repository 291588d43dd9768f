#include "auxil/vector_helpers.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace vosk {

namespace {

// True when the n doubles at p and the m doubles at q share storage.
bool overlaps(const double* p, std::ptrdiff_t n, const double* q, std::ptrdiff_t m) {
  if (n <= 0 || m <= 0) return false;
  auto a = reinterpret_cast<std::uintptr_t>(p);
  auto b = reinterpret_cast<std::uintptr_t>(q);
  return a < b + std::uintptr_t(m) * sizeof(double) && b < a + std::uintptr_t(n) * sizeof(double);
}

// Where a product is formed: straight into a, or into a temporary when a
// shares storage with an operand (then copied to a by finish()).
class product_target {
 public:
  product_target(double* a, std::ptrdiff_t n, bool aliased) : a_(a), n_(n) {
    if (!aliased) {
      t_ = a;
    } else if (n <= std::ptrdiff_t(sizeof(buf_) / sizeof(double))) {
      t_ = buf_;
    } else {
      heap_.resize(std::size_t(n));
      t_ = heap_.data();
    }
    for (std::ptrdiff_t k = 0; k < n; ++k) t_[k] = 0.0;
  }
  double* get() { return t_; }
  void finish() {
    if (t_ != a_)
      for (std::ptrdiff_t k = 0; k < n_; ++k) a_[k] = t_[k];
  }

 private:
  double* a_;
  std::ptrdiff_t n_;
  double* t_ = nullptr;
  double buf_[1024];
  std::vector<double> heap_;
};

}  // namespace

void vecasi(int n, const double* v1, double* v2) {
  for (int i = 0; i < n; ++i) v2[i] = v1[i];
}

void vecdif(int n, const double* v1, const double* v2, double* v3) {
  for (int i = 0; i < n; ++i) v3[i] = v2[i] - v1[i];
}

std::array<double, 3> provec(const double* v1, const double* v2) {
  std::array<double, 3> r;
  vecpro(v1, v2, r.data());
  return r;
}

void proma1(double* a, const double* b, const double* c, int n1, int n2, int n3) {
  const std::ptrdiff_t na = std::ptrdiff_t(n1) * n2;
  product_target t(a, na, overlaps(a, na, b, std::ptrdiff_t(n1) * n3) || overlaps(a, na, c, std::ptrdiff_t(n3) * n2));
  double* r = t.get();
  // Column j of a, summed over k in increasing order, i running fastest.
  for (int j = 0; j < n2; ++j)
    for (int k = 0; k < n3; ++k) {
      const double ckj = c[k + std::ptrdiff_t(j) * n3];
      const double* bk = b + std::ptrdiff_t(k) * n1;
      double* rj = r + std::ptrdiff_t(j) * n1;
      for (int i = 0; i < n1; ++i) rj[i] += bk[i] * ckj;
    }
  t.finish();
}

void proma2(double* a, const double* b, const double* c, int n1, int n2, int n3) {
  const std::ptrdiff_t na = std::ptrdiff_t(n1) * n2;
  product_target t(a, na, overlaps(a, na, b, std::ptrdiff_t(n1) * n3) || overlaps(a, na, c, std::ptrdiff_t(n2) * n3));
  double* r = t.get();
  for (int j = 0; j < n2; ++j)
    for (int k = 0; k < n3; ++k) {
      const double cjk = c[j + std::ptrdiff_t(k) * n2];
      const double* bk = b + std::ptrdiff_t(k) * n1;
      double* rj = r + std::ptrdiff_t(j) * n1;
      for (int i = 0; i < n1; ++i) rj[i] += bk[i] * cjk;
    }
  t.finish();
}

void proma3(double* a, const double* b, const double* c, int n1, int n3, bool zeros) {
  // The product always goes to a temporary first, so that "a = a + b c" adds
  // the complete sum to a, and a may share storage with c.
  double buf[1024];
  std::vector<double> heap;
  double* r = buf;
  if (n1 > 1024) {
    heap.resize(std::size_t(n1));
    r = heap.data();
  }
  for (int i = 0; i < n1; ++i) r[i] = 0.0;
  for (int k = 0; k < n3; ++k) {
    const double ck = c[k];
    const double* bk = b + std::ptrdiff_t(k) * n1;
    for (int i = 0; i < n1; ++i) r[i] += bk[i] * ck;
  }
  if (zeros)
    for (int i = 0; i < n1; ++i) a[i] = r[i];
  else
    for (int i = 0; i < n1; ++i) a[i] = a[i] + r[i];
}

void proma4(double* a, const double* b, const double* c, int n1, int n2, int n3) {
  const std::ptrdiff_t na = std::ptrdiff_t(n1) * n3;
  product_target t(a, na, overlaps(a, na, b, std::ptrdiff_t(n2) * n1) || overlaps(a, na, c, std::ptrdiff_t(n2) * n3));
  double* r = t.get();
  // a(i, j) = sum over k of b(k, i) c(k, j): both operands run down a column.
  for (int j = 0; j < n3; ++j) {
    const double* cj = c + std::ptrdiff_t(j) * n2;
    for (int i = 0; i < n1; ++i) {
      const double* bi = b + std::ptrdiff_t(i) * n2;
      double s = 0.0;
      for (int k = 0; k < n2; ++k) s += bi[k] * cj[k];
      r[i + std::ptrdiff_t(j) * n1] = s;
    }
  }
  t.finish();
}

void rlocve(int ndofn, int /*neq*/, int npoin, const rvec& glovec, const imat& ifpre, rmat& locvec) {
  for (int p = 1; p <= npoin; ++p)
    for (int i = 1; i <= ndofn; ++i) {
      const int q = ifpre(i, p);
      locvec(i, p) = q >= 1 ? glovec(q) : 0.0;
    }
}

}  // namespace vosk
