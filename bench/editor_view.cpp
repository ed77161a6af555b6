// editor_view MODE IN.wav WORKFOLDER [SECONDS]: a waveform view port whose wave area is 1000 x 400
// pixels, showing a document opened with the default options (32-bit float work copy).
//   redraw: seconds of reading the whole peak cache into memory, then of one full redraw, at the
//           whole file and at 16000, 2000, 256 and 1 frames per pixel (medians of 30), one line
//           each;
//   open:   seconds from the start to the first drawn view (peak cache used when it is there);
//   ticks:  SECONDS of cursor ticks every 25 ms at 256 frames per pixel while the position moves
//           as in playback: the 99th percentile of the window thread's time per tick, and the
//           ticks that came a whole period late.
// Compared with the cache read and with sox by editor_view_vs_tools.sh.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/folders.h"
#include "document/wave_file_object.h"
#include "engine/postback.h"
#include "options/wave_options.h"
#include "platform/window_messages.h"
#include "shell/ui/wave_editor_panel.h"
#include "shell/ui/wave_view_port.h"

namespace {

using TClock = std::chrono::steady_clock;

double Since(TClock::time_point start) {
    return std::chrono::duration<double>(TClock::now() - start).count();
}

// A view port sized so that its panel's wave area is 1000 x 400.
void ShowView(TWaveViewPort& view, TWaveFileObject& document) {
    view.SetWaveFile(&document);
    view.show();
    view.resize(1200, 600);
    const TRect& wave = view.Panel()->Geometry().Wave;
    view.resize(1200 + 1000 - (wave.Right - wave.Left), 600 + 400 - (wave.Bottom - wave.Top));
    // Paints reach the window only once the platform has exposed it.
    while (view.windowHandle() == nullptr || !view.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}

// Seconds of reading a whole file into memory, as a view that kept no peaks would have to.
double ReadWholeFile(const std::string& name, std::vector<char>& buffer) {
    const auto t = TClock::now();
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    buffer.resize(static_cast<size_t>(::lseek(fd, 0, SEEK_END)));
    const bool whole = ::pread(fd, buffer.data(), buffer.size(), 0) == static_cast<ssize_t>(buffer.size());
    ::close(fd);
    return whole ? Since(t) : 0;
}

} // namespace

int main(int argc, char** argv) {
    const auto start = TClock::now();
    if (argc < 4) {
        std::fprintf(stderr, "usage: editor_view redraw|open|ticks <in.wav> <work folder> [seconds]\n");
        return 2;
    }
    QApplication app(argc, argv);
    const std::string mode = argv[1];
    const std::string work = std::filesystem::absolute(argv[3]).string() + "/";
    gAppDir = gDataDir = work;
    gAudioTempDir = work + "temp/";
    std::filesystem::create_directories(gAudioTempDir);
    gWaveOptions = std::make_unique<TVandraWaveOptions>();
    gWaveOptions->OfflineBits = 32;
    gWaveOptions->PCMDirect = false;
    InitPostbackWindow();
    int result = 0;
    {
        TWaveFileObject document;
        if (!document.OpenFile(argv[2])) {
            std::fprintf(stderr, "cannot open %s\n", argv[2]);
            return 1;
        }
        ProcessPostedMessages();
        TWaveViewPort view;
        ShowView(view, document);
        TWaveEditorPanel& panel = *view.Panel();
        panel.repaint();
        if (mode == "open") {
            std::printf("%.4f\n", Since(start));
        } else if (mode == "redraw") {
            std::vector<char> cache;
            std::vector<double> reads;
            for (int i = 0; i < 30; ++i)
                reads.push_back(ReadWholeFile(document.GraphicCacheName(), cache));
            std::printf("cache %.6f\n", Percentile(reads, 0.5));
            const double frames = static_cast<double>(document.LengthInFrames());
            for (const double perPixel : {frames / 1000, 16000.0, 2000.0, 256.0, 1.0}) {
                view.SetHorzZoom(static_cast<float>(frames / (perPixel * 1000)));
                view.ScrollToFrame(document.LengthInFrames() / 3);
                std::vector<double> times;
                for (int i = 0; i < 30; ++i) {
                    const auto t = TClock::now();
                    TWaveFileMessage redraw{1551, kWaveFileWParam, kWaveFileLParam, 0};
                    panel.WaveFileMessage(redraw);
                    panel.repaint();
                    times.push_back(Since(t));
                }
                std::printf("%.0f %.6f\n", perPixel, Percentile(times, 0.5));
            }
        } else if (mode == "ticks") {
            const double seconds = argc > 4 ? std::stod(argv[4]) : 60;
            view.ZoomToFramesPerPixel(256);
            const double step = document.Info->WorkFormat.nSamplesPerSec * 0.025;
            std::vector<double> busy;
            int late = 0;
            QTimer timer;
            timer.setTimerType(Qt::PreciseTimer);
            timer.setInterval(25);
            auto previous = TClock::now();
            QObject::connect(&timer, &QTimer::timeout, [&] {
                const auto t = TClock::now();
                // Due one period after the previous tick: a whole period more is late.
                if (std::chrono::duration<double>(t - previous).count() >= 0.050)
                    ++late;
                previous = t;
                document.PlayPosition += step;
                if (document.PlayPosition >= static_cast<double>(document.LengthInFrames()))
                    document.PlayPosition = 0;
                document.NotifyViews(WM_WAVEFILE_TICK);
                panel.repaint();
                busy.push_back(Since(t));
                if (static_cast<double>(busy.size()) * 0.025 >= seconds)
                    app.quit();
            });
            timer.start();
            app.exec();
            std::printf("%zu %.6f %d\n", busy.size(), Percentile(busy, 0.99), late);
        } else {
            result = 2;
        }
    }
    DonePostbackWindow();
    return result;
}
