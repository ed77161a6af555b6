#pragma once

#include <string>

// A fresh, private file beside a target, named for the program and the target, with the mode a new
// file gets, that the writer renames over the target once it is complete. The writer holds a
// shared lock on it from the moment it exists until it is renamed or removed (its own streams on
// the file may share it). Such files that nobody holds are what a killed save, export or replace
// left, and they are removed first; a file another writer to the same target still holds is left
// alone, so two writers to one name never remove each other's file.
class TTempBeside {
public:
    explicit TTempBeside(const std::string& target);
    // Removes the file unless it replaced the target, and lets the lock go.
    ~TTempBeside();
    TTempBeside(const TTempBeside&) = delete;
    TTempBeside& operator=(const TTempBeside&) = delete;

    // False when no file could be made.
    bool Made() const { return !name_.empty(); }
    const std::string& Name() const { return name_; }
    // Renames the file over the target, which hands it its mode, and its owner and group where the
    // process may (RenameOver). False when that failed; the file then goes with this object.
    bool ReplaceTarget();
    // Renames the file over the target as it stands: it keeps its own mode, as a moved file does.
    bool MoveOverTarget();

private:
    bool Renamed(bool done);

    std::string target_;
    std::string name_;
    int lock_ = -1;
};
