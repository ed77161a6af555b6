#include "base/memory_stream.h"
#include "vst_master_fixture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::string Bytes(const TMemoryStream& stream, std::size_t from = 0) {
    const char* data = static_cast<const char*>(stream.Memory());
    return std::string(data + from, data + const_cast<TMemoryStream&>(stream).Size());
}

std::string Hex(const std::string& bytes) {
    std::string text;
    char digits[3];
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        text += digits;
    }
    return text;
}

std::vector<std::string> ChunkCalls(const TestVstVariant& variant) {
    std::vector<std::string> calls;
    for (const std::string& call : variant.Calls())
        if (call.rfind("setChunk", 0) == 0)
            calls.push_back(call);
    return calls;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<std::string> ProgramNames(TVSTPluginMaster& wrapper) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < wrapper.NumPrograms; ++i)
        names.push_back(wrapper.GetProgramName(i));
    return names;
}

TEST_F(VstMasterTest, BanksAndProgramsHoldThePluginChunkUnchanged) {
    TestVstVariant variant("params8+chunks");
    auto first = Wrap();
    first->SetParamNormalized(15, 0.25f);
    first->SetParamNormalized(22, 0.75f);
    first->SetProgramName(0, "Warm");
    const fs::path bank = sw::test::ScratchDir() / "chunk.fxb";
    const fs::path program = sw::test::ScratchDir() / "chunk.fxp";
    first->SaveBankToFile(bank);
    first->SaveProgramFile(program);
    const std::string bankBytes = ReadFile(bank);
    ASSERT_EQ(bankBytes.size(), 160u + 40u);
    EXPECT_EQ(bankBytes.substr(160, 8), "SwTpBank");
    const std::string programChunk = ReadFile(program).substr(60);
    EXPECT_EQ(programChunk.substr(0, 8), "SwTpProg");
    EXPECT_EQ(programChunk.substr(40), "Warm");

    auto second = Wrap();
    variant.Clear();
    second->LoadBankFile(bank, false);
    second->LoadProgramFile(program);
    EXPECT_EQ(ChunkCalls(variant), (std::vector<std::string>{"setChunk 0 40 " + Hex(bankBytes.substr(160)),
                                                             "setChunk 1 44 " + Hex(programChunk)}));
    EXPECT_EQ(second->GetParamNormalized(15), 0.25f);
    EXPECT_EQ(second->GetParamNormalized(22), 0.75f);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(VstMasterTest, StateKeepsTheFrameworkValuesAndMidiProgramMode) {
    TestVstVariant variant("params8+chunks");
    auto first = Wrap();
    first->MidiProgramMode = true;
    first->SetParamNormalized(TDSPPLuginX::kParamPan, 0.25f);
    first->SetParamNormalized(16, 0.5f);
    TMemoryStream state;
    first->WriteState(state);

    auto second = Wrap();
    state.SetPosition(0);
    EXPECT_TRUE(second->ReadState(state));
    EXPECT_TRUE(second->MidiProgramMode);
    EXPECT_EQ(second->GetParamNormalized(TDSPPLuginX::kParamPan), 0.25f);
    EXPECT_EQ(second->GetParamNormalized(16), 0.5f);
    EXPECT_EQ(state.Position(), state.Size());

    // An older state ends before the wrapper's block: what follows it is not read.
    TMemoryStream older;
    const std::string bytes = Bytes(state);
    const std::string cut = bytes.substr(0, bytes.size() - 7) + "ABCDEFGH";
    older.WriteBuffer(cut.data(), static_cast<int64_t>(cut.size()));
    older.SetPosition(0);
    auto third = Wrap();
    third->MidiProgramMode = true;
    EXPECT_TRUE(third->ReadState(older));
    EXPECT_TRUE(third->MidiProgramMode);
    EXPECT_EQ(older.Position(), static_cast<int64_t>(bytes.size() - 7));
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(VstMasterTest, APluginWithoutProgramsSavesAndLoadsItsBank) {
    TestVstVariant variant("params8+noprograms");
    auto first = Wrap();
    first->SetParamNormalized(17, 0.5f);
    const fs::path bank = sw::test::ScratchDir() / "single.fxb";
    first->SaveBankToFile(bank);
    auto second = Wrap();
    second->LoadBankFile(bank, false);
    EXPECT_EQ(second->GetParamNormalized(17), 0.5f);
    std::vector<std::string> list;
    second->GetProgramList(list);
    EXPECT_EQ(list, std::vector<std::string>{"0-Empty"});
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(VstMasterTest, TheFactoryBankIsWrittenOnTheFirstLoadAndNeverRead) {
    TestVstVariant variant("chunks");
    fs::path factory;
    {
        auto first = Wrap();
        factory = first->GetFactoryBankName();
        EXPECT_FALSE(fs::exists(factory));
        first->LoadDefaultBankIf(true);
    }
    EXPECT_EQ(factory.filename(), "Test chunks Zulk Factory Bank.fxb");
    EXPECT_EQ(factory.parent_path(), fs::path(gPluginsDir) / fs::path(kTestVstPlugin).stem());
    ASSERT_TRUE(fs::exists(factory));
    WriteFile(factory, "not a bank");
    variant.Clear();
    auto second = Wrap();
    second->LoadDefaultBankIf(true);
    EXPECT_EQ(ReadFile(factory), "not a bank");
    EXPECT_TRUE(ChunkCalls(variant).empty());
    EXPECT_TRUE(messages.boxes.empty());
}

// A product name as long as a file name may be leaves no room for the bank's own words: the name
// is shortened, and the bank is written all the same.
TEST_F(VstMasterTest, TheFactoryBankOfAPluginWithALongNameIsWritten) {
    TestVstVariant variant("chunks+longname");
    auto master = Wrap();
    ASSERT_EQ(master->Host->PluginName().size(), 255u);
    master->LoadDefaultBankIf(true);
    const fs::path factory = master->GetFactoryBankName();
    EXPECT_TRUE(fs::exists(factory)) << factory;
    EXPECT_TRUE(factory.filename().string().ends_with(" Zulk Factory Bank.fxb"));
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(VstMasterTest, DamagedFilesAndStatesAreRefusedAndChangeNothing) {
    struct Case {
        std::string name;
        std::function<std::string(TVSTPluginMaster&)> make; // the damaged bytes
        std::function<void(TVSTPluginMaster&, const fs::path&)> load;
    };
    const fs::path file = sw::test::ScratchDir() / "damaged.bin";
    const std::vector<Case> cases = {
        {"bank chunk longer than the file",
         [&](TVSTPluginMaster& m) {
             m.SaveBankToFile(file);
             const std::string bytes = ReadFile(file);
             return bytes.substr(0, bytes.size() - 10);
         },
         [](TVSTPluginMaster& m, const fs::path& f) { m.LoadBankFile(f, false); }},
        {"state cut inside its last block",
         [](TVSTPluginMaster& m) {
             TMemoryStream state;
             m.WriteState(state);
             const std::string bytes = Bytes(state);
             return bytes.substr(0, bytes.size() - 2);
         },
         [](TVSTPluginMaster& m, const fs::path& f) {
             TMemoryStream state;
             state.LoadFromFile(f);
             EXPECT_FALSE(m.ReadState(state));
             EXPECT_EQ(state.Position(), 0);
         }},
        {"empty program file", [](TVSTPluginMaster&) { return std::string(); },
         [](TVSTPluginMaster& m, const fs::path& f) { m.LoadProgramFile(f); }},
        // The bank names every program before the damage after it is found; the plug-in's own
        // bank chunk, which puts the rest back, holds no names.
        {"state whose named parameter bank is followed by damage",
         [](TVSTPluginMaster& m) {
             m.ChunkMode = false;
             for (int32_t i = 0; i < m.NumPrograms; ++i) {
                 m.SetProgram(i);
                 m.SetProgramName(i, "Program " + std::to_string(i + 1));
             }
             TMemoryStream state;
             m.WriteState(state);
             const std::string bytes = Bytes(state);
             return bytes.substr(0, bytes.find("BpRm") + 6);
         },
         [](TVSTPluginMaster& m, const fs::path& f) {
             TMemoryStream state;
             state.LoadFromFile(f);
             EXPECT_FALSE(m.ReadState(state));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestVstVariant variant("params8+chunks");
        auto source = Wrap();
        source->SetParamNormalized(15, 0.9f);
        source->SetParamNormalized(TDSPPLuginX::kParamPan, 0.9f);
        WriteFile(file, c.make(*source));
        auto target = Wrap();
        target->SetParamNormalized(15, 0.125f);
        target->SetProgramName(0, "Warm");
        const std::vector<std::string> names = ProgramNames(*target);
        variant.Clear();
        messages.boxes.clear();
        c.load(*target, file);
        EXPECT_EQ(messages.boxes.size(), 1u);
        for (const std::string& call : ChunkCalls(variant))
            EXPECT_EQ(call.substr(0, 14), "setChunk 0 40 ");
        EXPECT_EQ(target->GetParamNormalized(15), 0.125f);
        EXPECT_EQ(target->GetParamNormalized(TDSPPLuginX::kParamPan), 0.5f);
        EXPECT_FALSE(target->MidiProgramMode);
        EXPECT_EQ(ProgramNames(*target), names);
    }
}

} // namespace
