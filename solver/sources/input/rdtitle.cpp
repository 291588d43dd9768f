// The optional TITLE card of a problem or of a strategy.
#include <string>
#include <string_view>

#include "input/c_input.h"
#include "input/c_input_files.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/timing.h"

namespace vosk::c_input {

namespace {

constexpr std::size_t title_len = 99;
constexpr std::size_t listed_len = 60;  // characters of the title shown in the listing

std::string_view ltrim(std::string_view s) {
  std::size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string_view() : s.substr(b);
}

// Default titles of the strategy types that have one.
std::string_view default_label(std::string_view ptype) {
  ptype = trim(ptype);
  if (ptype == "IMPLSP") return "IMPLICIT SPRINGBACK (STRATEGY ";
  if (ptype == "IMPLEI") return "IMPLICIT EIGENPROBLEM (STRATEGY ";
  if (ptype == "CUTTIN") return "CUTTING (STRATEGY ";
  if (ptype == "CUTMUL") return "MULTIPLE CUTTING (STRATEGY ";
  if (ptype == "TRAROT") return "POSITIONING (STRATEGY ";
  return {};
}

}  // namespace

// Reads the next card. A TITLE card gives the title text (the card holds it
// from column 1) and the names derived from it: the whole title, the part
// before the last colon and the part after it. Any other card belongs to the
// next reader.
void rdtitle(std::string_view ptype, int istra, std::string& text) {
  listen("RTITLE");
  name_db::optname = "UNKNOWN";
  name_db::stgname = "UNKNOWN";
  name_db::stgtype = "UNKNOWN";

  if (trim(lispa0::words(1)) == "TITLE") {
    take(1);
    const std::string title = pad(trim(lispa0::card), title_len);
    const int u = lispa0::lures;
    wline(u, "");
    wline(u, "");
    wline(u, std::string(10, ' ') + title.substr(0, listed_len));
    wline(u, "");
    wline(u, "");
    text = std::string(trim(title));
    name_db::stgname = std::string(trim(ltrim(title)));
    // The last colon decides.
    std::size_t i = title.rfind(':');
    if (i != std::string::npos) {
      name_db::optname = std::string(trim(ltrim(std::string_view(title).substr(0, i))));
      name_db::stgtype = std::string(trim(ltrim(std::string_view(title).substr(i + 1))));
    }
    return;
  }

  backs = true;
  std::string_view label = default_label(ptype);
  if (!label.empty()) text = std::string(label) + inttoch(istra, 2) + ")";
}

}  // namespace vosk::c_input
