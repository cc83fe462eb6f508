/*
 * Builds the handler table in two layers: a default that steps over an instruction, then the
 * handlers of each subsystem on top. The groups are plain function pointers in a compile-time
 * array, called one after another without arguments or results. An opcode that no group claims
 * keeps the default, so a script containing it still moves on to the next instruction.
 */
#include "script/instruction_groups.h"

#include "movie/movie_instructions.h"
#include "render/transition_instructions.h"
#include "save/save_instructions.h"
#include "scene/ambient_effect_instructions.h"
#include "scene/effect_instructions.h"
#include "scene/mat_animation_instructions.h"
#include "scene/overlay_instructions.h"
#include "scene/scene_instructions.h"
#include "screens/backlog_screen_instructions.h"
#include "screens/glossary_instructions.h"
#include "screens/selection_map_instructions.h"
#include "screens/settings_screen.h"
#include "screens/system_menu_instructions.h"
#include "sound/sound_instructions.h"
#include "script/control_instructions.h"
#include "script/instruction_pass_over.h"
#include "script/text_instructions.h"
#include "sound/voice_instructions.h"

namespace {

using InstructionGroup = void (*)();

// One line per subsystem, in the order of building.
constexpr InstructionGroup kInstructionGroups[] = {
    RegisterControlInstructions,
    RegisterTextInstructions,
    RegisterTransitionInstructions,
    RegisterSceneInstructions,
    RegisterVoiceInstructions,
    RegisterSoundInstructions,
    RegisterSelectMapInstructions,
    RegisterGlossaryInstructions,
    RegisterSaveInstructions,
    RegisterEffectInstructions,
    RegisterBacklogInstructions,
    RegisterSettingsInstructions,
    RegisterOverlayInstructions,
    RegisterMovieInstructions,
    RegisterAmbientEffectInstructions,
    RegisterMatAnimationInstructions,
    RegisterSystemMenuInstructions,
};

}  // namespace

void RegisterInstructionGroups() {
  // Has to run before the groups: it writes every opcode of the instruction table and would
  // replace their handlers if it came later.
  RegisterPassOverInstructions();
  for (InstructionGroup group : kInstructionGroups) group();
}
