// The output-variables switch of the run.
#pragma once

namespace vosk::moutputvariables {

inline bool outputvariables = false;  // switched on by the CONTROL keyword OTPTV

void activate_outputvariables();
bool isactive_outputvariables();
void deactivate_outputvariables();
void dumpvariables_outputvariables();  // writes out the output-variables file

void reset();

}  // namespace vosk::moutputvariables
