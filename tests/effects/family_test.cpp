#include "effect_fixture.h"

#include "base/file_dialogs.h"
#include "base/memory_stream.h"
#include "platform/random.h"
#include "plugin/effect_factories.h"
#include "plugin/effect_modules.h"
#include "support/test_env.h"
#include "support/test_plugin.h"
#include "universalfx/section_units.h"
#include "universalfx/universal_fx.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

using sw::test::TEffectRender;
using sw::test::TRenderOutput;

namespace {

// Every row of the family: the units of this library, and the multi-effect and the units that
// wrap one of its sections, which register from theirs.
const std::vector<TEffectUnitInfo>& FamilyRows() {
    static const std::vector<TEffectUnitInfo> rows = [] {
        std::vector<TEffectUnitInfo> all = EffectUnits();
        std::vector<TEffectUnitInfo> above = SectionUnits();
        above.insert(above.begin(), TUniversalFX::Info());
        for (const TEffectUnitInfo& unit : above) {
            const auto same = [&unit](const TEffectUnitInfo& row) {
                return std::string(row.Module) == unit.Module;
            };
            if (std::none_of(all.begin(), all.end(), same)) {
                all.push_back(unit);
            }
        }
        return all;
    }();
    return rows;
}

std::vector<std::string> FamilyModules() {
    std::vector<std::string> names;
    for (const TEffectUnitInfo& unit : FamilyRows()) {
        names.emplace_back(unit.ModuleFileName);
    }
    return names;
}

std::string TestName(const testing::TestParamInfo<std::string>& Info) {
    std::string name;
    for (const char c : Info.param) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += c;
        }
    }
    return name;
}

std::vector<uint8_t> Bytes(TMemoryStream& Stream) {
    const auto* data = static_cast<const uint8_t*>(Stream.Memory());
    return {data, data + Stream.Size()};
}

void PutLE32(std::vector<uint8_t>& Bytes, std::size_t Offset, uint32_t Value) {
    for (int i = 0; i < 4; ++i) {
        Bytes[Offset + static_cast<std::size_t>(i)] = static_cast<uint8_t>(Value >> (8 * i));
    }
}

