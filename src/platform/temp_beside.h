#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_identity.h"

// How the name of the file that a new version replaces is taken.
enum class TTargetName {
    // A user's file: where the name is a symbolic link, the file the link leads to is replaced, and
    // the link stays.
    FollowLinks,
    // A file of the program's own beside a user's (a peak cache): whatever has the name is
    // replaced, a link included, never followed.
    ReplaceName,
};

// A fresh, private file beside a target, named for the program and the target, with the mode a new
// file gets, that the writer puts in the target's place once it is complete. The writer holds a
// shared lock on it from the moment it exists until it has replaced the target or is removed (its
// own streams on the file may share it). Such files that nobody holds are what a killed save,
// export or replace left: they are tidied first (TidyBeside); a file another writer to the same
// target still holds is left alone, so two writers to one name never remove each other's file.
//
// A target that exists stays the same file: the new version is renamed over it only where it has
// no other name (hard link) and the new version could be given its owner, group, mode and extended
// attributes; otherwise the new bytes are written within the target, the room they add taken
// first, so that every name, the owner and the attributes stay. While they are written, the new
// version waits beside the target under a name of its own, so that a kill in the middle leaves it
// there for the next TidyBeside to complete the copy.
class TTempBeside {
public:
    explicit TTempBeside(const std::string& target, TTargetName name = TTargetName::FollowLinks);
    // Removes the file unless it replaced the target or waits to complete a copy, and lets the lock
    // go.
    ~TTempBeside();
    TTempBeside(const TTempBeside&) = delete;
    TTempBeside& operator=(const TTempBeside&) = delete;

    // False when no file was made: the target is read-only, or its folder could not take one.
    bool Made() const { return !name_.empty(); }
    // Why the file was not made, or ReplaceTarget failed, as an errno value: EROFS for a target
    // that the user protected against writing (IsReadOnlyFile).
    int Error() const { return error_; }
    const std::string& Name() const { return name_; }
    // The file that is replaced: the target, or the file its links lead to.
    const std::string& Target() const { return target_; }
    // The disk space that putting a new version of newSize bytes in the target's place takes on
    // top of the new version itself: what a copy within the target adds to it.
    int64_t RoomToReplace(int64_t newSize) const;
    // Gives the file the mode of a file that is moved, not replaced: that of source.
    void TakeModeOf(const std::string& source);
    // Puts the file in the target's place, as the class tells; a user's file is synced first, and
    // its folder's entry after. False when that failed (Error() tells why): the target is then as
    // it was, but where a copy within it failed part-way (PartlyWritten); its new version then
    // waits beside it for the next TidyBeside.
    bool ReplaceTarget();
    bool PartlyWritten() const { return partlyWritten_; }

private:
    bool Failed(int error);
    bool CopyIntoTarget();

    std::string target_;
    bool userFile_;
    std::string name_;
    // Of a target that exists: its size, what it is beyond its bytes, and whether a rename would
    // lose any of that, so that the new bytes go within it.
    int64_t targetSize_ = -1;
    std::optional<TFileIdentity> identity_;
    bool within_ = false;
    bool partlyWritten_ = false;
    int lock_ = -1;
    int error_ = 0;
};

// Tidies what a killed program left beside target: completes a copy within it that was
// interrupted, and removes the new versions of it that were never finished. Files that another
// writer still holds are left alone.
void TidyBeside(const std::string& target, TTargetName name = TTargetName::FollowLinks);
