#include "script/interpreter.h"

int32_t StepScript(int32_t, int32_t) { return 0; }

int32_t InputLock = 0;
