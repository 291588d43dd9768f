/*
 * Gives a free body random velocities, writes them into the end of its data file, runs that file
 * and judges the run by how far the nodes went. A bisection over a yes-or-no verdict finds the
 * highest factor that still holds. The velocities and the writer need the same moves list, since
 * each skips the nodes it marks as fixed.
 */
#include "testkit/free_body_runs.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace vosk::testkit {

std::vector<std::array<double, 3>> free_body_velocities(std::size_t n, int ndime, double v0,
                                                        const std::vector<bool>& moves, bool drift) {
  std::mt19937 gen(20261228u);
  std::vector<std::array<double, 3>> v(n, std::array<double, 3>{});
  std::array<double, 3> mean{};
  int moving = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (!moves.empty() && !moves[k]) continue;
    ++moving;
    // A draw of 0 gives -v0 and 4294967295 gives v0. The standard fixes this engine's sequence but
    // not its distributions', so scaling by hand repeats the values with any library. Fixed nodes
    // use up no draws.
    for (int i = 0; i < ndime; ++i) v[k][std::size_t(i)] = (double(gen()) / 4294967295.0 * 2.0 - 1.0) * v0;
  }
  if (drift) return v;
  for (std::size_t k = 0; k < n; ++k)
    for (int i = 0; i < ndime; ++i) mean[std::size_t(i)] += v[k][std::size_t(i)] / moving;
  for (std::size_t k = 0; k < n; ++k) {
    if (!moves.empty() && !moves[k]) continue;
    // A component can exceed v0 in size after this shift.
    for (int i = 0; i < ndime; ++i) v[k][std::size_t(i)] -= mean[std::size_t(i)];
  }
  return v;
}

void write_free_body_end(std::ostream& d, std::size_t shown, const std::vector<std::array<double, 3>>& v,
                         int ndime, const std::vector<bool>& moves) {
  d << "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nEND_KINEMATIC_CONDITIONS\nHISTORY\nDISPLACEMENTS\n";
  for (std::size_t n = 0; n < shown; ++n) d << n + 1 << (n + 1 < shown ? " " : "\n");
  d << "END_DISPLACEMENTS\nEND_HISTORY\nINITIAL_CONDITIONS\nVELOCITY\n";
  for (std::size_t n = 0; n < v.size(); ++n) {
    if (!moves.empty() && !moves[n]) continue;
    d << n + 1;
    for (int i = 0; i < ndime; ++i) d << " " << v[n][std::size_t(i)];
    d << "\n";
  }
  d << "END_VELOCITY\nEND_INITIAL_CONDITIONS\nEND_STRATEGY\nEND_DATA\n";
}

std::string free_body_run(const std::string& data, int ndime, double v0, double endtm) {
  tmpdir dir;
  spit(dir.file("body.dat"), data);
  const run_result r = run_vosk({"body.dat", "CPU=1"}, dir.path().string());
  if (r.status != 0) {
    // the stop's reason from the report, for a failure to tell what happened
    const std::string rep = slurp(dir.file("body.rep"));
    const std::size_t at = rep.find("ERROR");
    return "the run stopped with status " + std::to_string(r.status) + ": " +
           (at == std::string::npos ? r.screen.substr(r.screen.size() > 300 ? r.screen.size() - 300 : 0)
                                    : rep.substr(at, 200));
  }
  const results::history h = results::read_history(dir.file("body.@1.p11"));
  // Values that are not finite count as HUGE_VAL below, because std::max would pass over a NaN and
  // keep the old maximum. With 6 values a node and ndime 3, indices 0 to 2, 6 to 8 and so on are
  // compared.
  double umax = 0.0;
  // the translations of each node (the angles of the shells with rotations follow them)
  for (const auto& rec : h.values)
    for (std::size_t k = 0; k < rec.size(); ++k)
      if (h.nvals <= 0 || int(k) % h.nvals < ndime)
        umax = std::max(umax, std::isfinite(rec[k]) ? std::abs(rec[k]) : HUGE_VAL);
  const double bound = 5.0 * std::sqrt(double(ndime)) * v0 * endtm;
  // Without records umax stays 0 and would pass the bound, so a short history is a failure of its
  // own.
  if (h.values.size() < 5) return "only " + std::to_string(h.values.size()) + " history records";
  if (!(umax <= bound)) return "a displacement of " + std::to_string(umax / bound * 5.0) + " v t";
  return "";
}

double highest_stable_factor(const std::function<bool(double)>& stable) {
  double lo = 0.3, hi = 3.0;
  if (!stable(lo)) return 0.0;
  if (stable(hi)) return hi;
  // lo always holds a factor that passed and hi one that failed. The first mid is 1.65, and nine
  // halvings leave 2.7 / 512, about 0.005, between them.
  for (int k = 0; k < 9; ++k) {
    const double mid = 0.5 * (lo + hi);
    (stable(mid) ? lo : hi) = mid;
  }
  return lo;
}

}  // namespace vosk::testkit
