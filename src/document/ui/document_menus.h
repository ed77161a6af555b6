#pragma once

class QAction;
class QMenu;
class TWaveFileObject;

// The main frame's Options, Edit, Volume, Loop and Effects menus belong to the active document: each time
// the frame rebuilds one it empties it and lets the document append its items, every item made
// fresh with caption, status tip, tag (QAction::data), shortcut, help context, check mark and
// enabled state read from the document and the options at that moment. "Enabled by edit" items
// follow CanEdit: none of them can be used while the document plays or records.
void BuildOptionsMenu(QMenu& menu, TWaveFileObject& document);
void BuildEditMenu(QMenu& menu, TWaveFileObject& document);
void BuildVolumeMenu(QMenu& menu, TWaveFileObject& document);
void BuildLoopMenu(QMenu& menu, TWaveFileObject& document);
// The built-in effects by family (each item's data is the module file name it loads), the VST
// plug-ins, the last effect again, applying the loaded effect and the remembered-settings switches.
void BuildEffectsMenu(QMenu& menu, TWaveFileObject& document);

// The help context of an item (0 for none).
int HelpContextOf(const QAction& action);
