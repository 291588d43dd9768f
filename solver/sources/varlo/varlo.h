// The launcher hook: whether the run was started by the launcher, and the
// info file to which the run appends its progress for it.
#pragma once

namespace vosk::varlo {

inline bool varlorunning = false;  // the run was started by the launcher (command word QVL)

void setvarlostatus(bool flag);
bool getvarlostatus();
void readvarloconfigfile();
void openvarloinfofile();
void closevarloinfofile();
int getunitvarloinfofile();  // the unit of the info file

void reset();

}  // namespace vosk::varlo
