// KEYWORD: the script unlocks a glossary keyword.
#pragma once

void RegisterGlossaryInstructions();
