#include "input/name_db.h"

namespace vosk::name_db {

void reset() {
  input.clear();
  input_path.clear();
  output.clear();
  data_file.clear();
  gen_data_file = true;
  namr.clear();
  rsfnam.clear();
  rsfprj.clear();
  rsfstg.clear();
}

}  // namespace vosk::name_db
