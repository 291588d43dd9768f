#include "mainp/beginp.h"

#include <omp.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "auxil/loop_threads.h"
#include "input/c_input.h"
#include "input/del_old_files.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/mversion.h"
#include "mainp/screen.h"
#include "mainp/wrtrpt.h"
#include "tester/tester_db.h"
#include "varlo/varlo.h"

namespace vosk {

namespace {

constexpr int run_log = 55;
constexpr int max_words = 13;
constexpr std::size_t word_len = 128;
constexpr std::size_t line_len = 1000;
constexpr long long mega = 262144;      // memory units of one megabyte
constexpr long long memo_cap = 26009600;
constexpr int memo_default = 130000000;

// Classes of the command words.
enum : int {
  c_ignored = -1,
  c_none = 0,
  c_kind = 1,
  c_inp = 2,
  c_out = 3,
  c_frq = 4,
  c_rsf = 5,
  c_mem = 6,
  c_frs = 7,
  c_lst = 8,
  c_chk = 9,
  c_cpu = 10,
  c_qvl = 11,
  c_test = 12,
  c_com = 13,
  c_lax = 14,
  c_file = 100,
};

std::string upper(std::string s) {
  c_input::upcase(s);
  return s;
}

std::string cut(std::string_view s, std::size_t n) { return std::string(trim(s.substr(0, std::min(s.size(), n)))); }

// The class of a word: the kind of run, QVL, TEST and COM= first, then the
// first key that begins the word (LST and CHK as whole words); a word that
// matches no key is a data file when it holds a "." and no "=", is ignored
// when it holds "=" past its fourth character, and is an error otherwise.
int classify(const std::string& w) {
  const std::string u = upper(w);
  const std::string k4 = u.substr(0, 4);
  if (u == "NEW" || u == "RES" || u == "NST") return c_kind;
  if (u == "QVL") return c_qvl;
  if (k4 == "TEST") return c_test;
  if (k4 == "COM=") return c_com;
  static constexpr std::array<std::pair<std::string_view, int>, 7> keyed = {
      {{"INP=", c_inp}, {"OUT=", c_out}, {"FRQ=", c_frq}, {"RSF=", c_rsf}, {"MEM=", c_mem}, {"FRS=", c_frs},
       {"CPU=", c_cpu}}};
  for (const auto& [key, cls] : keyed)
    if (k4 == key) return cls;
  if (u == "LST") return c_lst;
  if (u == "CHK") return c_chk;
  if (u == "LAX") return c_lax;
  const bool has_eq = w.find('=') != std::string::npos;
  if (has_eq && w.size() > 4) return c_ignored;
  if (w.find('.') != std::string::npos) return c_file;
  return c_none;
}

// Splits a file word into its folder (up to its last slash or backslash)
// and its name; a leading "@" asks to read the data file itself instead of
// a generated copy.
void data_word(std::string w, std::string& folder, std::string& name) {
  if (w.starts_with('@')) {
    w.erase(0, 1);
    name_db::gen_data_file = false;
  }
  const std::size_t sep = w.find_last_of("/\\");
  if (sep != std::string::npos) {
    if (sep > 0) folder = w.substr(0, sep);
    w.erase(0, sep + 1);
  }
  if (w.starts_with('@')) {
    w.erase(0, 1);
    name_db::gen_data_file = false;
  }
  name = w;
}

std::string without_extension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The restart dump named by the project's pointer file, blank when there is
// none.
std::string last_dump(const std::string& project) {
  std::string rest = project;
  int oflag = 0;
  c_input::openfi(63, &rest, nullptr, nullptr, &oflag);
  if (oflag != 0) return {};
  if (fio::is_open(63)) {
    std::string line;
    rest = fio::read_line(63, line) == 0 ? std::string(trim(line)) : std::string();
    fio::close(63);
  }
  return std::string(trim(rest));
}

// Reads the command words of "coman.dat": one word a line, blank lines
// skipped, at most 13. False when the file cannot be opened.
bool coman_words(std::vector<std::string>& words) {
  const int u = fio::free_unit();
  if (fio::open(u, "coman.dat", {fio::form::formatted, fio::status::old, fio::position::asis, fio::action::read}) != 0)
    return false;
  std::string line;
  while (int(words.size()) < max_words && fio::read_line(u, line) == 0) {
    std::string_view l = std::string_view(line).substr(0, std::min(line.size(), line_len));
    const std::size_t b = l.find_first_not_of(' ');
    if (b == std::string_view::npos) continue;
    words.push_back(cut(l.substr(b), word_len));
  }
  fio::close(u);
  return true;
}

// The integer value of a keyed word, as number() reads it: blanks, an
// optional sign and digits. False when the value is not such an integer.
bool keyed_int(const std::string& value, int& n) {
  std::size_t i = value.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  bool neg = false;
  if (value[i] == '-' || value[i] == '+') neg = value[i++] == '-';
  long long v = 0;
  std::size_t digits = 0;
  for (; i < value.size() && value[i] != ' '; ++i, ++digits) {
    if (value[i] < '0' || value[i] > '9') return false;
    v = v * 10 + (value[i] - '0');
    if (v > 2147483648LL) return false;
  }
  if (digits == 0 || value.find_first_not_of(' ', i) != std::string::npos) return false;
  if (neg) v = -v;
  if (v > 2147483647LL) return false;
  n = int(v);
  return true;
}

void both(std::string_view line) {
  fio::screen(line);
  if (fio::write_line(run_log, line) != 0) runen2("ERROR WHILE WRITING \"REP\" FILE.");
}

}  // namespace

void usage_text() {
  static constexpr std::string_view lines[] = {
      " ",
      " The PROGRAM should be executed with the following statement:",
      " exe_name [param] [INP=]file1 [OUT=gname] [FRQ=num1] [RSF=file2]",
      "           [MEM=num2] [FRS=num3] [CPU=num4] [CHK] [QVL]",
      " * param : Is either \"NEW\" or \"RES\" or \"NST\" or \"LST\". (default=NEW)",
      " * file1 : Is the DATA input filename (no default).",
      "           It should be composed of <GenericName>.<ext>",
      " * file2 : Is the restart filename (necessary only IF \"RES\" or \"NST\"",
      "           is used). It should be composed of <GenericName>.<ext>",
      "           If <ext> is unknown the extension \"rsf\" can be used.",
      " * gname : Is the filename for output. (default=generic_name)",
      " * num1  : INTEGER number for restart dump frequency in minutes.",
      "           (default=30)(Negative value for number of time steps frequency)",
      " * num2  : INTEGER: MEMory size reserved for reading in Mbytes (default=4)",
      " * num3  : INTEGER: number of steps between screen updates (default=1250)",
      " * num4  : INTEGER: number to set CPU processor cores in use (default=0)",
      " * CHK   : Check for bugs in the input data file. Do not start simulation.",
      " * QVL   : This word is used with Varlo.",
      " * TEST  : This word is used to activate tester output.",
      " Parameters may be in any order and",
      " key words can be written either in lower or uppercase letters.",
      " The following shorthand version may also be used:",
      " exec_name  file1",
      "  where all the above defaults apply.",
  };
  for (std::string_view l : lines) fio::screen(l);
}

bool beginp(std::span<const std::string> args, std::string& actio, int& nrest, double& cpui, int& kstep,
            int& status) {
  // 1. Defaults.
  actio = "NEW";
  nrest = 0;
  kstep = 1250;
  long long memo = memo_default;
  status = 0;
  std::string data, output, restart;
  bool lst = false;
  // A run accounts for every word of its cards (LAX makes that a warning).
  c_input::check_words = true;
  c_input::lax = false;
  if (!args.empty()) {
    const std::size_t sep = args[0].find_last_of("/\\");
    name_db::exe_path = sep == std::string::npos ? std::string() : args[0].substr(0, sep + 1);
  }
  auto fail = [&status]() {
    status = 1;
    return false;
  };

  // 2. The words.
  std::vector<std::string> words;
  const std::size_t nargs = args.empty() ? 0 : args.size() - 1;
  if (nargs == 0) {
    if (!coman_words(words)) {
      usage_text();
      return fail();
    }
  } else if (nargs > std::size_t(max_words)) {
    fio::screen(" ERROR: at most 13 command words can be given");
    usage_text();
    return fail();
  } else {
    for (std::size_t i = 1; i < args.size(); ++i) words.push_back(cut(args[i], word_len));
  }

  // 3. The version, asked for with a leading minus sign.
  for (const std::string& w : words) {
    if (!w.starts_with('-')) continue;
    const std::string u = upper(w.substr(1));
    if (u != "VERSION" && u != "VERSIONF") continue;
    mversion::program_version_wrt(0, "FULLVERSION");
    if (u == "VERSIONF") {
      int oflag = 0;
      c_input::openfi(2032, nullptr, nullptr, nullptr, &oflag);
      if (oflag == 0) {
        mversion::program_version_wrt(2032, "FULLVERSION");
        fio::close(2032);
      }
    }
    return false;
  }

  if (words.size() == 1) {
    // 4. The short form: the one word is the data file.
    std::string w = words[0];
    if (upper(w.substr(0, 4)) == "INP=") w.erase(0, 4);
    std::string folder;
    data_word(w, folder, data);
    if (upper(data).find(".DAT") == std::string::npos) {
      usage_text();
      return fail();
    }
    name_db::input_path = folder;
    output = without_extension(data);
  } else {
    // 5. Classify every word; 6. apply them in their order.
    for (std::string w : words) {
      const int cls = classify(w);
      if (cls == c_none) {
        usage_text();
        return fail();
      }
      const std::string value = w.size() > 4 ? w.substr(4) : std::string();
      // A keyed number that is not an integer is refused naming its word,
      // before anything is opened.
      int iv = 0;
      if ((cls == c_frq || cls == c_mem || cls == c_frs || cls == c_cpu) && !keyed_int(value, iv)) {
        fio::screen(" ERROR: " + w + " : the value must be an integer");
        return fail();
      }
      switch (cls) {
        case c_kind: {
          const std::string u = upper(w);
          if (u == "NEW") {
            actio = "NEW";
          } else if (u == "RES") {
            if (lst) {
              fio::screen("ERROR: \"RES\" and \"LST\" can't be defined simultaneously.");
              return fail();
            }
            actio = "RESTAR";
          } else {
            actio = "NSTRA0";
          }
          break;
        }
        case c_inp: {
          std::string folder;
          data_word(value, folder, data);
          if (!folder.empty()) name_db::input_path = folder;
          break;
        }
        case c_out:
          output = value;
          break;
        case c_frq: {
          const int n = iv;
          // Minutes to seconds, kept within the 32-bit interval.
          nrest = n == 30 ? 0 : n > 0 ? int(std::min<long long>(60LL * n, 2147483647LL)) : n;
          break;
        }
        case c_rsf: {
          const std::size_t bs = value.rfind('\\');
          restart = bs == std::string::npos ? value : value.substr(bs + 1);
          break;
        }
        case c_mem: {
          // Computed wide: a value just below 2**18 megabytes overflows a
          // 32-bit count before the cap brings it down.
          const long long n = std::max(iv, 10);
          memo = n < mega ? n * mega : n;
          break;
        }
        case c_frs:
          kstep = iv;
          // The step loop divides its step counter by the interval.
          if (kstep <= 0) {
            fio::screen(" ERROR: FRS= must give a positive number of steps between screen updates");
            return fail();
          }
          break;
        case c_lst:
          lst = true;
          if (actio == "RESTAR") {
            fio::screen("ERROR: \"RES\" and \"LST\" can't be defined simultaneously.");
            return fail();
          }
          break;
        case c_chk:
          gvar_db::actchk = true;
          break;
        case c_lax:
          c_input::lax = true;
          break;
        case c_cpu: {
          if (iv > 0) gvar_db::ncpu = iv;
          break;
        }
        case c_qvl:
          varlo::setvarlostatus(true);
          break;
        case c_test:
          tester_db::settesterstatus(true);
          break;
        case c_com:
          name_db::comver = cut(value, 25);
          break;
        case c_file: {
          std::string folder;
          data_word(w, folder, data);
          if (!folder.empty()) name_db::input_path = folder;
          break;
        }
        default:  // ignored
          break;
      }
    }

    // 7. Complete and check.
    if (output.empty()) output = without_extension(data);
    if (lst) {
      restart = last_dump(output);
      actio = restart.empty() ? "NEW" : "RESTAR";
    }
    bool missing = false;
    if (data.empty()) {
      fio::screen(" ERROR: no input file name has been given");
      missing = true;
    }
    if ((actio == "RESTAR" || actio == "NSTRA0") && restart.empty()) {
      fio::screen(" ERROR: no restart file name has been given");
      missing = true;
    }
    if (missing) {
      usage_text();
      return fail();
    }
  }

  // 8. The stage names are built with ".@": a base name holding it would
  // be taken for a stage name.
  if (output.find(".@") != std::string::npos) {
    fio::screen("  OUTput base filename must not include substring  .@  please modify");
    return fail();
  }
  name_db::input = data;
  name_db::output = output;
  name_db::namr = restart;

  // 9. Files: the leftovers of an earlier run of the project go, then the
  // run log, the banner and the data file.
  const bool fresh = actio == "NEW";
  if (fresh && !gvar_db::actchk) c_input::del_old_files(1);
  c_input::openfi(run_log);
  screin(fresh ? "BEGINP" : "RESTAR", cpui);
  // The working copy of the data file carries the project's name as well,
  // so that two projects run in one folder never share it.
  name_db::data_file = name_db::generated_data_file();
  c_input::openfi(5);

  // 10. The first record of the report.
  wrtrpt(fresh ? "BEGINP" : "RESTAR", wrtrpt_args{.narg = int(words.size()), .params = words});

  // 11. Threads: the CPU= count, else the runtime's maximum, never more than
  // the processors.
  const int nprocs = std::max(omp_get_num_procs(), 1);
  int n = gvar_db::ncpu;
  if (n <= 0) n = omp_get_max_threads();
  if (n <= 0) n = nprocs;
  n = std::min(n, nprocs);
  omp_set_num_threads(n);
  gvar_db::ncpu = n;
  machine_threads_start();
  if (n > 1) {
    both("INFO: This process will use a maximum of " + fmt::I(n, 2) + " CPU cores.");
    both("");
  }

  // 12. A data-check run says so.
  if (gvar_db::actchk) {
    both("*** CHECKING INPUT DATA FILE FOR FATAL ERRORS. PLEASE WAIT ...");
    both("");
  }

  // 13. The memory parameter, capped.
  ctrl_db::memo = int(std::min(memo, memo_cap));
  return true;
}

}  // namespace vosk
