// The program's command line.
#pragma once

#include <string>

constexpr int kStartNameSize = 260;

// Joins the program's arguments (UTF-8) into one command line in code page
// 932, putting an argument that holds a blank or a comma in double quotes.
// An argument "/l" takes the next argument as its name.
std::string JoinCommandLine(int argc, char** argv);

// 0 to go on, -1 to end the program at once. startName holds kStartNameSize
// bytes and is zero-filled by the caller; it becomes "START" when no save
// was named.
int ParseCommandLine(const char* commandLine, char* startName, int* startFromSave);
