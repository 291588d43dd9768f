#include "input/runend.h"

int main(int, char**) { return 0; }
