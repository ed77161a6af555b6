#pragma once

#include "platform/ini_file.h"

#include <cstdint>
#include <memory>
#include <string>

// The global settings ini that stays open for the whole run, and the typed helpers through which
// every subsystem reads and writes it. Reads give the default while no file is open and writes
// are dropped; every write is on disk when the helper returns. Window thread only.
extern std::unique_ptr<TIniFile> gIniFile;

void OpenGlobalIni(const std::string& FileName);
void CloseGlobalIni();

std::string IniReadString(const std::string& Section, const std::string& Key, const std::string& Default);
void IniWriteString(const std::string& Section, const std::string& Key, const std::string& Value);
bool IniReadBool(const std::string& Section, const std::string& Key, bool Default);
void IniWriteBool(const std::string& Section, const std::string& Key, bool Value);
int32_t IniReadInteger(const std::string& Section, const std::string& Key, int32_t Default);
void IniWriteInteger(const std::string& Section, const std::string& Key, int32_t Value);

// One integer of any other ini file, opened for this call only.
int32_t IniFileReadInteger(const std::string& FileName, const std::string& Section, const std::string& Key,
                           int32_t Default);
void IniFileWriteInteger(const std::string& FileName, const std::string& Section, const std::string& Key,
                         int32_t Value);
