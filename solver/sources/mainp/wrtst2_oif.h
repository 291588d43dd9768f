// The status file (B.st2, unit 98: the stages of the run, "running..." or
// "completed.") and the output-index files (B.@N.oif, unit 97: every
// complete result output of stage N), kept consistent with the restart
// dumps: each dump saves both files beside them (B.@N.st_, B.@N.oi_) and a
// restart puts the saved copies back. B is basename_srpt. In a data-check
// run none of them is written: every operation returns at once.
#pragma once

#include <string>
#include <string_view>

namespace vosk::wrtst2_oif {

inline std::string basename_srpt;  // path prefix of both files: directory and output base name
inline int istep_oif = 0;          // outputs written to the current stage's index file (restart file)

// Sets the path prefix (the first fpatn characters of fpath and the output
// base name), opens the status file at its end and writes its two header lines.
void open_st2(std::string_view fpath, int fpatn);
// task 0: a "running..." line for the stage starting; task 1: that line
// becomes "completed." and istep_oif is cleared. nstag is not used.
void update_st2(int task, std::string_view nstag, std::string_view title_stg);
// Opens the index file of stage nstag. po_key "APPEND" (a run continuing
// after a restart) goes on at its end; otherwise the stage begins: the file
// starts afresh with the header of the column chosen by postype ('T' time,
// 'C' curve, 'D' distance). The file of this stage already open stays as it is.
void open_oif(std::string_view nstag, char postype, std::string_view po_key);
// One index line: the output number nstep and its time, curve value or distance.
void update_oif(std::string_view nstep, double value);
void close_oif();
// At a restart dump of stage nstag: saves the status and index files; the
// saved index of stage nstag_1 is removed.
void dump_st2_oif(std::string_view nstag, std::string_view nstag_1);
// At a restart of stage nstag: puts the saved copies back (when they exist)
// and reopens both files at their end.
void rest_st2_oif(std::string_view nstag);

void reset();

}  // namespace vosk::wrtst2_oif
