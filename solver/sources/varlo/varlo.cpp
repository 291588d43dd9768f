// The launcher's configuration is not read yet, so no info file is opened;
// writers of launcher lines write only while its unit is open.
#include "varlo/varlo.h"

namespace vosk::varlo {

void setvarlostatus(bool flag) { varlorunning = flag; }
bool getvarlostatus() { return varlorunning; }
void readvarloconfigfile() {}
void openvarloinfofile() {}
void closevarloinfofile() {}
int getunitvarloinfofile() { return 2021; }
void reset() { varlorunning = false; }

}  // namespace vosk::varlo
