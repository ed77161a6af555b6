// Every change of a user's file that writes a new version of it (the edits of a file edited in
// place that change its length, with their Undo and Redo, Save, and Save As over it in both edit
// modes) leaves it the file it was: the file a symbolic link leads to, the one file all its names
// lead to, its owner, group, mode, extended attributes and access control list. A file the user
// protected against writing, and one whose folder takes no new file, are refused with one message
// that says so, the file as it was. As root and, in a child, as a user other than root.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "audiofile/wave_format.h"
#include "base/file_messages.h"
#include "document/edit_commands.h"
#include "float_document.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kSongFrames = 20000;
constexpr uid_t kOtherUser = 4000;
constexpr gid_t kOtherGroup = 4000;
constexpr gid_t kSharedGroup = 4001;
constexpr uid_t kOwner = 4321;
constexpr gid_t kOwnerGroup = 4322;

// An access control list with an entry for a named user (the one making it, whom any user
// namespace the test runs in knows) of read and write: its mask widens the mode's group bits to
// read and write.
std::string AccessList() {
    std::string bytes;
    const auto put16 = [&](uint16_t v) { bytes.append(reinterpret_cast<const char*>(&v), 2); };
    const auto put32 = [&](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    put32(2);
    for (const auto& [tag, perm, id] :
         {std::tuple{1, 6, ~0u}, std::tuple{2, 6, uint32_t(::geteuid())}, std::tuple{4, 4, ~0u},
          std::tuple{0x10, 6, ~0u}, std::tuple{0x20, 4, ~0u}}) {
        put16(uint16_t(tag));
        put16(uint16_t(perm));
        put32(id);
    }
    return bytes;
}

std::optional<std::string> Attribute(const std::string& name, const char* key) {
    std::string value(4096, '\0');
    const ssize_t n = ::getxattr(name.c_str(), key, value.data(), value.size());
    if (n < 0) {
        return std::nullopt;
    }
    value.resize(size_t(n));
    return value;
}

struct stat StatOf(const std::string& name) {
    struct stat st {};
    ::stat(name.c_str(), &st);
    return st;
}

// One kind of user's file: how it is made in folder, under the name the user opens it by, and what
// must still hold of it after every step. Refused kinds take no change at all, with one message
// that holds Refusal.
struct Kind {
    const char* name;
    std::function<std::string(const std::string& folder, const std::vector<uint8_t>& wav)> make;
    std::function<std::string(const std::string& opened)> fault;
    const char* refusal = nullptr;
    // Made by root for a user other than root, who may not make it.
    bool rootMakes = false;
};

// The steps, each on a fresh file of the kind.
struct Step {
    const char* name;
    bool direct;
    std::function<void(TWaveFileObject& d)> run;
    // Undone and done again after it ran.
    bool undoable;
};

class UserFileIdentityTest : public FloatDocumentTest {
protected:
    static void Request(TWaveFileObject& d, void (TWaveFileObject::*request)()) {
        (d.*request)();
        ProcessPostedMessages();
    }

    static void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<Kind> Kinds(bool root) {
        std::vector<Kind> kinds;
        kinds.push_back({"a symbolic link",
                         [](const std::string& folder, const std::vector<uint8_t>& wav) {
                             fs::create_directories(folder + "/real");
                             fs::create_directories(folder + "/links");
                             Write(folder + "/real/song.wav", wav);
                             fs::create_symlink("../real/song.wav", folder + "/links/song.wav");
                             return folder + "/links/song.wav";
                         },
                         [](const std::string& opened) -> std::string {
                             if (!fs::is_symlink(opened)) {
                                 return "the link became a file of its own";
                             }
                             std::error_code ec;
                             if (fs::read_symlink(opened, ec) != "../real/song.wav") {
                                 return "the link leads elsewhere";
                             }
                             return {};
                         }});
        kinds.push_back({"a second hard link",
                         [](const std::string& folder, const std::vector<uint8_t>& wav) {
                             Write(folder + "/song.wav", wav);
                             fs::create_hard_link(folder + "/song.wav", folder + "/other.wav");
                             return folder + "/song.wav";
                         },
                         [](const std::string& opened) -> std::string {
                             const std::string other = fs::path(opened).parent_path() / "other.wav";
                             const struct stat a = StatOf(opened), b = StatOf(other);
                             if (a.st_ino != b.st_ino || a.st_nlink != 2) {
                                 return "the second name no longer leads to the file";
                             }
                             return {};
                         }});
        // The attributes as the kernel keeps them, read back once they are set.
        auto attributes = std::make_shared<std::pair<std::string, std::string>>();
        kinds.push_back(
            {"extended attributes and an access control list",
             [attributes](const std::string& folder, const std::vector<uint8_t>& wav) {
                 const std::string name = folder + "/song.wav";
                 Write(name, wav);
                 const std::string acl = AccessList();
                 EXPECT_EQ(0, ::setxattr(name.c_str(), "user.kept", "yes", 3, 0));
                 EXPECT_EQ(0, ::setxattr(name.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0));
                 *attributes = {Attribute(name, "user.kept").value_or(""),
                                Attribute(name, "system.posix_acl_access").value_or("")};
                 return name;
             },
             [attributes](const std::string& opened) -> std::string {
                 if (Attribute(opened, "user.kept") != attributes->first) {
                     return "the extended attribute is gone";
                 }
                 if (Attribute(opened, "system.posix_acl_access") != attributes->second) {
                     return "the access control list is gone";
                 }
                 if ((StatOf(opened).st_mode & 07777) != 0664) {
                     return "the mode is not the access control list's";
                 }
                 return {};
             }});
        // Root may give a new version away; another user edits, in a group it may write, a file of
        // root's.
        const uid_t owner = root ? kOwner : 0;
        const gid_t group = root ? kOwnerGroup : kSharedGroup;
        kinds.push_back({"another owner",
                         [owner, group](const std::string& folder, const std::vector<uint8_t>& wav) {
                             const std::string name = folder + "/song.wav";
                             Write(name, wav);
                             EXPECT_EQ(0, ::chown(name.c_str(), owner, group));
                             EXPECT_EQ(0, ::chmod(name.c_str(), 0664));
                             return name;
                         },
                         [owner, group](const std::string& opened) -> std::string {
                             const struct stat st = StatOf(opened);
                             if (st.st_uid != owner || st.st_gid != group || (st.st_mode & 07777) != 0664) {
                                 std::ostringstream was;
                                 was << "owned by " << st.st_uid << ":" << st.st_gid << " with mode "
                                     << std::oct << (st.st_mode & 07777);
                                 return was.str();
                             }
                             return {};
                         },
                         nullptr, true});
        kinds.push_back({"a read-only file",
                         [](const std::string& folder, const std::vector<uint8_t>& wav) {
                             const std::string name = folder + "/song.wav";
                             Write(name, wav);
                             EXPECT_EQ(0, ::chmod(name.c_str(), 0444));
                             return name;
                         },
                         [](const std::string&) { return std::string(); }, "read-only"});
        if (!root) {
            kinds.push_back(
                {"a folder that cannot be written",
                 [](const std::string& folder, const std::vector<uint8_t>& wav) {
                     fs::create_directories(folder + "/locked");
                     const std::string name = folder + "/locked/song.wav";
                     Write(name, wav);
                     if (::geteuid() == 0) {
                         EXPECT_EQ(0, ::chown((folder + "/locked").c_str(), kOtherUser, kOtherGroup));
                         EXPECT_EQ(0, ::chown(name.c_str(), kOtherUser, kOtherGroup));
                     }
                     EXPECT_EQ(0, ::chmod((folder + "/locked").c_str(), 0555));
                     return name;
                 },
                 [](const std::string&) { return std::string(); }, "folder cannot be written", true});
        }
        return kinds;
    }

    std::vector<Step> Steps() {
        const auto request = [](void (TWaveFileObject::*r)()) {
            return [r](TWaveFileObject& d) { Request(d, r); };
        };
        const auto edit = [](void (TEditCommands::*command)()) {
            return [command](TWaveFileObject& d) { RunCommand([&] { (TEditCommands(d).*command)(); }); };
        };
        const auto paste = [this](int mode, bool pastTheEnd) {
            return [this, mode, pastTheEnd](TWaveFileObject& d) {
                ASSERT_TRUE(d.CopyToClipboard(0, 4000));
                pasteChoice.Mode = mode;
                d.SetPlayPosition(static_cast<double>(pastTheEnd ? d.LengthInFrames() - 1000 : 5000));
                Request(d, &TWaveFileObject::PasteRequest);
            };
        };
        return {
            {"delete", true, request(&TWaveFileObject::DeleteRequest), true},
            {"cut", true, request(&TWaveFileObject::CutRequest), true},
            {"crop", true, edit(&TEditCommands::CropCommand), true},
            {"insert silence", true, edit(&TEditCommands::InsertSilenceBeforeCommand), true},
            {"repeat", true,
             [this, edit](TWaveFileObject& d) {
                 answers = {"2"};
                 edit (&TEditCommands::RepeatCommand)(d);
             },
             true},
            {"insert paste", true, paste(pmInsert, false), true},
            {"replace paste past the end", true, paste(pmReplace, true), true},
            {"speed", true,
             [this, edit](TWaveFileObject& d) {
                 answers = {"2"};
                 edit (&TEditCommands::SpeedCommand)(d);
             },
             true},
            {"conversion to 24 bits", true,
             [](TWaveFileObject& d) {
                 WAVEFORMATEX format{};
                 MakeWaveFormatTag(WAVE_FORMAT_PCM, 2, 44100, 24, format);
                 d.ConvertFormat(format);
             },
             false},
            {"save of a work copy", false,
             [](TWaveFileObject& d) {
                 Request(d, &TWaveFileObject::DeleteRequest);
                 d.Save();
             },
             false},
            {"save in direct editing", true,
             [](TWaveFileObject& d) {
                 Request(d, &TWaveFileObject::DeleteRequest);
                 d.Save();
             },
             false},
        };
    }

    // The user's file holds what the document holds, and is still the file it was.
    std::string Fault(const Kind& kind, const std::string& opened, TWaveFileObject& d, bool direct) {
        const std::string identity = kind.fault(opened);
        if (!identity.empty()) {
            return identity;
        }
        const std::vector<uint8_t> file = ReadBytes(opened);
        const std::vector<uint8_t> work = WorkBytes(d);
        const int64_t start = direct ? d.Info->DataStart : kRiffHeaderSize;
        if (int64_t(file.size()) < start + int64_t(work.size()) ||
            !std::equal(work.begin(), work.end(), file.begin() + start)) {
            return "the file does not hold the document's audio";
        }
        return {};
    }

    // A fresh file of a kind for one step, or for a Save As over it (step -1 from a work copy, -2
    // from direct editing).
    struct Case {
        size_t kind;
        int step;
        std::string opened;
    };

    // Makes a fresh file of each kind for every step in folder; for another user than this one (root
    // makes them for it), the files are that user's but where the kind says who owns them.
    std::vector<Case> Prepare(const std::vector<Kind>& kinds, bool forAnotherUser,
                              const std::string& folder) {
        const std::vector<uint8_t> wav =
            ReadBytes(WriteWav("source.wav", Format(2, 44100, 16), Pcm16(kSongFrames, 2)));
        std::vector<Case> cases;
        const int steps = int(Steps().size());
        fs::create_directories(folder);
        if (forAnotherUser) {
            ::chown(folder.c_str(), kOtherUser, kOtherGroup);
        }
        for (size_t k = 0; k < kinds.size(); ++k) {
            for (int step = -2; step < steps; ++step) {
                const std::string where = folder + "/" + std::to_string(cases.size());
                fs::create_directories(where);
                const std::string opened = kinds[k].make(where, wav);
                if (forAnotherUser) {
                    ::chown(where.c_str(), kOtherUser, kOtherGroup);
                    for (const auto& entry : fs::recursive_directory_iterator(where)) {
                        if (!kinds[k].rootMakes) {
                            ::lchown(entry.path().c_str(), kOtherUser, kOtherGroup);
                        }
                    }
                }
                cases.push_back({k, step, opened});
            }
        }
        return cases;
    }

    // What went wrong, by kind and step.
    std::string RunTable(const std::vector<Kind>& kinds, const std::vector<Case>& cases) {
        std::ostringstream faults;
        const std::vector<Step> steps = Steps();
        for (const Case& c : cases) {
            if (c.step < 0) {
                RunSaveAsOver(kinds[c.kind], c.step == -2, c.opened, faults);
            } else {
                RunStep(kinds[c.kind], steps[size_t(c.step)], c.opened, faults);
            }
        }
        return faults.str();
    }

    void RunStep(const Kind& kind, const Step& step, const std::string& opened, std::ostringstream& faults) {
        const std::string what = std::string(kind.name) + ", " + step.name + ": ";
        gWaveOptions->PCMDirect = step.direct;
        errors.clear();
        const std::vector<uint8_t> before = ReadBytes(opened);
        auto d = std::make_unique<TWaveFileObject>();
        if (!d->OpenFile(opened)) {
            faults << what << "not opened " << (errors.empty() ? "" : errors[0]) << "\n";
            return;
        }
        const bool direct = d->Info->DirectEdit;
        d->SetLoop(1000, 15000);
        step.run(*d);
        if (kind.refusal != nullptr) {
            if (direct || std::string(step.name).starts_with("save")) {
                if (errors.size() != 1 || errors[0].find(kind.refusal) == std::string::npos ||
                    errors[0].find(".sonwick-") != std::string::npos) {
                    faults << what << errors.size() << " messages" << (errors.empty() ? "" : ": " + errors[0])
                           << "\n";
                }
            }
            if (ReadBytes(opened) != before) {
                faults << what << "refused, yet the file changed\n";
            }
            return;
        }
        if (!errors.empty()) {
            faults << what << "told " << errors[0] << "\n";
            return;
        }
        const char* stages[] = {"the step", "its Undo", "its Redo"};
        for (int stage = 0; stage < (step.undoable ? 3 : 1); ++stage) {
            if (stage == 1) {
                Request(*d, &TWaveFileObject::UndoRequest);
            } else if (stage == 2) {
                Request(*d, &TWaveFileObject::RedoRequest);
            }
            if (const std::string fault = Fault(kind, opened, *d, direct); !fault.empty()) {
                faults << what << stages[stage] << ": " << fault << "\n";
            }
            if (!errors.empty()) {
                faults << what << stages[stage] << " told " << errors[0] << "\n";
                errors.clear();
            }
        }
        if (direct && ReadBytes(opened) == before) {
            faults << what << "the file did not change\n";
        }
    }

    // Another document, edited with a work copy or in place, saved under the name of the file.
    void RunSaveAsOver(const Kind& kind, bool direct, const std::string& opened, std::ostringstream& faults) {
        const std::string what = std::string(kind.name) + ", save as over it from " +
                                 (direct ? "direct editing" : "a work copy") + ": ";
        gWaveOptions->PCMDirect = direct;
        errors.clear();
        const std::vector<uint8_t> before = ReadBytes(opened);
        const std::string source = fs::path(opened).parent_path().parent_path() /
                                   ("other-" + std::to_string(direct) + "-" +
                                    fs::path(opened).parent_path().filename().string() + ".wav");
        Write(source, ReadBytes(WriteWav("saved.wav", Format(2, 44100, 16), Pcm16(kSongFrames / 2, 2))));
        auto d = std::make_unique<TWaveFileObject>();
        ASSERT_TRUE(d->OpenFile(source));
        saveAsChoice = opened;
        const bool saved = d->SaveAs();
        if (kind.refusal != nullptr) {
            if (saved || errors.size() != 1 || errors[0].find(kind.refusal) == std::string::npos) {
                faults << what << errors.size() << " messages" << (errors.empty() ? "" : ": " + errors[0])
                       << "\n";
            }
            if (ReadBytes(opened) != before) {
                faults << what << "refused, yet the file changed\n";
            }
            return;
        }
        if (!saved || !errors.empty()) {
            faults << what << "not saved" << (errors.empty() ? "" : ": " + errors[0]) << "\n";
            return;
        }
        if (const std::string fault = Fault(kind, opened, *d, d->Info->DirectEdit); !fault.empty()) {
            faults << what << fault << "\n";
        }
        if (direct && fs::exists(source)) {
            faults << what << "the moved file stayed\n";
        }
    }
};

TEST_F(UserFileIdentityTest, EveryNewVersionOfAUsersFileKeepsTheFileItsNameLeadsTo) {
    const bool root = ::geteuid() == 0;
    {
        // A user other than root cannot make a file of another owner.
        std::vector<Kind> kinds = Kinds(root);
        std::erase_if(
            kinds, [root](const Kind& kind) { return !root && kind.rootMakes && kind.refusal == nullptr; });
        EXPECT_EQ("", RunTable(kinds, Prepare(kinds, false, dir + "as-me")));
    }
    if (!root) {
        return;
    }
    // As a user other than root, in a child that gives the rights up: the test's folders are given
    // to it, and its files are made for it first.
    for (const fs::path& folder : {sw::test::ScratchDir(), sw::test::TestHome()}) {
        for (fs::path up = folder.parent_path(); up != up.root_path(); up = up.parent_path()) {
            struct stat st {};
            if (::stat(up.c_str(), &st) == 0) {
                ::chmod(up.c_str(), (st.st_mode & 07777) | 0111);
            }
        }
        ::chown(folder.c_str(), kOtherUser, kOtherGroup);
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            ::lchown(entry.path().c_str(), kOtherUser, kOtherGroup);
        }
    }
    const std::vector<Kind> kinds = Kinds(false);
    const std::vector<Case> cases = Prepare(kinds, true, dir + "as-another");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const gid_t groups[] = {kOtherGroup, kSharedGroup};
        if (::setgroups(2, groups) != 0 || ::setgid(kOtherGroup) != 0 || ::setuid(kOtherUser) != 0) {
            ::_exit(2);
        }
        const std::string faults = RunTable(kinds, cases);
        std::fprintf(stderr, "%s", faults.c_str());
        ::_exit(faults.empty() && !HasFailure() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "as a user other than root (status " << status << ")";
}

} // namespace
