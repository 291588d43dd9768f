#include "testkit/testkit.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "autoRefinement/mautorefinement.h"
#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "mainp/cms_db.h"
#include "mainp/brontal.h"
#include "mainp/byebye.h"
#include "mainp/ctrl_db.h"
#include "mainp/det2.h"
#include "mainp/esets_db.h"
#include "mainp/export_db.h"
#include "mainp/gvar_db.h"
#include "mainp/line_db.h"
#include "mainp/npo_db.h"
#include "mainp/nrem_db.h"
#include "mainp/nsets_db.h"
#include "mainp/outp_db.h"
#include "mainp/screen.h"
#include "mainp/surf_db.h"
#include "mainp/timing.h"
#include "mainp/wrtrpt.h"
#include "mainp/wrtst2_oif.h"
#include "matdb/flc_db.h"
#include "matdb/mat_dba.h"
#include "matdb/tfc_db.h"
#include "remesh/meshmo_db.h"
#include "tester/tester_db.h"
#include "varlo/varlo.h"

namespace vosk::testkit {

tmpdir::tmpdir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vosk_test_XXXXXX").string();
  std::vector<char> b(tmpl.begin(), tmpl.end());
  b.push_back('\0');
  char* p = ::mkdtemp(b.data());
  path_ = p ? std::filesystem::path(p) : std::filesystem::temp_directory_path();
}

tmpdir::~tmpdir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string& path) {
  std::vector<std::string> v;
  std::ifstream f(path);
  std::string line;
  while (std::getline(f, line)) v.push_back(line);
  return v;
}

void spit(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

void reset_all() {
  fio::close_all();
  lispa0::reset();
  c_input::reset();
  name_db::reset();
  ctrl_db::reset();
  gvar_db::reset();
  outp_db::reset();
  npo_db::reset();
  esets_db::reset();
  nsets_db::reset();
  nrem_db::reset();
  cms_db::reset();
  c_input::reset_files();
  meshmo_db::reset();
  mautorefinement::reset();
  reset_wrtrpt();
  wrtst2_oif::reset();
  surf_db::reset();
  line_db::reset();
  det2_reset();
  // material database
  mat_dba::reset();
  flc_db::reset();
  tfc_db::reset();
  // main program and start-up
  brontal::reset();
  export_db::reset();
  varlo::reset();
  tester_db::reset();
  reset_screen();
  reset_timerst();
  set_clock(nullptr);
  set_date(nullptr);
}

}  // namespace vosk::testkit
