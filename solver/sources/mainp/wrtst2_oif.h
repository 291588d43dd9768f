// The status file (.st2: the stages of the run, "running..." or
// "completed.") and the output-index files (.@N.oif: every complete result
// output of a stage), kept consistent with the restart dumps.
#pragma once

#include <string>
#include <string_view>

namespace vosk::wrtst2_oif {

inline std::string basename_srpt;  // path prefix of both files
inline int istep_oif = 0;          // outputs written to the current stage's index file

void open_st2(std::string_view fpath, int fpatn);
void update_st2(int task, std::string_view nstag, std::string_view title_stg);
void open_oif(std::string_view nstag, char postype, std::string_view po_key);
void update_oif(std::string_view nstep, double value);
void close_oif();
void dump_st2_oif(std::string_view nstag, std::string_view nstag_1);
void rest_st2_oif(std::string_view nstag);

void reset();

}  // namespace vosk::wrtst2_oif
