// A document that edits its file in place is killed at every step of a delete and of an insert
// that could change a file: each time the file must hold its old contents or its new ones, never
// a mix, and the next edit removes what the killed one left beside it. Killed at every step of a
// paste that grows the file past its end, the file keeps every chunk whole and a RIFF size that is
// its own, with at most the audio half pasted.
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "audiofile/wave_format.h"
#include "support/document_fixture.h"
#include "support/riff_chunks.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace {

// The system calls that can change a file or a folder: a kill can only leave a different file
// behind when it comes before one of them.
const std::set<long>& ChangingCalls() {
    static const std::set<long> calls = {
        SYS_write,    SYS_pwrite64,        SYS_writev,    SYS_pwritev,   SYS_ftruncate,
        SYS_truncate, SYS_renameat,        SYS_renameat2, SYS_unlinkat,  SYS_fallocate,
        SYS_sendfile, SYS_copy_file_range, SYS_fsync,     SYS_fdatasync, SYS_sync_file_range,
        SYS_fchmod,   SYS_fchmodat,        SYS_fchown,    SYS_fchownat,  SYS_openat,
        SYS_mkdirat,
#ifdef SYS_rename
        SYS_rename,   SYS_unlink,          SYS_open,      SYS_creat,     SYS_chmod,
        SYS_chown,    SYS_mkdir,
#endif
    };
    return calls;
}

// A changing system call of the edit, and the file or folder its first argument (a descriptor)
// stands for where it has one.
struct Call {
    long number;
    std::string path;
};

// Runs the in-place edit tool on file under ptrace. It stops itself right before the edit; from
// there on the child is killed on entering its killAt-th changing system call (never when killAt
// is 0), and each changing call goes to calls when given. Answers how many changing calls it
// entered; exited tells whether it ended by itself with status 0.
int RunEdit(const std::string& operation, const std::string& file, int64_t from, int64_t to, int killAt,
            bool& exited, std::vector<Call>* calls = nullptr) {
    exited = false;
    const std::string tool = SW_INPLACEEDIT;
    const std::string work = sw::test::ScratchDir().string();
    const pid_t child = ::fork();
    if (child == 0) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::setenv("TMPDIR", work.c_str(), 1);
        // LeakSanitizer cannot stop the threads of a process that is traced already.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        const std::string a = std::to_string(from), b = std::to_string(to);
        ::execl(tool.c_str(), tool.c_str(), operation.c_str(), file.c_str(), a.c_str(), b.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    bool editing = false;
    int seen = 0;
    int deliver = 0;
    for (;;) {
        ::ptrace(editing ? PTRACE_SYSCALL : PTRACE_CONT, child, nullptr, deliver);
        deliver = 0;
        if (::waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status)) {
            break;
        }
        const int signal = WSTOPSIG(status);
        if (signal == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info info{};
            ::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info);
            const bool changing =
                info.op == PTRACE_SYSCALL_INFO_ENTRY && ChangingCalls().count(long(info.entry.nr));
            if (changing && calls != nullptr) {
                std::error_code ec;
                const fs::path fd =
                    "/proc/" + std::to_string(child) + "/fd/" + std::to_string(info.entry.args[0]);
                calls->push_back({long(info.entry.nr), fs::read_symlink(fd, ec).string()});
            }
            if (changing && ++seen == killAt) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                return seen;
            }
        } else if (signal == SIGSTOP && !editing) {
            editing = true;
        } else {
            deliver = signal;
        }
    }
    exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return seen;
}

std::vector<std::string> Leftovers(const std::string& folder, const std::string& name) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        if (file != name && file.find(name) != std::string::npos && !file.ends_with(".wgxf")) {
            found.push_back(file);
        }
    }
    return found;
}

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A sampler chunk with one loop and a LIST chunk, as other programs leave them after the data.
std::vector<uint8_t> SamplerChunk(uint32_t start, uint32_t end) {
    std::vector<uint8_t> chunk(8 + 36 + 24);
    std::memcpy(chunk.data(), "smpl", 4);
    PutLE32(chunk.data() + 4, 36 + 24);
    PutLE32(chunk.data() + 8 + 12, 60);
    PutLE32(chunk.data() + 8 + 28, 1);
    PutLE32(chunk.data() + 8 + 36 + 8, start);
    PutLE32(chunk.data() + 8 + 36 + 12, end);
    return chunk;
}

std::vector<uint8_t> ListChunk() {
    const std::string list("LIST\x12\0\0\0INFOINAM\x06\0\0\0title\0", 26);
    return {list.begin(), list.end()};
}

