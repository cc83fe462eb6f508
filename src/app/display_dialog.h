// The start-up display dialog "起動設定".
#pragma once

// 0 to go on, -1 when the player cancelled.
int RunDisplayDialog();
