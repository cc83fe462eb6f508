// SELECT-MAP, SELECT-RESULT and SELECT-FREE: the script's side of the
// selection maps.
#pragma once

void RegisterSelectMapInstructions();
