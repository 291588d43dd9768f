// Deleting the files that earlier runs left under the names of this run.
#pragma once

#include <string_view>

namespace vosk::c_input {

// Deletes, in the folder of the run's files, the files of one group:
//   0  the post-processor's converted outputs of the stage
//   1  the files of an earlier run of the project (start of a new run)
//   2  the result files of an earlier run of the stage (start of a strategy)
//   3  every file whose name begins with the output base name and rest
// In a data-check run nothing is deleted. The output base name is taken
// literally (a "*", "?" or "[" in it is its own character); "?" and "*" of the fixed parts
// and of rest stand for one character and any run of characters. Any other
// task stops the run.
void del_old_files(int task, std::string_view rest = {});

}  // namespace vosk::c_input