void WriteFile(const std::string& File, const std::vector<uint8_t>& Bytes) {
    std::ofstream out(File, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

// Loads a file through the dialog a user picks it in.
using TFileRead = std::function<void(const std::string& File)>;

// Answers the next open dialog with File.
class FileDialogAnswer {
public:
    explicit FileDialogAnswer(const std::string& File) {
        previous_ = SetFileDialogHandler({[File](const FileDialogRequest&, std::string& Chosen) {
                                              Chosen = File;
                                              return true;
                                          },
                                          {}});
    }
    ~FileDialogAnswer() { SetFileDialogHandler(previous_); }
    FileDialogAnswer(const FileDialogAnswer&) = delete;
    FileDialogAnswer& operator=(const FileDialogAnswer&) = delete;

private:
    FileDialogHandler previous_;
};

class TByteStream : public TMemoryStream {
public:
    explicit TByteStream(const std::vector<uint8_t>& Bytes) {
        WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
        SetPosition(0);
    }
};

// The units registered as the program registers them at start-up.
class FamilyTableTest : public EffectTest {
protected:
    FamilyTableTest() {
        UniversalFxStartup();
        SectionUnitsStartup();
    }
};

// The multi-effect is no unit of the effect base: the Effects menu names it by another name than
// its own display name, and it has no time-out property of its own (its engine sets the time-out
// every block).
const std::string kMultiEffect = "UNIT01.DLL";
const std::string kMultiEffectMenuName = "Zaviruduz AR";

TEST_F(FamilyTableTest, TheLoaderFindsEveryUnitOfTheFamilyByItsModuleFileName) {
    const std::vector<std::string> registered = RegisteredEffectModules();
    for (const TEffectUnitInfo& info : FamilyRows()) {
        EXPECT_NE(std::find(registered.begin(), registered.end(), info.ModuleFileName), registered.end())
            << info.ModuleFileName;
        std::string lower = info.ModuleFileName;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        EXPECT_EQ(FindEffectFactory("/some/folder/" + lower), info.Factory) << info.ModuleFileName;
        // The Effects menu shows the unit under its display name, which leads to its row; the
        // multi-effect's display name is no menu item.
        if (info.ModuleFileName == kMultiEffect) {
            EXPECT_EQ(CardModuleFileName(kMultiEffectMenuName), info.ModuleFileName);
            EXPECT_EQ(CardModuleFileName(info.DisplayName), "") << info.DisplayName;
        } else {
            EXPECT_EQ(CardModuleFileName(info.DisplayName), info.ModuleFileName) << info.DisplayName;
        }

        TEffectRender render(info.ModuleFileName);
        TDSPPLuginX& unit = render.Unit();
        EXPECT_EQ(unit.PluginName, info.Name);
        EXPECT_EQ(unit.DisplayName, info.DisplayName);
        EXPECT_EQ(unit.Description, info.Description);
        // The two reverberators credit the toolkit their concept comes from.
        if (std::string(info.Module) == "FXSTKPRCRev" || std::string(info.Module) == "FXSTKNrev") {
            EXPECT_NE(unit.VendorName.find("STK"), std::string::npos) << info.Name;
            EXPECT_NE(unit.VendorName.find("1995"), std::string::npos) << info.Name;
        } else {
            EXPECT_EQ(unit.VendorName, "Vantrel") << info.Name;
        }
        EXPECT_EQ(unit.HelpContext, info.HelpContext) << info.Name;
        EXPECT_EQ(std::string(unit.UniqueIDChars, 4), info.Id) << info.Name;
        EXPECT_EQ(unit.NumParams, info.Params) << info.Name;
        EXPECT_EQ(unit.EditorWidth, info.EditorWidth) << info.Name;
        EXPECT_EQ(unit.EditorHeight, info.EditorHeight) << info.Name;
        EXPECT_EQ(unit.GetPluginKind(), 2) << info.Name;
    }
    EXPECT_EQ(FindEffectFactory("UNIT99.DLL"), nullptr);
}

TEST_F(FamilyTableTest, IdentifiersDifferWithCaseCounted) {
    std::set<std::string> ids;
    for (const TEffectUnitInfo& info : FamilyRows()) {
        EXPECT_TRUE(ids.insert(info.Id).second) << info.Id;
    }
}

class FamilyTest : public FamilyTableTest, public testing::WithParamInterface<std::string> {};

INSTANTIATE_TEST_SUITE_P(Units, FamilyTest, testing::ValuesIn(FamilyModules()), TestName);

// The frame engine's parameters that its editor shows nowhere: the oversampling it does not
// follow and two reserved ones; and the multi-effect's rebuild of its sections, a command that
// reads 0 again at once.
const std::set<std::string> kWithoutControl = {"Osamp", "Reserved", "FX Reset"};

TEST_P(FamilyTest, EveryOwnParameterHasItsControlAndTheBypassFieldIsPlaced) {
    auto render = Open(GetParam());
    TDSPPLuginX& unit = render->Unit();
    EXPECT_NE(unit.ParamInfo(TDSPPLuginX::kParamBypass).GUIControlKind, -1);
    for (int32_t i = TDSPPLuginX::kFrameworkParams; i < unit.NumParams; ++i) {
        const ParamDescriptor& desc = unit.ParamInfo(i);
        EXPECT_FALSE(desc.Name.empty()) << i;
        if (desc.GUIControlKind == -1 && kWithoutControl.count(desc.Name) != 0) {
            continue;
        }
        EXPECT_GE(desc.PanelIndex, 2) << desc.Name;
        EXPECT_GE(desc.GuiTop, 0) << desc.Name;
        EXPECT_GE(desc.GuiLeft, 0) << desc.Name;
        EXPECT_LT(desc.GuiLeft, unit.EditorWidth) << desc.Name;
        EXPECT_LT(desc.MinValue, desc.MaxValue) << desc.Name;
    }
}

TEST_P(FamilyTest, BypassReturnsEveryBlockBitIdentical) {
    auto render = Open(GetParam());
    render->Set("Bypass", 1);
    std::vector<float> in = sw::test::Noise(300);
    in.resize(in.size() + 2 * 200, 0.0f);
    const std::vector<double> out = render->Render(in, TRenderOutput::Returned);
    for (std::size_t k = 0; k < in.size(); ++k) {
        ASSERT_EQ(static_cast<float>(out[k]), in[k]) << "at " << k;
    }
}

// Settings after whose input a unit's tail may end louder than it began, each with the reason:
// full feedback, where a loop passes unity and levels off on the bound of its lines, and an echo
// that comes only after the first half of the tail.
const std::map<std::pair<std::string, std::string>, std::string> kTailMayRise = {
    {{"UNIT01.DLL", "every parameter at its maximum"},
     "the limiter's release: it holds the output to its threshold of 8.192 with an attack and a "
     "release of five seconds, and its envelope, raised by the louder input, falls while the tail "
     "before it holds: input gains of 1028 drive the lines to their bound of +-88, and loops held "
     "at unity at most (the delay through its filter's peak, chorus and phaser) or just below "
     "(the reverb's 2.5 s pre-delay at 0.985, its combs at a 59 s decay) keep them there, 6e4 RMS "
     "at 44.1 kHz and 8e17 to 1e18 at 4 kHz after the gains of the sections in series; the "
     "output rises towards the threshold (0.16 to 0.33 RMS at 44.1 kHz)"},
    {{"UNIT19.DLL", "Min Delay at its maximum"},
     "a delay of over two seconds: the echo of the second of input comes after the tail's first half"},
    {{"UNIT29.DLL", "every parameter at its maximum"},
     "no loop: its output lags the input by 8192 values and its largest frame is as long, four "
     "seconds at 4 kHz, so the last frames of the input come out at the end of the tail"},
};

// Units whose tail after a second of input may still rise through the two seconds of silence
// that follow, each with the reason: their settings one by one are checked for finite output
// alone, and their tails after the twenty seconds of input at every parameter's end.
const std::map<std::string, std::string> kTailOutlastsASecond = {
    {"UNIT07.DLL",
     "eight combs of up to 0.7 s and four all-passes of up to 0.3 s in series spread an input over "
     "two seconds and more"},
};

constexpr double kHalfDecibel = 1.0593;

// The loudness (root mean square) of each stretch of a render, taken as the blocks come.
class TStretchLoudness {
public:
    explicit TStretchLoudness(std::size_t Values) : fValues(Values) {}
    void Take(const double* Values, std::size_t Count) {
        for (std::size_t k = 0; k < Count; ++k) {
            fSum += Values[k] * Values[k];
            if (++fCount == fValues) {
                Rms.push_back(std::sqrt(fSum / static_cast<double>(fValues)));
                fSum = 0;
                fCount = 0;
            }
        }
    }
    std::vector<double> Rms;

private:
    std::size_t fValues;
    std::size_t fCount = 0;
    double fSum = 0;
};

TEST_P(FamilyTest, ExtremeSettingsKeepTheUnitsOutputFiniteAndTheirTailsFromGrowing) {
    auto render = Open(GetParam());
    TDSPPLuginX& unit = render->Unit();
    // Noise, then silence for Stretches stretches: the first value that is not finite fails, with
    // where it came; and once the input has ended, the last stretch is no louder (by half a
    // decibel) than the loudest of the first half or the input's last, so that a loop above
    // unity, which grows until the bound of its line holds it or on to infinity, is seen. The
    // input's last stretch stands for an echo that comes later than the first half.
    auto check = [&](int32_t Rate, const std::vector<float>& Noise, const std::vector<float>& Stretch,
                     int Stretches, const std::string& What, bool TailChecked) {
        std::size_t index = 0;
        bool told = false;
        TStretchLoudness loudness(Stretch.size());
        TStretchLoudness input(Stretch.size());
        auto take = [&](const double* Values, std::size_t Count, bool Tail) {
            const double* bad =
                std::find_if(Values, Values + Count, [](double v) { return !std::isfinite(v); });
            if (bad != Values + Count && !told) {
                ADD_FAILURE() << What << " at " << Rate << " Hz gives " << *bad << " at value "
                              << index + static_cast<std::size_t>(bad - Values);
                told = true;
            }
            index += Count;
            (Tail ? loudness : input).Take(Values, Count);
        };
        render->RenderEach(Noise, TRenderOutput::Unit,
                           [&](const double* Values, std::size_t Count) { take(Values, Count, false); });
        for (int s = 0; s < Stretches; ++s) {
            render->RenderEach(Stretch, TRenderOutput::Unit,
                               [&](const double* Values, std::size_t Count) { take(Values, Count, true); });
        }
        if (!TailChecked || told || kTailMayRise.count({GetParam(), What}) != 0) {
            return;
        }
        const std::vector<double>& rms = loudness.Rms;
        const double opening =
            std::max(input.Rms.back(), *std::max_element(rms.begin(), rms.begin() + Stretches / 2));
        EXPECT_LE(rms.back(), opening * kHalfDecibel)
            << What << " at " << Rate << " Hz: the tail grows from " << opening << " to " << rms.back()
            << " after the input";
    };
    auto noise = [](int32_t Rate, int32_t Ms) {
        return sw::test::Noise(Rate / 1000 * Ms, static_cast<uint32_t>(Rate));
    };
    auto silence = [](int32_t Rate, int32_t Ms) {
        return std::vector<float>(static_cast<std::size_t>(2 * (Rate / 1000) * Ms), 0.0f);
    };
    const std::vector<float> second = noise(44100, 1000);
    const std::vector<float> quarter = silence(44100, 250);
    const bool shortInputTail = kTailOutlastsASecond.count(GetParam()) == 0;
    for (int32_t i = TDSPPLuginX::kFrameworkParams; i < unit.NumParams; ++i) {
        const float saved = unit.GetParamNormalized(i);
        for (const float extreme : {0.0f, 1.0f}) {
            unit.SetParamNormalized(i, extreme);
            check(44100, second, quarter, 8,
                  unit.ParamInfo(i).Name + (extreme > 0 ? " at its maximum" : " at its minimum"),
                  shortInputTail);
        }
        unit.SetParamNormalized(i, saved);
    }
    for (const int32_t rate : {4000, 44100, 192000}) {
        render->SetRate(rate);
        const std::vector<float> twentySeconds = noise(rate, 20000);
        const std::vector<float> half = silence(rate, 500);
        for (const bool maximum : {false, true}) {
            render->SetAllOwnParams(maximum);
            check(rate, twentySeconds, half, 8,
                  maximum ? "every parameter at its maximum" : "every parameter at its minimum", true);
        }
    }
}

// Parameters of a unit whose response is not bounded by its responses at the two ends of the
// range: AnalogFilter is an unstable filter by design, whose integrators hold far more than its
// output shows at a low cutoff, and whose bounce glides through settings louder than either end.
const std::set<std::pair<std::string, std::string>> kUnboundedByTheirEnds = {
    {"UNIT20.DLL", "Cutoff"},
    {"UNIT20.DLL", "Bounce Frequency"},
    // A switch of ModVerb's loop filter between low-pass and high-pass keeps the biquad's state:
    // its step runs round the loop with the tail of the stage before (2.28 against a bound of
    // 2.20 from the high-pass).
    {"UNIT13.DLL", "Filter Type"},
    // PhaserX's phase, depth and LFO amplitude move the coefficient of its whole all-pass chain
    // from one end to the other within a millisecond: the feedback loop rings louder while it
    // passes through the settings between. At either end of its feedback the loop with its
    // cross-feed passes unity and sits on its bound.
    {"UNIT09.DLL", "PhsL"},
    {"UNIT09.DLL", "PhsR"},
    {"UNIT09.DLL", "PhsDpthL"},
    {"UNIT09.DLL", "PhsPpthR"},
    {"UNIT09.DLL", "PhsModLAmp"},
    {"UNIT09.DLL", "PhsModRAmp"},
    {"UNIT09.DLL", "PhsFBL"},
    {"UNIT09.DLL", "PhsFBR"},
};

// Units whose tails outlast half a second (the tap reverbs' lines are over a second long, the
// small reverbs ring as long): their peaks are measured over three seconds, once the tail of the
// setting before has settled.
const std::set<std::string> kLongTails = {"UNIT02.DLL", "UNIT07.DLL", "UNIT11.DLL",
                                          "UNIT12.DLL", "UNIT13.DLL", "UNIT32.DLL"};

// Units whose tail outlasts every stage a test can run: ReverbX's default reverb takes some 24 s
// to fall by 60 dB, and a change of its time, damping or gains keeps what its lines hold, so the
// stage after a jump carries the tail of the stage before on top of its own response, and its
// all-passes release what they hold as the combs change. Its jump may reach the two steady peaks
// added up and half the larger above that: it plays several times louder than full scale, where
// the other units' margin of half full scale is too small.
const std::set<std::string> kTailCarriesOver = {"UNIT07.DLL"};

TEST_P(FamilyTest, AParameterJumpOvershootsTheSteadyPeaksByAtMostHalf) {
    constexpr int32_t kRate = 44100;
    constexpr int32_t kHalfSecond = kRate / 2;
    // ReverbX's first mode draws its line lengths from the shared generator: the same draws each
    // time, whatever ran in this process before.
    RandomSeed(0);
    auto render = Open(GetParam());
    TDSPPLuginX& unit = render->Unit();
    const int32_t stage = kLongTails.count(GetParam()) != 0 ? 6 * kHalfSecond : kHalfSecond;
    const std::vector<float> sine = sw::test::Sine(stage, 441, kRate, 0.5f);
    for (int32_t i = TDSPPLuginX::kFrameworkParams; i < unit.NumParams; ++i) {
        if (kUnboundedByTheirEnds.count({GetParam(), unit.ParamInfo(i).Name}) != 0) {
            continue;
        }
        for (const float from : {0.0f, 1.0f}) {
            unit.SetParamNormalized(i, from);
            const double before = Peak(render->Render(sine, TRenderOutput::Unit));
            unit.SetParamNormalized(i, 1.0f - from);
            const double jump = Peak(render->Render(sine, TRenderOutput::Unit));
            const double after = Peak(render->Render(sine, TRenderOutput::Unit));
            const double bound = kTailCarriesOver.count(GetParam()) != 0
                                     ? before + after + 0.5 * std::max(before, after)
                                     : std::max(before, after) + 0.5;
            EXPECT_LE(jump, bound) << unit.ParamInfo(i).Name
                                   << (from > 0 ? " from its maximum" : " from its minimum");
        }
        unit.SetParamNormalized(i, unit.ParamInfo(i).DefaultValue);
    }
}

TEST_P(FamilyTest, ANegativeTimeoutBecomesOneBlock) {
    auto render = Open(GetParam());
    TDSPPLuginX& unit = render->Unit();
    TSignalProcessorProperty timeout;
    if (GetParam() == kMultiEffect) {
        EXPECT_FALSE(unit.GetProperty("Timeout", timeout));
        EXPECT_EQ(unit.Properties.size(), 1u);
        return;
    }
    ASSERT_TRUE(unit.GetProperty("Timeout", timeout));
    unit.Properties[1].Value = -5;
    EXPECT_EQ(unit.HandleHostMessage(2047, {}, 0, 0, 0, 0), 1);
    EXPECT_EQ(unit.Properties[1].Value, 1);
    EXPECT_EQ(unit.Timeout, 1);
}

TEST_P(FamilyTest, AfterTheIdleMessageTimedProcessingIsSilentUntilInputComes) {
    auto render = Open(GetParam());
    TDSPPLuginX& unit = render->Unit();
    unit.HandleHostMessage(2057, {}, 0, 0, 0, 0);
    const std::vector<double>& out = unit.Outputs[0].Output->OutputBuffer;
    if (GetParam() == kMultiEffect) {
        // The multi-effect takes no idle message: it rests once its own count of silent blocks
        // reaches the time-out its engine sets.
        for (int32_t block = 0; block <= unit.Timeout && unit.ProcessTimed(); ++block) {
            ASSERT_EQ(Peak(out), 0.0) << block;
        }
    }
    for (int block = 0; block < 3; ++block) {
        EXPECT_FALSE(unit.ProcessTimed());
        EXPECT_EQ(Peak(out), 0.0);
    }
    TDSPPLuginX source;
    source.OutputActive = true;
    ASSERT_TRUE(unit.ConnectInput(0, 0, false, 1.0, source.GetPluginHandle()));
    EXPECT_TRUE(unit.ProcessTimed());
    unit.DisconnectEverything();
}

TEST_P(FamilyTest, DamagedProgramsBanksAndStatesChangeNothingAndAreToldOnce) {
    auto render = Open(GetParam());
    TDSPPLuginX& unit = render->Unit();
    TMemoryStream fxp, fxb, state, otherFxp, otherFxb;
    unit.WriteFxpFile(fxp);
    unit.WriteBankFile(fxb);
    unit.WriteState(state);
    const std::string otherModule = GetParam() == FamilyRows().front().ModuleFileName
                                        ? FamilyRows().back().ModuleFileName
                                        : FamilyRows().front().ModuleFileName;
    TEffectRender another(otherModule);
    another.Unit().WriteFxpFile(otherFxp);
    another.Unit().WriteBankFile(otherFxb);

    auto cut = [](std::vector<uint8_t> Bytes) {
        Bytes.resize(Bytes.size() / 2);
        return Bytes;
    };
    // The name length of the first stored program becomes 2^31 - 1.
    auto huge = [](std::vector<uint8_t> Bytes) {
        const uint8_t tag[] = {'P', 'g', 'C', 'n'};
        const auto found = std::search(Bytes.begin(), Bytes.end(), std::begin(tag), std::end(tag));
        const auto at = static_cast<std::size_t>(found - Bytes.begin()) + 6;
        PutLE32(Bytes, at, 0x7FFFFFFF);
        return Bytes;
    };
    // The process's own scratch folder: every case of every unit writes files of the same names.
    const std::filesystem::path folder = sw::test::ScratchDir();
    const TFileRead readProgram = [&](const std::string& File) {
        FileDialogAnswer answer(File);
        unit.OpenPresetDialog();
    };
    const TFileRead readBank = [&](const std::string& File) {
        FileDialogAnswer answer(File);
        unit.OpenBankDialog(false);
    };
    struct TCase {
        const char* Name;
        std::vector<uint8_t> Data;
        const char* Extension;
        TFileRead Read;
    };
    const TCase cases[] = {
        {"cut program", cut(Bytes(fxp)), ".fxp", readProgram},
        {"program of a huge name", huge(Bytes(fxp)), ".fxp", readProgram},
        {"program of another unit", Bytes(otherFxp), ".fxp", readProgram},
        {"cut bank", cut(Bytes(fxb)), ".fxb", readBank},
        {"bank of a huge name", huge(Bytes(fxb)), ".fxb", readBank},
        {"bank of another unit", Bytes(otherFxb), ".fxb", readBank},
        {"cut state", cut(Bytes(state)), "", nullptr},
        {"state of a huge name", huge(Bytes(state)), "", nullptr},
    };
    const sw::test::TPluginSnapshot before = sw::test::Snapshot(unit);
    for (const TCase& c : cases) {
        messages.boxes.clear();
        if (c.Read) {
            const std::string file = (folder / (std::string("damaged") + c.Extension)).string();
            WriteFile(file, c.Data);
            c.Read(file);
        } else {
            TByteStream stream(c.Data);
            EXPECT_FALSE(unit.ReadState(stream)) << c.Name;
        }
        EXPECT_EQ(messages.boxes.size(), 1u) << c.Name;
        EXPECT_EQ(sw::test::Snapshot(unit), before) << c.Name;
    }
}

} // namespace
