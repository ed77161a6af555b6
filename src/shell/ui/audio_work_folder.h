#pragma once

// The "Change Audio Work Folder" command: lets the user pick a folder, starting at gAudioWorkDir,
// and records it in the per-user key store. A chosen folder that does not exist yet is created
// after the user confirms it.
void ChooseAudioWorkFolder();
