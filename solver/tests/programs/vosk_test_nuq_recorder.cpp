// In the outside mesher's place: writes how it was started to
// "nuq_call.txt" in the folder it runs in (one line per argument, then the
// folder, then the environment), whether standard input is at its end, and
// exits with the status named by NUQ_RECORDER_STATUS (0 without it; "abort"
// ends it by a signal), after writing NUQ_RECORDER_REASON on standard error.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

extern char** environ;

int main(int argc, char** argv) {
  std::ofstream f("nuq_call.txt");
  f << "argc " << argc << "\n";
  for (int i = 0; i < argc; ++i) f << "arg " << argv[i] << "\n";
  f << "cwd " << std::filesystem::current_path().string() << "\n";
  f << "stdin " << (std::cin.get() == EOF ? "empty" : "data") << "\n";
  for (char** e = environ; *e; ++e) f << "env " << *e << "\n";
  f.close();
  if (const char* r = std::getenv("NUQ_RECORDER_REASON")) std::cerr << r << std::flush;
  const char* s = std::getenv("NUQ_RECORDER_STATUS");
  if (s && std::string(s) == "abort") std::abort();
  return s ? std::atoi(s) : 0;
}
