// The folder the saves go to, and the save name that slot and autosave
// files carry as their extension.
#pragma once

#include <string>

struct SaveFolderPath {
  std::string folder;    // UTF-8 path: $XDG_DATA_HOME/Tandrell/<window title>
  std::string saveName;  // "%sSave-%s": window title and maker, UTF-8
  bool usable = false;   // the folder exists; without it nothing is saved
};

extern SaveFolderPath gSaveFolderPath;

// $XDG_DATA_HOME/Tandrell/<window title>; empty when there is no data folder.
std::string SaveFolderName();

// Fills gSaveFolderPath and creates the folders. A folder that cannot be
// created is reported once; the run then goes on without saving.
void CreateSaveFolder();
