// The restart section of selective mass scaling: the flag and the counts,
// then, only when the feature is on, the sets, the fibre nodes and the
// fibre masses and alphas.
#include <string>

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/sms_db.h"

namespace vosk::sms_db {

namespace {

constexpr int sms_dump_unit = 50;
constexpr int sms_rest_unit = 51;

fio::record_in next_sms_record() { return rrec(sms_rest_unit, "REST_SMS_DATA"); }

}  // namespace

// Writes one record when the feature is off and four when it is on; rest_sms_data must read the
// same records in the same order.
void dump_sms_data() {
  fio::record r;
  r.l4(selective_mass_scaling).i4(sms_ns).i4(sms_nf).i4(sms_nnf);
  wrec(sms_dump_unit, r);
  if (!selective_mass_scaling) return;
  r.clear();
  for (int s = 1; s <= sms_ns; ++s) r.text(sms_name[std::size_t(s - 1)], 30);
  for (int s = 1; s <= sms_ns; ++s) r.r8(sms_alp(s));
  for (int s = 1; s <= sms_ns; ++s) r.r8(sms_thl(s));
  wrec(sms_dump_unit, r);
  r.clear();
  r.ints(sms_fibre.data(), std::ptrdiff_t(sms_nnf) * sms_nf);
  wrec(sms_dump_unit, r);
  r.clear();
  // Mass and alpha alternate fibre by fibre, so the reader can fill its (2, nf) array in one run.
  for (int i = 1; i <= sms_nf; ++i) r.r8(sms_mf(1, i)).r8(sms_mf(2, i));
  wrec(sms_dump_unit, r);
}

// Everything is read into locals and checked first; the shared state is filled only at the end,
// with the flag set last.
void rest_sms_data(int ndime) {
  fio::record_in head = next_sms_record();
  const bool on = head.l4();
  const int ns = head.i4(), nf = head.i4(), nnf = head.i4();
  // Clearing before the flag is tested means a restart with the feature off keeps no earlier sets
  // or fibres.
  reset();
  if (!on) return;  // the sets and fibres are only kept while the feature is on
  if (ns < 0 || ns > 100 || nf < 0 || nnf < 0 || (nf > 0 && nnf < 1))
    runen3("REST_SMS_DATA: IMPOSSIBLE COUNTS OF SETS OR FIBRES READ AT RESTART");

  fio::record_in sets = next_sms_record();
  // Each set takes a 30-character name and two 8-byte reals, 46 bytes, so 3 sets need 138.
  if (!sets.counts_fit(ns, 30 + 16)) runen3("REST_SMS_DATA: SHORT SET RECORD AT RESTART");
  std::vector<std::string> names;
  for (int s = 1; s <= ns; ++s) names.push_back(sets.text(30));
  rvec alp(ns), thl(ns);
  sets.reals(alp.data(), ns);
  sets.reals(thl.data(), ns);

  fio::record_in nodes = next_sms_record();
  // Widened before multiplying, since two int counts such as 100000 and 100000 would overflow int.
  if (!nodes.counts_fit(static_cast<long long>(nnf) * nf, 4)) runen3("REST_SMS_DATA: SHORT FIBRE RECORD AT RESTART");
  imat fibre(nnf, nf);
  nodes.ints(fibre.data(), std::ptrdiff_t(nnf) * nf);
  // Zero passes because it pads fibres shorter than nnf; ctrl_db::npoin must already hold the
  // restarted mesh's node count.
  for (const int n : fibre)
    if (n < 0 || n > ctrl_db::npoin) runen3("REST_SMS_DATA: FIBRE NODE OUT OF RANGE AT RESTART");

  fio::record_in masses = next_sms_record();
  if (!masses.counts_fit(2LL * nf, 8)) runen3("REST_SMS_DATA: SHORT FIBRE-MASS RECORD AT RESTART");
  rmat mf(2, nf);
  masses.reals(mf.data(), 2 * std::ptrdiff_t(nf));

  sms_ns = ns;
  sms_name = std::move(names);
  sms_alp = std::move(alp);
  sms_thl = std::move(thl);
  sms_nf = nf;
  sms_nnf = nnf;
  sms_fibre = std::move(fibre);
  sms_mf = std::move(mf);
  // The work vector is not in the dump, so only its shape is restored.
  sms_faux.allocate(ndime, nf);
  selective_mass_scaling = true;
}

}  // namespace vosk::sms_db
