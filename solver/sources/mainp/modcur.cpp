/*
 * Asks whether a stopped run should go on with slower tools and, on a yes, writes the data file of
 * that new strategy. The reduction q found by modcur_ask goes to modcur_write, which turns it into
 * the factor f and hands f and the stop time to the output and curve writers. These read outp_db
 * and curv_db directly, so both must still hold the stopped strategy's data. All cards go to one
 * fixed unit, opened before the first card and closed after the last.
 */
#include "mainp/modcur.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/curv_db.h"
#include "mainp/outp_db.h"

namespace vosk {

namespace {

constexpr int modcur_unit = 47;

void modcur_line(std::string_view text) { wline(modcur_unit, text); }
void modcur_ld(std::string_view text) { wline(modcur_unit, fmt::ld(text)); }
std::string modcur_e(double v) { return fmt::E(v, 15, 5); }

// The next answer line, false at the end of the answers.
bool modcur_answer(std::istream& in, std::string& line) { return bool(std::getline(in, line)); }

// The output times of the control block, stretched from ttime.
void modcur_output(double ttime, double f) {
  modcur_line("OUTPUT : /");
  modcur_line("     TOUTD : " + modcur_e(outp_db::toutd / f) + " /");
  const rvec& tp = outp_db::toutp;
  // The first entry of toutp is the count n and the values follow at 2 to n + 1; a table too short
  // for its count gets no TOUTP card.
  const int n = tp.allocated() && tp.size() >= 1 ? int(tp(1)) : 0;
  if (n < 1 || tp.size() < n + 1) return;
  // A single value is divided by f like the interval TOUTD, whereas two or more are taken as
  // points in time.
  if (n == 1) {
    modcur_line("     TOUTP : " + modcur_e(tp(2) / f) + " /");
    return;
  }
  std::vector<double> later;
  // Times up to ttime are dropped and the rest keep their order: with ttime 2 and f 0.8, a time of
  // 6 becomes 2 + 4 / 0.8 = 7.
  for (int k = 1; k <= n; ++k)
    if (tp(k + 1) > ttime) later.push_back(ttime + (tp(k + 1) - ttime) / f);
  for (std::size_t k = 0; k < later.size(); ++k) {
    // Each line but the last ends in a slash, which is why the times are collected before the
    // first one is written.
    const std::string head = k == 0 ? "     TOUTP : " : std::string(13, ' ');
    modcur_line(head + modcur_e(later[k]) + (k + 1 < later.size() ? " /" : ""));
  }
}

// The pairs of a curve by points: from ttime on the times are stretched by
// 1/f; a load curve (stype 1) keeps its values, any other kind gets the
// pair (ttime, f v) after the interpolated one and f v later on.
std::vector<double> modcur_pairs(const double* p, int npair, int stype, double tlast, double ttime, double f) {
  std::vector<double> out(p, p + 2 * npair);
  // A curve of stype 0, or one whose last time is not after ttime, is returned unchanged.
  if (stype == 0 || !(tlast > ttime) || npair < 1) return out;
  // The pair after which ttime falls: t_k <= ttime <= t_k+1 (k = 0 when
  // ttime lies before the first time: the first value holds there).
  int k = 0;
  double vi = p[1];
  for (int j = 1; j < npair; ++j) {
    const double t0 = p[2 * j - 2], t1 = p[2 * j];
    // The first interval that contains ttime is taken; one of zero length gives v0, which avoids a
    // division by zero.
    if (t0 <= ttime && ttime <= t1) {
      k = j;
      const double v0 = p[2 * j - 1], v1 = p[2 * j + 1];
      vi = t1 > t0 ? v0 + (v1 - v0) * (ttime - t0) / (t1 - t0) : v0;
      break;
    }
  }
  // k is still 0 both before the first time and past the last one; only past the last is there
  // nothing left to stretch.
  if (k == 0 && npair >= 1 && ttime >= p[2 * npair - 2]) return out;
  out.assign(p, p + 2 * k);
  out.push_back(ttime);
  out.push_back(vi);
  const bool load = stype == 1;
  // With pairs (0, 0) and (10, 100), ttime 5 and f 0.8, a velocity curve becomes (0, 0), (5, 50),
  // (5, 40), (11.25, 80): the doubled time makes the drop a step. A load curve has no step and
  // ends at (11.25, 100).
  if (!load) {
    out.push_back(ttime);
    out.push_back(f * vi);
  }
  // told follows the original times and tnew the stretched ones; both start at ttime, so the first
  // interval counts only its part after the stop.
  double tnew = ttime, told = ttime;
  for (int j = k + 1; j <= npair; ++j) {
    const double t = p[2 * j - 2], v = p[2 * j - 1];
    tnew += (t - told) / f;
    told = t;
    out.push_back(tnew);
    out.push_back(load ? v : f * v);
  }
  return out;
}

// The first nlcur entries of curpa hold the start of each curve's data, which runs to the entry
// before the next start, or to numpac for the last curve. A curve whose bounds do not fit this
// layout is skipped.
void modcur_curves(double ttime, double f) {
  using namespace curv_db;
  static const char* const kinds[] = {"VELOC", "STRES", "FORCE"};
  for (int i = 1; i <= nlcur; ++i) {
    const int s = int(curpa(i));
    const int last = i < nlcur ? int(curpa(i + 1)) - 1 : numpac;
    if (s < nlcur + 1 || last > numpac || s + 4 > last) continue;
    const std::string name(trim(curnam(i)));
    const int ltype = int(curpa(s));
    const int stype = int(curpa(s + 1));
    if (ltype == 1) {
      modcur_line("    DEFINITION: " + name + "   LTYPE=1  CONST= " + modcur_e(curpa(s + 4)));
    } else if (ltype == 3) {
      // The pairs begin after the search index.
      const int npair = std::max(0, (last - (s + 5) + 1) / 2);
      const std::vector<double> pairs = modcur_pairs(npair > 0 ? &curpa(s + 5) : nullptr, npair, stype, curpa(s + 3), ttime, f);
      // stype -1, 0 and 1 select entries 0, 1 and 2 of kinds; the range test keeps other values
      // from indexing outside the table.
      const std::string kind = stype >= -1 && stype <= 1 ? kinds[stype + 1] : "";
      modcur_line("   DEFINITION: " + name + "  LTYPE=3  STYPE : " + kind + " NUMPTS =  " +
                  fmt::I(int(pairs.size() / 2), 3));
      for (std::size_t j = 0; j + 1 < pairs.size(); j += 2)
        modcur_line("       TIME = " + modcur_e(pairs[j]) + "  VALUE = " + modcur_e(pairs[j + 1]));
    }
  }
}

}  // namespace

void modcur(double ttime, double endtm, int nstra) {
  std::istringstream none;  // a run has no one to answer
  double q = 0.0;
  if (modcur_ask(none, q)) modcur_write(ttime, endtm, nstra, q);
}

bool modcur_ask(std::istream& in, double& q) {
  fio::screen(" Thickness control will stop the program");
  fio::screen(" Do you want to modify velocities in a new strategy Y/N");
  std::string line;
  char yes = 'N';
  for (;;) {
    if (!modcur_answer(in, line)) {
      fio::screen(" N");
      return false;
    }
    const std::size_t k = line.find_first_not_of(" \t");
    if (k == std::string::npos) continue;
    yes = char(std::toupper(static_cast<unsigned char>(line[k])));
    if (yes == 'Y' || yes == 'N') break;
  }
  if (yes == 'N') return false;
  for (;;) {
    fio::screen(" How much do you want to decrement velocity? (20%)");
    if (!modcur_answer(in, line)) return false;
    std::istringstream value(line);
    double v = 0.0;
    // Only the leading number is read, so "20%" is taken as 20.
    if (value >> v && std::isfinite(v) && v < 100.0) {
      q = v;
      return true;
    }
    fio::screen(" The reduction must be a number below 100");
  }
}

void modcur_write(double ttime, double endtm, int nstra, double q) {
  const double f = 1.0 - q / 100.0;
  // Tested before nst.dat is opened, so a refused q leaves an existing file untouched; the negated
  // comparison also refuses a NaN.
  if (!(f > 0.0)) runend("MODCUR: A REDUCTION OF 100 % OR MORE IS NOT POSSIBLE");
  // With ttime 2, endtm 10 and q 20, f is 0.8 and the new end time is 2 + 8 / 0.8 = 12.
  const double newet = ttime + (endtm - ttime) / f;

  std::string name = "nst.dat";
  c_input::openfi(modcur_unit, name);
  const std::string stars = "$****************************************";
  modcur_ld(stars);
  modcur_ld("$***data file for a new strategy*********");
  modcur_ld("$***decrementing velocities *************");
  modcur_ld(stars);
  for (int k = 1; k <= nstra; ++k) modcur_line("END_STRATEGY");
  modcur_ld(stars);
  modcur_ld("NEW_STRATEGY");
  modcur_ld("TITLE:  New strategy decrementing velocity");
  modcur_ld(stars);
  modcur_line("TIME : /");
  modcur_line("     ENDTM : " + modcur_e(newet));
  if (!outp_db::postype.empty() && outp_db::postype[0] == 'T') modcur_output(ttime, f);
  modcur_ld("END_CONTROL");
  modcur_line("$" + std::string(79, '*'));
  modcur_line("CURVE_DEFINITION");
  modcur_line("   GENERAL:   NLCUR= " + fmt::I(curv_db::nlcur, 3));
  modcur_curves(ttime, f);
  modcur_ld("END_CURVE_DEFINITION");
  modcur_ld("END_STRATEGY");
  modcur_ld("END_DATA");
  fio::close(modcur_unit);
}

}  // namespace vosk
