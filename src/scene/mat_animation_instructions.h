// MAT-LOAD, MAT-UNLOAD, MAT-START and MAT-STOP.
#pragma once

void RegisterMatAnimationInstructions();
