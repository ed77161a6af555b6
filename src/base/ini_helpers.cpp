/*
 * Keeps one settings file open in gIniFile and sends typed reads and writes to it. OpenGlobalIni
 * has to come first for values to be kept: before it, and after CloseGlobalIni, the pointer is
 * null and the helpers test for that. The two IniFile functions bypass the global object.
 */
#include "base/ini_helpers.h"

std::unique_ptr<TIniFile> gIniFile;

void OpenGlobalIni(const std::string& FileName) {
    // Destroys the old object before the new one is constructed; assignment alone would have both
    // alive for a moment. A constructor that throws then leaves gIniFile null.
    CloseGlobalIni();
    gIniFile = std::make_unique<TIniFile>(FileName);
}

void CloseGlobalIni() {
    gIniFile.reset();
}

std::string IniReadString(const std::string& Section, const std::string& Key, const std::string& Default) {
    return gIniFile ? gIniFile->ReadString(Section, Key, Default) : Default;
}

void IniWriteString(const std::string& Section, const std::string& Key, const std::string& Value) {
    if (gIniFile)
        gIniFile->WriteString(Section, Key, Value);
}

bool IniReadBool(const std::string& Section, const std::string& Key, bool Default) {
    return gIniFile ? gIniFile->ReadBool(Section, Key, Default) : Default;
}

void IniWriteBool(const std::string& Section, const std::string& Key, bool Value) {
    if (gIniFile)
        gIniFile->WriteBool(Section, Key, Value);
}

int32_t IniReadInteger(const std::string& Section, const std::string& Key, int32_t Default) {
    return gIniFile ? gIniFile->ReadInteger(Section, Key, Default) : Default;
}

void IniWriteInteger(const std::string& Section, const std::string& Key, int32_t Value) {
    if (gIniFile)
        gIniFile->WriteInteger(Section, Key, Value);
}

int32_t IniFileReadInteger(const std::string& FileName, const std::string& Section, const std::string& Key,
                           int32_t Default) {
    return TIniFile(FileName).ReadInteger(Section, Key, Default);
}

void IniFileWriteInteger(const std::string& FileName, const std::string& Section, const std::string& Key,
                         int32_t Value) {
    // The temporary is destroyed at the end of this statement, so no object outlives the call.
    TIniFile(FileName).WriteInteger(Section, Key, Value);
}