// A WAV file with chunks after its data, its RIFF size its own.
std::vector<uint8_t> WithChunksAfterTheData(std::vector<uint8_t> file,
                                            const std::vector<std::vector<uint8_t>>& chunks) {
    for (const std::vector<uint8_t>& chunk : chunks) {
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    PutLE32(file.data() + 4, static_cast<uint32_t>(file.size() - 8));
    return file;
}

using InPlaceKillTest = DocumentTest;

TEST_F(InPlaceKillTest, AKillAtAnyStepOfAnInPlaceEditLeavesTheOldFileOrTheNewOne) {
    // Chunks before and after the data, which the edit must carry over.
    std::vector<uint8_t> bytes = ReadBytes(WriteWav("plain.wav", Format(2, 44100, 16), Pcm16(200000, 2)));
    const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 8,   0,   0,   0,
                                       'I', 'N', 'F', 'O', 'a', 'b', 'c', 'd'};
    bytes.insert(bytes.end(), list.begin(), list.end());
    const uint32_t riff = static_cast<uint32_t>(bytes.size() - 8);
    std::memcpy(&bytes[4], &riff, 4);
    struct Case {
        const char* operation;
        int64_t from, to;
    };
    for (const Case c : {Case{"delete", 50000, 120000}, Case{"insert", 70000, 150000}}) {
        const std::string name = dir + "song.wav";
        const auto write = [&] { WriteFile(name, bytes); };
        write();
        bool exited = false;
        const int steps = RunEdit(c.operation, name, c.from, c.to, 0, exited);
        ASSERT_TRUE(exited) << c.operation;
        const auto edited = ReadBytes(name);
        const int64_t frames = c.to - c.from;
        ASSERT_EQ(static_cast<int64_t>(bytes.size()) + (c.operation[0] == 'd' ? -4 : 4) * frames,
                  static_cast<int64_t>(edited.size()))
            << c.operation;
        ASSERT_GT(steps, 3) << c.operation;
        int old = 0, replaced = 0;
        for (int killAt = 1; killAt <= steps; ++killAt) {
            write();
            RunEdit(c.operation, name, c.from, c.to, killAt, exited);
            const auto found = ReadBytes(name);
            old += found == bytes;
            replaced += found == edited;
            ASSERT_TRUE(found == bytes || found == edited)
                << c.operation << " killed at step " << killAt << " of " << steps << ": " << found.size()
                << " bytes";
        }
        EXPECT_GT(old, 0) << c.operation;
        EXPECT_GT(replaced, 0) << c.operation;
        write();
        RunEdit(c.operation, name, c.from, c.to, 0, exited);
        ASSERT_TRUE(exited);
        EXPECT_EQ(std::vector<std::string>{}, Leftovers(dir, "song.wav")) << c.operation;
    }
}

// Each sample is the original one, the pasted one or, past the old end, the silence the paste
// grew into.
std::string SampleFault(const std::vector<uint8_t>& found, const RiffChunk& data,
                        const std::vector<uint8_t>& old, const RiffChunk& oldData,
                        const std::vector<uint8_t>& edited, const RiffChunk& editedData) {
    const auto sample = [](const std::vector<uint8_t>& file, const RiffChunk& chunk, size_t i) {
        return i + 1 < chunk.Size ? file[chunk.At + 8 + i] | file[chunk.At + 9 + i] << 8 : -1;
    };
    for (size_t i = 0; i + 1 < data.Size; i += 2) {
        const int value = sample(found, data, i);
        const bool silence = i >= oldData.Size && value == 0;
        if (value != sample(old, oldData, i) && value != sample(edited, editedData, i) && !silence) {
            return "sample " + std::to_string(i / 2) + " is " + std::to_string(value);
        }
    }
    return {};
}

