#include "input/input_devices.h"

// The devices are sampled from the event pump; until that source exists the
// records stay empty and creation always succeeds.
KeyboardStateRecord KeyboardState;
JoystickStateRecord JoystickState;
MouseStateRecord MouseState;

int CreateInputDevices(platform::Window*, int) { return 1; }
void ReleaseInputDevices() {}
void StartInputTimer() {}
int SampleInput(KeyboardStateRecord*, JoystickStateRecord*) { return 1; }
void DiscardInputSamples() {}
void CreateInputMethodRecord(platform::Window*) {}
void ReleaseInputMethodRecord() {}
