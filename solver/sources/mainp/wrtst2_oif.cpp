#include "mainp/wrtst2_oif.h"

// The status and output-index files are not written yet; the operations
// keep their interface so that the file opening and the stops can call them.
namespace vosk::wrtst2_oif {

void open_st2(std::string_view, int) {}
void update_st2(int, std::string_view, std::string_view) {}
void open_oif(std::string_view, char, std::string_view) {}
void update_oif(std::string_view, double) {}
void close_oif() {}
void dump_st2_oif(std::string_view, std::string_view) {}
void rest_st2_oif(std::string_view) {}
void reset() {
  basename_srpt.clear();
  istep_oif = 0;
}

}  // namespace vosk::wrtst2_oif
