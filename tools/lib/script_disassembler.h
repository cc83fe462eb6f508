// The script disassembler: turns a script body back into the source form
// that the assembler reads (see tools/ASSEMBLER.md). Assembling the output
// gives the same bytes back, for any body: bytes that do not decode as an
// instruction are written as ".byte" lines.
#pragma once

#include <string>

#include "tools/lib/script_assembler.h"

std::string DisassembleScript(const AssembledScript& script);

// Writes one stored string as a source string literal (quotes included):
// UTF-8 when the code page 932 text converts both ways unchanged, otherwise
// printable ASCII with every other byte as a \xNN escape.
std::string FormatScriptString(const char* text, size_t length);
