#pragma once

#include "platform/ini_file.h"

#include <QString>
#include <memory>
#include <string>
#include <vector>

class QObject;

// Applies a language file to a form: one ini section per form, each key a property path from the
// form to a text (see SetPropertyPath), each value the text, in which the two characters "\n"
// stand for a line break. Only texts are ever set: captions, titles, hints, texts, lines, items,
// tabs and column captions; object names and every other property stay as they are.
class TFspLocalizer {
public:
    // The second build reads its own language file and takes its texts as they are. The first
    // build reads UTF-8 texts through the Windows-1252 code page (a character it lacks shows as
    // "?"), and takes a text that is no UTF-8 as Windows-1252.
    bool SecondBuild = false;

    // gSystemDir + "lng_german_Sonwick_D.lng" ("_L" in the second build).
    std::string LanguageFileName() const;
    // Drops any open file, then opens FileName; a relative name is taken from the program folder
    // (gDataDir), never from the current folder. A missing file changes nothing later.
    void LoadLanguageFile(const std::string& FileName);
    // The value of Key in Section; empty when missing or no file is loaded.
    std::string ReadValue(const std::string& Section, const std::string& Key) const;
    // Applies every key of Section (the form's class name when empty) in file order; a key that
    // cannot be applied is skipped. Nothing while no file is loaded.
    void LocalizeForm(QObject* Form, const std::string& Section);

private:
    QString DisplayText(const std::string& stored) const;

    std::unique_ptr<TIniFile> fFile;
};

extern std::unique_ptr<TFspLocalizer> gFspLocalizer;

// Sets the text that Path names, starting from Form: components are found by object name among
// the form's descendants (any letter case), the last element names the text ("Caption",
// "Hint", "Text", "Title", "Lines[n]", "Items[n]", "Tabs[n]"); "Lines.Text" and "Items.Text"
// set a whole list, "Columns[n].Caption" a column heading. True when a text was set.
bool SetPropertyPath(QObject* Form, const std::string& Path, const QString& Value);
bool SetPropertyPathItem(QObject* Object, std::vector<std::string> Parts, const QString& Value);