TEST_F(InPlaceKillTest, AKillAtAnyStepOfAPasteThatGrowsAFileLeavesEveryChunkWhole) {
    const std::vector<uint8_t> bytes =
        WithChunksAfterTheData(ReadBytes(WriteWav("plain.wav", Format(2, 44100, 16), Pcm16(200000, 2))),
                               {SamplerChunk(1000, 2000), ListChunk()});
    std::string fault;
    const std::vector<RiffChunk> layout = RiffChunks(bytes, fault);
    ASSERT_EQ("", fault);
    const RiffChunk oldData = *FindRiffChunk(layout, "data");
    struct Case {
        const char* what;
        int64_t from, to;
    };
    // Past the end by more than the chunks after the data, and all of it past the end.
    for (const Case c : {Case{"reaching past the end", 195000, 215000}, Case{"at the end", 200000, 300000}}) {
        SCOPED_TRACE(c.what);
        const std::string name = dir + "song.wav";
        const auto write = [&] { WriteFile(name, bytes); };
        write();
        bool exited = false;
        const int steps = RunEdit("replace", name, c.from, c.to, 0, exited);
        ASSERT_TRUE(exited);
        const auto edited = ReadBytes(name);
        const std::vector<RiffChunk> editedLayout = RiffChunks(edited, fault);
        ASSERT_EQ("", fault);
        const RiffChunk editedData = *FindRiffChunk(editedLayout, "data");
        ASSERT_EQ(4u * (c.to - 200000), editedData.Size - oldData.Size);
        ASSERT_GT(steps, 3);
        int old = 0, grown = 0, pasted = 0, broken = 0;
        for (int killAt = 1; killAt <= steps; ++killAt) {
            write();
            RunEdit("replace", name, c.from, c.to, killAt, exited);
            const auto found = ReadBytes(name);
            const std::vector<RiffChunk> foundLayout = RiffChunks(found, fault);
            const RiffChunk* data = FindRiffChunk(foundLayout, "data");
            if (fault.empty() && data == nullptr) {
                fault = "no data chunk";
            } else if (fault.empty() && data->Size != oldData.Size && data->Size != editedData.Size) {
                fault = std::to_string(data->Size) + " bytes of data";
            } else if (fault.empty() &&
                       !(std::equal(found.begin() + 12,
                                    found.begin() + static_cast<std::ptrdiff_t>(data->At + 4),
                                    bytes.begin() + 12) &&
                         std::equal(found.begin() + static_cast<std::ptrdiff_t>(data->End()), found.end(),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(oldData.End()),
                                    bytes.end()))) {
                fault = "the chunks round the data are not the original's";
            } else if (fault.empty()) {
                fault = SampleFault(found, *data, bytes, oldData, edited, editedData);
            }
            EXPECT_EQ("", fault) << "killed at step " << killAt << " of " << steps;
            if (!fault.empty()) {
                ++broken;
                continue;
            }
            old += found == bytes;
            pasted += found == edited;
            grown += data->Size == editedData.Size && found != edited;
        }
        EXPECT_GT(old, 0);
        EXPECT_GT(grown, 0);
        EXPECT_GT(pasted, 0);
        std::printf("%s: %d kills, the old file after %d, the file grown and not wholly pasted after %d, the "
                    "pasted file after %d, a broken file after %d\n",
                    c.what, steps, old, grown, pasted, broken);
        write();
        RunEdit("replace", name, c.from, c.to, 0, exited);
        ASSERT_TRUE(exited);
        EXPECT_EQ(std::vector<std::string>{}, Leftovers(dir, "song.wav"));
    }
}

// What is wrong with a file whose chunks were being changed when the program was killed: it must
// be the file before the change or after it, or, while chunks are added at its end or cut off
// there, one of the two up to its RIFF size, whole, with the rest of the other one behind it (or,
// before an append, the zeros of the room taken for it).
std::string ChunkEditFault(const std::vector<uint8_t>& found, const std::vector<uint8_t>& before,
                           const std::vector<uint8_t>& after) {
    if (found == before || found == after) {
        return {};
    }
    if (found.size() < 12) {
        return "no RIFF header";
    }
    const size_t riff = GetLE32(found.data() + 4) + size_t{8};
    for (const auto& [inside, other] : {std::pair{&before, &after}, std::pair{&after, &before}}) {
        if (riff != inside->size() || found.size() != other->size() || riff >= found.size() ||
            !std::equal(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(riff), inside->begin())) {
            continue;
        }
        const auto rest = found.begin() + static_cast<std::ptrdiff_t>(riff);
        if (std::equal(rest, found.end(), other->begin() + static_cast<std::ptrdiff_t>(riff)) ||
            (inside == &before && std::all_of(rest, found.end(), [](uint8_t b) { return b == 0; }))) {
            return {};
        }
    }
    return "neither the file before nor after the change, " + std::to_string(found.size()) +
           " bytes, a RIFF size of " + std::to_string(riff - 8);
}

