// Running the outside mesher: "nuq.exe" from the folder that TALVERON names
// (else the program's own folder) is started as a process with its argument
// vector, without a command interpreter, in the folder of the batch file,
// and waited for.
#pragma once

#include <string>
#include <string_view>

namespace vosk {

// The mesher's folder: the value of TALVERON (at most 128 characters; a
// length below 1 counts as not set), else name_db::exe_path. It is joined
// to "nuq.exe" without a separator, so it ends with one.
std::string nuq_folder();

// Runs the mesher on the batch file of the output base name (".bnx") in the
// folder of the batch file, standard input from /dev/null, and waits for it
// at most meshmo_db::r_mesher_minutes (shown on the screen): a mesher still
// running then is ended with its process group, its files are removed and
// the run stops.
// The mesh file of the base name (".nms") is deleted before the run, so an
// old mesh is never read, and the mesher's project folder (".nuq") after
// it. A mesher that cannot be started, or ends with a status other than 0
// or by a signal, stops the run naming the remesh (remesh_head of refset
// and remesh), the mesher, its status and the reason it wrote on its
// standard error (its lines joined by "; "); a mesher that succeeds and
// wrote something there has it shown on the screen and in the run log.
void run_nuq(std::string_view refset, int remesh);

}  // namespace vosk
