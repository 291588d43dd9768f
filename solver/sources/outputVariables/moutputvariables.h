// The output-variables switch of the run.
#pragma once

namespace vosk::moutputvariables {

bool isactive_outputvariables();
void deactivate_outputvariables();
void dumpvariables_outputvariables();  // writes out the output-variables file

void reset();

}  // namespace vosk::moutputvariables