TEST_F(InPlaceKillTest, AKillAtAnyStepOfAChangeOfTheChunksLeavesEveryChunkWhole) {
    const std::vector<uint8_t> audio =
        ReadBytes(WriteWav("plain.wav", Format(2, 44100, 16), Pcm16(20000, 2)));
    const std::vector<uint8_t> fact = {'f', 'a', 'c', 't', 4, 0, 0, 0, 0x20, 0x4e, 0, 0};
    const auto file = [&](const std::vector<std::vector<uint8_t>>& chunks) {
        return WithChunksAfterTheData(audio, chunks);
    };
    struct Case {
        const char* what;
        const char* operation;
        std::vector<uint8_t> bytes;
        int64_t from, to;
    };
    const Case cases[] = {
        {"a loop moved in the sampler chunk", "loop", file({SamplerChunk(1000, 2000), ListChunk()}), 3000,
         4000},
        {"a first loop, behind a LIST chunk", "loop", file({ListChunk()}), 3000, 4000},
        {"the sampler chunk cleared at the end", "clear", file({ListChunk(), SamplerChunk(1000, 2000)}), 0,
         10},
        {"the sampler chunk cleared before a LIST chunk", "clear",
         file({SamplerChunk(1000, 2000), ListChunk()}), 0, 10},
        {"the Undo of a delete that moved the loop", "undodelete",
         file({SamplerChunk(1000, 2000), ListChunk()}), 100, 500},
        {"a save that drops a fact chunk after the data", "save",
         file({fact, ListChunk(), SamplerChunk(1000, 2000)}), 0, 0},
        {"a conversion to 24 bits", "convert", file({SamplerChunk(1000, 2000), ListChunk()}), 24, 0},
    };
    const std::string name = dir + "song.wav";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto write = [&] { WriteFile(name, c.bytes); };
        bool exited = false;
        // What the file is when the change begins: a delete is undone.
        write();
        if (std::string(c.operation) == "undodelete") {
            RunEdit("delete", name, c.from, c.to, 0, exited);
            ASSERT_TRUE(exited);
        }
        const auto before = ReadBytes(name);
        write();
        const int steps = RunEdit(c.operation, name, c.from, c.to, 0, exited);
        ASSERT_TRUE(exited);
        const auto after = ReadBytes(name);
        ASSERT_NE(before, after);
        std::string fault;
        RiffChunks(after, fault);
        ASSERT_EQ("", fault);
        if (std::string(c.operation) == "undodelete") {
            EXPECT_EQ(c.bytes, after) << "the Undo gives back the file as it was";
        }
        ASSERT_GT(steps, 0);
        int old = 0, changed = 0, between = 0, broken = 0;
        for (int killAt = 1; killAt <= steps; ++killAt) {
            write();
            RunEdit(c.operation, name, c.from, c.to, killAt, exited);
            const auto found = ReadBytes(name);
            fault = ChunkEditFault(found, before, after);
            EXPECT_EQ("", fault) << "killed at step " << killAt << " of " << steps;
            broken += !fault.empty();
            old += found == before;
            changed += found == after;
            between += fault.empty() && found != before && found != after;
        }
        EXPECT_GT(old, 0);
        std::printf("%s: %d kills, the file before the change after %d, after it after %d, one of them "
                    "with the rest of the other behind its RIFF size after %d, a broken file after %d\n",
                    c.what, steps, old, changed, between, broken);
        write();
        RunEdit(c.operation, name, c.from, c.to, 0, exited);
        ASSERT_TRUE(exited);
        EXPECT_EQ(std::vector<std::string>{}, Leftovers(dir, "song.wav"));
    }
}

