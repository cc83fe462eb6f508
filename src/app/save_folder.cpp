/*
 * Builds the save folder path below the user's data folder and tries to create it.
 * CreateSaveFolder starts from a cleared record and leaves the outcome in its usable flag.
 */
#include "app/save_folder.h"

#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"

SaveFolderPath gSaveFolderPath;

std::string SaveFolderName() {
  std::string base = platform::UserDataFolder();
  return base.empty() ? std::string() : base + "/" + kMakerName + "/" + kWindowTitleUtf8;
}

void CreateSaveFolder() {
  gSaveFolderPath = {};
  gSaveFolderPath.saveName = std::string(kWindowTitleUtf8) + "Save-" + kMakerName;
  gSaveFolderPath.folder = SaveFolderName();
  gSaveFolderPath.usable = platform::CreateFolders(gSaveFolderPath.folder);
  if (!gSaveFolderPath.usable) {
    // An empty path has nothing to show, so the message names the variable instead.
    std::string folder = platform::Utf8ToCp932(gSaveFolderPath.folder.empty() ? "$XDG_DATA_HOME" : gSaveFolderPath.folder);
    std::string text = platform::Utf8ToCp932("セーブフォルダ[%s]を作成できません。セーブせずに続行します");
    ShowMessage(MainWindow, platform::kMbIconWarning, kWindowTitle, text.c_str(), folder.c_str());
  }
}
