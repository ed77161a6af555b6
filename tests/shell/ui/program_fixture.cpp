#include "program_fixture.h"

#include <QApplication>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "base/folders.h"
#include "base/help_file.h"
#include "document/wave_file_object.h"
#include "document/wave_files_manager.h"
#include "engine/sound_engine.h"
#include "options/wave_options.h"
#include "shell/ui/main_form.h"
#include "shell/ui/module_startups.h"
#include "shell/ui/splash_window.h"
#include "shell/ui/startup_window.h"
#include "support/test_env.h"

namespace {
const bool kFreshFolders = sw::test::ResetBeforeEveryTest(ForgetFolders);

template <class T> void Put(std::ofstream& out, T value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}
} // namespace

bool ProgramTest::Start(bool secondBuild) {
    // As in a fresh process: the start-up installs the help hook itself.
    while (HelpHookUsers() > 0) {
        ReleaseHelpHook();
    }
    startup = std::make_unique<TAAForm_InvisibleWindow>(secondBuild);
    startup->ExitDelayMs = 0;
    startup->Disconnect = [this](TSoundEngineClient* client) {
        ++disconnects;
        optionsSavedBeforeDisconnect = std::filesystem::exists(gSystemDir + kOptionsIniFileName);
        return DSEDisconnect(client);
    };
    startup->InstallFrameServices = [this](TAAForm_WaveEditorMainForm&) {
        splashWhenFrameMade = SplashWindow() != nullptr;
        DocumentDialogHandler handler;
        handler.askYesNoCancel = [this](const std::string& text) {
            questions.push_back(text);
            if (answers.empty()) {
                return TYesNoCancel::No;
            }
            const TYesNoCancel answer = answers.front();
            answers.pop_front();
            return answer;
        };
        SetDocumentDialogHandler(handler);
    };
    return startup->FormCreate();
}

TAAForm_WaveEditorMainForm& ProgramTest::Frame() {
    return *startup->MainForm();
}

void ProgramTest::ExitProgram() {
    Frame().Exit1->trigger();
    startup.reset();
}

void ProgramTest::TearDown() {
    if (startup) {
        if (startup->MainForm() != nullptr) {
            startup->MainForm()->close();
        }
        startup->close();
        startup.reset();
    }
    FinalizeProgram();
    SetDocumentDialogHandler({});
}

std::string ProgramTest::Wav(const std::string& name, int frames, int channels) {
    const auto path = (sw::test::ScratchDir() / name).string();
    std::ofstream out(path, std::ios::binary);
    const auto frameBytes = uint16_t(2 * channels);
    const uint32_t data = uint32_t(frames) * frameBytes;
    out.write("RIFF", 4);
    Put<uint32_t>(out, 36 + data);
    out.write("WAVEfmt ", 8);
    Put<uint32_t>(out, 16);
    Put<uint16_t>(out, 1);
    Put<uint16_t>(out, uint16_t(channels));
    Put<uint32_t>(out, 44100);
    Put<uint32_t>(out, 44100 * frameBytes);
    Put<uint16_t>(out, frameBytes);
    Put<uint16_t>(out, 16);
    out.write("data", 4);
    Put<uint32_t>(out, data);
    for (int i = 0; i < frames; ++i) {
        const auto value = int16_t((i * 97) % 20000 - 10000);
        Put(out, value);
        if (channels == 2) {
            Put(out, int16_t(-value));
        }
    }
    return path;
}

std::vector<TWaveFileObject*> ProgramTest::Documents() {
    std::vector<TWaveFileObject*> documents;
    if (gWaveFilesManager != nullptr) {
        documents.assign(gWaveFilesManager->Files.begin(), gWaveFilesManager->Files.end());
    }
    return documents;
}

QImage ProgramTest::SavePicture(QWidget& widget, const std::string& name) {
    QApplication::processEvents();
    const QImage picture = widget.grab().toImage();
    picture.save(QString::fromStdString((sw::test::PictureOutputDir() / (name + ".png")).string()));
    return picture;
}
