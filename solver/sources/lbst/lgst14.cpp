// Logarithmic strain of a 2x2 metric tensor.

#include <atomic>
#include <cmath>
#include <string>

#include "auxil/loop_threads.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "lbst/rotation_free_kernels.h"

namespace vosk {

namespace {

// A failed write of the report inside a parallel loop, made after it.
std::atomic<bool> pending{false};

// The distortion report, as one write so that its lines stay together when
// several threads report at once.
void report(const double* stran, double l1, double l2, std::string_view sname) {
  std::string text = " Excessively distorted mesh, negative eigen-value detected\n";
  text += fmt::ld(" U^2 = ", stran[0], stran[1], stran[2]) + '\n';
  text += fmt::ld(" l1 = ", l1) + '\n';
  text += fmt::ld(" l2 = ", l2) + '\n';
  text += " CALLED FROM " + std::string(trim(sname));
  if (fio::write_line(55, text) == 0) return;
  // Inside a parallel loop the stop is only noted in the flag; lgst14_pending_stop carries it out
  // once the loop is over.
  if (in_parallel_loop()) {
    pending.store(true);
    return;
  }
  runen2("");
}

}  // namespace

// ierr is only ever raised here, never cleared, so the caller must set it to 0 first.
void lgst14(double* stran, hencky_frame& f, std::string_view sname, int& ierr, bool direction) {
  if (lgst14_frame(stran, f, direction)) return;
  // Without a frame, the eigenvalues for the report come from Mohr's circle: stran = (1, 1, 2) has
  // centre 1 and radius 2, so l1 = 3 and l2 = -1.
  const double c = (stran[0] - stran[1]) / 2.0;
  const double e = (stran[0] + stran[1]) / 2.0;
  const double d = std::sqrt(c * c + stran[2] * stran[2]);
  report(stran, e + d, e - d, sname);
  ierr = 1;
}

void lgst14(double* stran, double& r1, double& r2, double* lb, std::string_view sname, int& ierr) {
  hencky_frame f;
  int bad = 0;
  lgst14(stran, f, sname, bad, true);
  // On failure r1, r2 and lb keep their old values.
  if (bad != 0) {
    ierr = 1;
    return;
  }
  r1 = f.r1;
  r2 = f.r2;
  lb[0] = f.lb[0];
  lb[1] = f.lb[1];
}

void lgst14_pending_stop() {
  // The exchange also clears the flag, so one failed write stops the run once.
  if (!pending.exchange(false)) return;
  runen2("");
}

// f is overwritten in place: turned into the principal axes, scaled by lam, turned back. The turn
// back is the inverse only if r1^2 + r2^2 = 1.
void hencky_to_pk2(double* f, double r1, double r2, const double* lam) {
  const double c2 = r1 * r1, s2 = r2 * r2, cs = r1 * r2;
  double p11 = f[0] * c2 + f[1] * s2 + 2.0 * f[2] * cs;
  double p22 = f[0] * s2 + f[1] * c2 - 2.0 * f[2] * cs;
  double p12 = (f[1] - f[0]) * cs + (c2 - s2) * f[2];
  p11 = p11 * lam[0] * lam[0];
  p22 = p22 * lam[1] * lam[1];
  // Equal values would give 0/0; the product is the limit of the quotient.
  if (std::abs(lam[0] - lam[1]) > 1e-6)
    p12 = p12 * (lam[0] * lam[0] - lam[1] * lam[1]) / (2.0 * std::log(lam[0] / lam[1]));
  else
    p12 = p12 * lam[0] * lam[1];
  f[0] = p11 * c2 + p22 * s2 - 2.0 * p12 * cs;
  f[1] = p11 * s2 + p22 * c2 + 2.0 * p12 * cs;
  f[2] = (p11 - p22) * cs + (c2 - s2) * p12;
}

}  // namespace vosk
