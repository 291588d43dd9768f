// Writing one restart dump: the header records, then every database's
// section in the fixed order that restar reads them back in, then the
// checksums of the header and of each section (record "CHECKS", their
// count, one CRC-32 of the records of each as an integer). Nothing in the
// file names or sizes a section; each is found by its place.
#include "mainp/dumpin.h"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "autoClosing/mautoclosing.h"
#include "autoRefinement/mautorefinement.h"
#include "input/del_old_files.h"
#include "input/fio.h"
#include "input/openfi.h"
#include "input/record_checksum.h"
#include "input/restart_files.h"
#include "input/runend.h"
#include "loads/loa_db.h"
#include "mainp/cms_db.h"
#include "mainp/contac.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/damp_db.h"
#include "mainp/dump_kc.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/export_db.h"
#include "mainp/gvar_db.h"
#include "mainp/ifx_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/nrem_db.h"
#include "mainp/nsets_db.h"
#include "mainp/nsld_db.h"
#include "mainp/outp_db.h"
#include "mainp/sms_db.h"
#include "mainp/static_db.h"
#include "mainp/timing.h"
#include "mainp/wrtst2_oif.h"
#include "matdb/flc_db.h"
#include "matdb/mat_dba.h"
#include "matdb/tfc_db.h"
#include "remesh/meshmo_db.h"
#include "therm/heat_db.h"
#include "therm/ift_db.h"
#include "therm/thermal.h"

namespace vosk {

namespace {

constexpr int uout = 50;

// The dump suffix of a counter: a dot and the counter modulo 1000 in three
// digits.
std::string suffix(int ircon) {
  const int k = ((ircon % 1000) + 1000) % 1000;
  return "." + std::to_string(k / 100) + std::to_string(k / 10 % 10) + std::to_string(k % 10);
}

bool any_contact() {
  for (int k = 1; k <= 5; ++k)
    if (ctrl_db::cactive(k)) return true;
  return false;
}

}  // namespace

void dumpin(int& ircon, bool endst, bool actmsh, bool endmsh) {
  using namespace ctrl_db;
  const int older = ircon;
  ++ircon;
  std::string rest = suffix(ircon);
  const double cpuac = timuse();

  // Record 0 and, for a dump inside a strategy, the result copies.
  int flag = endst ? 0 : 1;
  int oflag = 0;
  c_input::openfi(uout, &rest, nullptr, &flag, &oflag);

  // Each section's records go into a checksum of their own; the list of
  // checksums is the last record of the file.
  std::vector<std::uint32_t> sums;
  fio::checksum_begin(uout);
  auto end_of_section = [&sums] { sums.push_back(fio::checksum_take(uout)); };

  fio::record r;
  wrec(uout, r.i4(ircon).r8(cpuac));  // 1
  r.clear();
  wrec(uout, r.i4(wrtst2_oif::istep_oif));  // 2
  r.clear();
  wrec(uout, r.l4(actmsh).l4(endmsh));  // 3
  end_of_section();

  dump_ctrl();  // 4
  wrtst2_oif::dump_st2_oif(inttoch(nstra, 0), inttoch(nstra - 1, 0));
  end_of_section();
  esets_db::dump_esets();  // 5
  end_of_section();
  nsets_db::dump_nsdb();  // 6
  end_of_section();
  kinc_db::dump_kinc(nsld_db::nnsld);  // 7
  end_of_section();
  npo_db::dump_npo();  // 8
  end_of_section();
  nrem_db::dump_nrem();  // 9
  end_of_section();
  outp_db::dump_outp();  // 10
  end_of_section();
  curv_db::dump_curv();  // 11
  end_of_section();
  flc_db::dump_flc();  // 12
  end_of_section();
  tfc_db::dump_tfc();  // 13
  end_of_section();
  mat_dba::dump_mate();  // 14
  end_of_section();
  elemnt("DUMPIN");  // 15
  r.clear();
  wrec(uout, r.text("ENDSET", 6));  // 16
  end_of_section();

  dump_kc(kinc_db::naris, kinc_db::nvelr, kinc_db::nrigb, ndofn);  // 17
  end_of_section();
  ifx_db::dump_ifx();  // 18
  end_of_section();
  cms_db::dump_cm(ndofn);  // 19
  end_of_section();
  sms_db::dump_sms_data();  // 20
  end_of_section();
  loa_db::dump_lo(ndime, ndofn, nload);  // 21
  end_of_section();
  damp_db::dump_damp(neq);  // 22
  end_of_section();
  meshmo_db::dump_meshmo();  // 23
  end_of_section();
  mautorefinement::autorefinement.restartwrite(uout);  // 24
  end_of_section();
  mautoclosing::autoclosing.restartwrite(uout);  // 25
  end_of_section();
  if (any_contact()) contac("DUMPIN", 0);  // 26
  end_of_section();
  if (itemp) {  // 27: temperature conditions, heat sets and surfaces, the heat step
    ift_db::dump_ift();
    heat_db::dump_heat();
    thermal::dump_texplit();
  }
  end_of_section();
  export_db::dump_exp_data();  // 28
  end_of_section();
  r.clear();
  wrec(uout, r.l4(gvar_db::static_));  // 29
  c_input::dump_history_headers(uout, !endst);
  c_input::dump_result_copies(uout, !endst);
  end_of_section();
  if (gvar_db::static_) static_db::dump_static(neq, ndime, npoin);  // 30
  end_of_section();

  r.clear();
  r.text("CHECKS", 6).i4(int(sums.size()));
  for (const std::uint32_t c : sums) r.i4(std::bit_cast<std::int32_t>(c));
  wrec(uout, r);  // 31

  if (fio::close(uout) != 0) runen2("");

  // A dump whose result copies failed is kept, but the pointers and the
  // older dump stay as they were: the older dump remains the restart point.
  // A data-check run's dump is a scratch file: nothing may name it.
  if (oflag == -1 || gvar_db::actchk) return;
  c_input::manage_last_file_names(1);
  if (older >= 1) c_input::del_old_files(3, suffix(older));
}

}  // namespace vosk