// What a killed program left beside a file goes when the file is opened again: a new version never
// finished is removed, one that was being written within the file (a file with a second name,
// whose new bytes go within it) is written whole, and a peak cache never finished is removed. The
// file is then its old version or its new one, every name leading to it.
TEST_F(InPlaceKillTest, WhatAKillLeftBesideAFileGoesWhenTheFileIsOpenedAgain) {
    const std::vector<uint8_t> bytes =
        WithChunksAfterTheData(ReadBytes(WriteWav("plain.wav", Format(2, 44100, 16), Pcm16(200000, 2))),
                               {SamplerChunk(1000, 2000), ListChunk()});
    struct Case {
        const char* what;
        const char* operation;
        int64_t from, to;
        bool secondName;
    };
    const Case cases[] = {
        {"a delete", "delete", 50000, 120000, false},
        {"a delete in a file with a second name", "delete", 50000, 120000, true},
        {"an insert in a file with a second name", "insert", 70000, 150000, true},
        {"a conversion of a file with a second name", "convert", 24, 0, true},
        {"the peak cache written", "peaks", 0, 0, false},
    };
    const std::string name = dir + "song.wav";
    const std::string other = dir + "other.wav";
    const auto leftovers = [&] {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string file = entry.path().filename().string();
            if (file != "song.wav" && file != "other.wav" && file != "song.wgxf" && file != "plain.wav") {
                found.push_back(file);
            }
        }
        return found;
    };
    gWaveOptions->PCMDirect = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto write = [&] {
            fs::remove(other);
            fs::remove(dir + "song.wgxf");
            WriteFile(name, bytes);
            if (c.secondName) {
                fs::create_hard_link(name, other);
            }
        };
        write();
        bool exited = false;
        const int steps = RunEdit(c.operation, name, c.from, c.to, 0, exited);
        ASSERT_TRUE(exited);
        const auto edited = ReadBytes(name);
        ASSERT_GT(steps, 0);
        int old = 0, changed = 0, left = 0;
        for (int killAt = 1; killAt <= steps; ++killAt) {
            write();
            RunEdit(c.operation, name, c.from, c.to, killAt, exited);
            left += !leftovers().empty();
            Open(name).reset();
            const auto found = ReadBytes(name);
            EXPECT_TRUE(found == bytes || found == edited)
                << "killed at step " << killAt << " of " << steps << ": " << found.size() << " bytes";
            old += found == bytes;
            changed += found == edited;
            EXPECT_EQ(std::vector<std::string>{}, leftovers())
                << "killed at step " << killAt << " of " << steps;
            if (c.secondName) {
                EXPECT_TRUE(fs::equivalent(name, other)) << "killed at step " << killAt << " of " << steps;
            }
        }
        EXPECT_GT(left, 0) << "no kill left anything beside the file";
        std::printf("%s: %d kills, %d left files beside it, the old file after %d, the new one after %d\n",
                    c.what, steps, left, old, changed);
    }
}

// A change is told done only once it is on disk: the chunks written within the file are synced
// after the last write to it, and the folder after the rename that put a new version in place.
TEST_F(InPlaceKillTest, AChangeIsOnDiskBeforeItIsToldDone) {
    const std::vector<uint8_t> bytes =
        WithChunksAfterTheData(ReadBytes(WriteWav("plain.wav", Format(2, 44100, 16), Pcm16(20000, 2))),
                               {SamplerChunk(1000, 2000), ListChunk()});
    const std::string name = dir + "song.wav";
    const std::string folder = fs::path(name).parent_path().string();
    const std::set<long> writes = {SYS_write,   SYS_pwrite64,  SYS_writev,
                                   SYS_pwritev, SYS_ftruncate, SYS_fallocate};
    const std::set<long> syncs = {SYS_fsync, SYS_fdatasync};
    const std::set<long> renames = {SYS_renameat, SYS_renameat2
#ifdef SYS_rename
                                    ,
                                    SYS_rename
#endif
    };
    const auto last = [](const std::vector<Call>& calls, const auto& match) {
        for (size_t i = calls.size(); i > 0; --i) {
            if (match(calls[i - 1])) {
                return int(i - 1);
            }
        }
        return -1;
    };
    struct Case {
        const char* what;
        const char* operation;
        int64_t from, to;
        bool renames;
    };
    for (const Case c : {Case{"a loop moved within the file", "loop", 3000, 4000, false},
                         Case{"a delete that puts a new version in place", "delete", 100, 500, true}}) {
        SCOPED_TRACE(c.what);
        WriteFile(name, bytes);
        std::vector<Call> calls;
        bool exited = false;
        RunEdit(c.operation, name, c.from, c.to, 0, exited, &calls);
        ASSERT_TRUE(exited);
        ASSERT_NE(bytes, ReadBytes(name));
        if (c.renames) {
            const int renamed = last(calls, [&](const Call& call) { return renames.count(call.number) > 0; });
            ASSERT_GE(renamed, 0);
            const int synced = last(
                calls, [&](const Call& call) { return syncs.count(call.number) > 0 && call.path == folder; });
            EXPECT_GT(synced, renamed) << "the folder is not synced after the rename";
        } else {
            const int written = last(
                calls, [&](const Call& call) { return writes.count(call.number) > 0 && call.path == name; });
            ASSERT_GE(written, 0);
            const int synced = last(
                calls, [&](const Call& call) { return syncs.count(call.number) > 0 && call.path == name; });
            EXPECT_GT(synced, written) << "the file is not synced after its last write";
        }
    }
}

} // namespace
