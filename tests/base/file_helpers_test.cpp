/*
 * Runs the file and folder helpers against real files in a scratch folder: creating folders,
 * listing and deleting by mask, reading sizes, handing out unique file names, and taking paths
 * apart. Most tests first lay out files with Touch, call one helper, and then look at the disk as
 * well as the result. Listing order depends on the file system, so lists are sorted or searched
 * before they are compared.
 */
#include "base/file_helpers.h"
#include "base/stream_errors.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using sw::test::ScratchDir;

namespace {

std::string Folder(const fs::path& p) {
    return p.string() + "/";
}

void Touch(const fs::path& p, std::size_t bytes = 0) {
    std::ofstream(p, std::ios::binary) << std::string(bytes, 'x');
}

bool Has(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

TEST(ForceDirs, CreatesAllLevelsOfAnAbsolutePath) {
    const fs::path target = ScratchDir() / "data" / "x";
    EXPECT_TRUE(ForceDirs(target.string()));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_TRUE(ForceDirs(target.string())) << "an existing folder is fine";
}

TEST(ForceDirs, RefusesRelativeNetworkAndEmptyPathsWithoutCreatingAnything) {
    const fs::path old = fs::current_path();
    // A relative path would be created below the current folder, so the test moves into the
    // scratch folder, where a stray data folder would be noticed. The old folder is restored at
    // the end because the setting is shared by the whole process.
    fs::current_path(ScratchDir());
    EXPECT_FALSE(ForceDirs("data/x"));
    EXPECT_FALSE(ForceDirs(""));
    EXPECT_FALSE(ForceDirs("//server/share"));
    EXPECT_FALSE(fs::exists(ScratchDir() / "data"));
    fs::current_path(old);
}

TEST(ForceDirs, FailsWhenAFileBlocksThePath) {
    Touch(ScratchDir() / "blocker");
    EXPECT_FALSE(ForceDirs((ScratchDir() / "blocker" / "sub").string()));
}

TEST(DirExistsEx, NeedsMoreThanTwoCharactersAndAFolder) {
    Touch(ScratchDir() / "file");
    EXPECT_TRUE(DirExistsEx(ScratchDir().string()));
    EXPECT_FALSE(DirExistsEx((ScratchDir() / "file").string()));
    EXPECT_FALSE(DirExistsEx((ScratchDir() / "missing").string()));
    // The root is a folder, but its path is a single character and the length rule turns it down.
    EXPECT_FALSE(DirExistsEx("/"));
}

TEST(FileLists, MaskListsMatchingEntriesIncludingFoldersAndDots) {
    const fs::path dir = ScratchDir() / "list";
    fs::create_directories(dir / "sub.d");
    Touch(dir / "a.wav");
    Touch(dir / "B.WAV");
    Touch(dir / "noext");
    Touch(dir / "c.txt");

    // The entry already present shows that matches are appended and the list is not cleared. It
    // stays out of the sort, which is by byte value and so puts B.WAV before a.wav.
    std::vector<std::string> wavs{"kept"};
    AddFilesToList(wavs, (dir / "*.wav").string());
    std::sort(wavs.begin() + 1, wavs.end());
    EXPECT_EQ(wavs, (std::vector<std::string>{"kept", "B.WAV", "a.wav"}));

    std::vector<std::string> all;
    AddFilesToList(all, (dir / "*.*").string());
    // Four files, sub.d and the two dot entries make 7. The mask *.* also takes names without a
    // dot, such as noext.
    EXPECT_EQ(all.size(), 7u);
    for (const char* name : {".", "..", "sub.d", "noext", "c.txt"})
        EXPECT_TRUE(Has(all, name)) << name;

    std::vector<std::string> one;
    AddFilesToList(one, (dir / "?.txt").string());
    EXPECT_EQ(one, std::vector<std::string>{"c.txt"});

    std::vector<std::string> none;
    AddFilesToList(none, (dir / "missing" / "*.*").string());
    EXPECT_TRUE(none.empty());
}

TEST(FileLists, SubFoldersLeaveOutDotFoldersAndFiles) {
    const fs::path dir = ScratchDir() / "subs";
    fs::create_directories(dir / "Presets");
    fs::create_directories(dir / ".hidden");
    fs::create_directories(dir / "Banks");
    Touch(dir / "file.txt");
    // The folder is accepted with and without its trailing separator.
    for (const std::string& folder : {dir.string(), Folder(dir)}) {
        std::vector<std::string> list;
        AddSubDirsToList(list, folder);
        std::sort(list.begin(), list.end());
        EXPECT_EQ(list, (std::vector<std::string>{"Banks", "Presets"})) << folder;
    }
}

TEST(FileLists, DeleteFilesRemovesMatchingFilesOnly) {
    const fs::path dir = ScratchDir() / "del";
    // This folder matches the mask by name, so it shows that only files are deleted.
    fs::create_directories(dir / "tmp_folder.wav");
    Touch(dir / "tmp_1.wav");
    Touch(dir / "tmp_2.WAV");
    Touch(dir / "keep.wav");
    DeleteFiles(Folder(dir), "tmp_*.wav");
    EXPECT_FALSE(fs::exists(dir / "tmp_1.wav"));
    EXPECT_FALSE(fs::exists(dir / "tmp_2.WAV"));
    EXPECT_TRUE(fs::exists(dir / "keep.wav"));
    EXPECT_TRUE(fs::is_directory(dir / "tmp_folder.wav"));
}

TEST(FileSize, ReportsBytesAndZeroForMissingFilesAndFolders) {
    Touch(ScratchDir() / "f", 1234);
    EXPECT_EQ(GetFileSizeByName((ScratchDir() / "f").string()), 1234);
    EXPECT_EQ(GetFileSizeByName((ScratchDir() / "none").string()), 0);
    EXPECT_EQ(GetFileSizeByName(ScratchDir().string()), 0);
}

TEST(FileSize, SizesBeyondFourGigabytesAreKept) {
    const fs::path big = ScratchDir() / "sparse";
    Touch(big);
    // Extending the file leaves a hole, so next to no disk space is used. Cut to 32 bits, the size
    // of 5 GiB + 7 would come back as 1 GiB + 7.
    fs::resize_file(big, (std::int64_t{5} << 30) + 7);
    EXPECT_EQ(GetFileSizeByName(big.string()), (std::int64_t{5} << 30) + 7);
}

TEST(UniqueFileName, TakesTheFirstFreeNumberAndCreatesTheFile) {
    const fs::path dir = ScratchDir() / "undo";
    fs::create_directories(dir);
    // Number 1 is taken, so the search has to move on to 2.
    Touch(dir / "tempUndo1.wav");
    const std::string name = GetUniqueFileName("tempUndo", Folder(dir), ".wav");
    EXPECT_EQ(name, Folder(dir) + "tempUndo2.wav");
    EXPECT_TRUE(fs::exists(name));
    // Nothing is written to the file between the calls; the name counts as taken because the first
    // call created the file.
    EXPECT_EQ(GetUniqueFileName("tempUndo", Folder(dir), ".wav"), Folder(dir) + "tempUndo3.wav")
        << "a second call in a row never hands out the same name";
    EXPECT_EQ(GetUniqueFileName("tempUndo", dir.string(), ".wav"), Folder(dir) + "tempUndo4.wav")
        << "a folder without its trailing separator";
}

TEST(UniqueFileName, CreatesAMissingFolderInsteadOfUsingTheCurrentOne) {
    const fs::path dir = ScratchDir() / "new" / "deeper";
    EXPECT_EQ(GetUniqueFileName("splitter", Folder(dir), ".tmp"), Folder(dir) + "splitter1.tmp");
    EXPECT_TRUE(fs::exists(dir / "splitter1.tmp"));
}

TEST(UniqueFileName, FailsWithAnErrorWhenNothingCanBeCreated) {
    // A plain file stands where a parent folder would be needed, so the folder cannot be made and
    // the call must throw instead of returning a name.
    Touch(ScratchDir() / "blocker");
    EXPECT_THROW(GetUniqueFileName("x", Folder(ScratchDir() / "blocker" / "sub"), ".wav"), EFCreateError);
    EXPECT_THROW(GetUniqueFileName("x", "", ".wav"), EFCreateError);
    // Root may write despite the permission bits, so the locked folder proves nothing when the
    // tests run as root.
    if (geteuid() != 0) {
        const fs::path locked = ScratchDir() / "locked";
        fs::create_directories(locked);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_THROW(GetUniqueFileName("x", Folder(locked), ".wav"), EFCreateError);
    }
}

TEST(UniqueFileName, EightThreadsNeverGetTheSameName) {
    // The folder is not created beforehand, so the threads also compete to create it.
    const std::string dir = Folder(ScratchDir() / "race");
    std::mutex m;
    std::vector<std::string> names;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            std::vector<std::string> mine;
            for (int i = 0; i < 100; ++i)
                mine.push_back(GetUniqueFileName("fxf", dir, ".wav"));
            // The lock covers only the merging of results. The calls under test run without it, so
            // they have to exclude each other by themselves.
            std::lock_guard lock(m);
            names.insert(names.end(), mine.begin(), mine.end());
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(names.size(), 800u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 800u);
    // 8 threads with 100 names each must use up exactly the numbers 1 to 800: a number skipped
    // after a lost race would leave a gap here.
    for (int n = 1; n <= 800; ++n)
        EXPECT_TRUE(fs::exists(dir + "fxf" + std::to_string(n) + ".wav")) << n;
}

TEST(FileNames, PartsOfPaths) {
    struct Case {
        std::string in, title, path;
    };
    // Only the last dot of the file name starts the extension, and a dot in a folder name does not
    // count. Without a separator the path part is the whole input, as for song.wav.
    const Case cases[] = {
        {"/a/b/song.wav", "song", "/a/b/"},   {"song.wav", "song", "song.wav"},
        {"/a/a.b.wav", "a.b", "/a/"},         {"/a/noext", "noext", "/a/"},
        {"/a.dir/noext", "noext", "/a.dir/"}, {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFileTitle(c.in), c.title) << c.in;
        EXPECT_EQ(FileNameNoExt(c.in), c.title) << c.in;
        EXPECT_EQ(ExtractPathPart(c.in), c.path) << c.in;
    }
    EXPECT_EQ(ReplaceFileExt("/a/b/song.wav", ".pk"), "/a/b/song.pk");
    EXPECT_EQ(ReplaceFileExt("song.wav", ".pk"), "song.pk");
    // The replacement is appended as it is and need not begin with a dot, which lets a suffix be
    // added to the title along with the new extension.
    EXPECT_EQ(ReplaceFileExt("/a/x.y.wav", "_1.mp3"), "/a/x.y_1.mp3");
}

TEST(FileNames, LastDelimiterAndValidNames) {
    EXPECT_EQ(LastDelimiterPos("/a/b.c", "/"), 3);
    // Positions count from 1 and any character of the set will do: the dot is the fifth character
    // of the path, the last slash the third.
    EXPECT_EQ(LastDelimiterPos("/a/b.c", "./"), 5);
    EXPECT_EQ(LastDelimiterPos("abc", "/"), 3) << "the length when there is no delimiter";
    EXPECT_EQ(MakeValidFileName("a/b:c"), "a_b_c");
    // Each of the nine forbidden characters turns into its own underscore, so the length of the
    // name is kept.
    EXPECT_EQ(MakeValidFileName("?\\/:*\"<>|ok"), "_________ok");
}

TEST(FileNames, JoinedFoldersHaveOneSeparator) {
    EXPECT_EQ(JoinPath("/p/Plugins", "eq"), "/p/Plugins/eq");
    EXPECT_EQ(JoinPath("/p/Plugins/", "eq"), "/p/Plugins/eq");
    // An empty folder adds no separator, as that would turn a relative name into one at the root.
    EXPECT_EQ(JoinPath("", "eq"), "eq");
}
