// Outside stop requests: a user or another program writes KILL or PAUSE
// into "ProgramStatus.txt" in the working folder; verifyprogramstatus reads
// and deletes the file and stops the run when it asks for it. No part of the
// run polls it yet; it is there for a step loop that wants to.
#pragma once

namespace vosk::programstatus {

// Returns when there is no file or it asks for nothing (the file is then
// deleted all the same); a line KILL or PAUSE (any case, first 20
// characters) writes its message to the screen and the run log, deletes the
// file and stops the run.
void verifyprogramstatus();

}  // namespace vosk::programstatus
