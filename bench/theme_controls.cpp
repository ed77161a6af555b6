// A plug-in panel of 900 x 600 pixels with 100 themed controls in four nested panels, shown by
// its host window (offscreen): a full compose of both buffers and one knob's partial redraw,
// each reported beside its anchor, one copy of the whole front buffer onto the window in the
// same run, and as a ratio to it (targets: 20 or less for the compose, 0.2 or less for the
// partial redraw).
#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "themes/sp_themes.h"
#include "themes/theme_gui_state.h"
#include "themes/ui/theme_gui_window.h"

namespace {

using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point start) {
    return std::chrono::duration<double>(TClock::now() - start).count();
}

// The panel, made once for the whole run.
struct Panel {
    Panel() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_theme_controls";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        InitSPThemes();
        InitSPThemeGUI();
        window = std::make_unique<TSPThemeGUIWindow>();
        window->OnGetValue = [this](TSPThemeGUIControl& c, float& v) { v = values[c.Index]; };
        window->resize(900, 600);
        window->Attach();
        window->show();
        QApplication::processEvents();
        const std::int32_t kinds[] = {1, 23, 22, 24, 1};
        for (int p = 0; p < 4; ++p) {
            auto* panel = new TSPThemeGUIPanel(window->Body.get(), "Section");
            panel->Left = static_cast<std::int16_t>(450 * (p % 2));
            panel->Top = static_cast<std::int16_t>(300 * (p / 2));
            panel->UpdatePosition();
            panel->Width = 450;
            panel->Height = 300;
            panel->SPThemeControlIndex = static_cast<std::int16_t>(p);
            panel->SPUpdate();
            for (int i = 0; i < 25; ++i) {
                const int index = p * 25 + i;
                values[index] = static_cast<float>(i) / 25;
                window->BuildControls(kinds[i % 5], panel, 0.01f, 1, 0, "", 0, 1, 30 + 54 * (i / 5),
                                      20 + 86 * (i % 5), index);
            }
        }
        window->Body->Invalidate(true, true, std::nullopt, true);
        knob = window->FindControl(35);
    }

    // One copy of the whole front buffer onto the window; the best of a few runs of 20.
    double CopySeconds() {
        double best = 1e9;
        for (int run = 0; run < 7; ++run) {
            const auto start = TClock::now();
            for (int i = 0; i < 20; ++i)
                window->repaint();
            best = std::min(best, Seconds(start) / 20);
        }
        return best;
    }

    std::unique_ptr<QApplication> app;
    std::unique_ptr<TSPThemeGUIWindow> window;
    float values[100] = {};
    TSPThemeGUIControl* knob = nullptr;
};

Panel& ThePanel() {
    static Panel panel;
    return panel;
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void BM_CopyFrontBuffer(benchmark::State& state) {
    Panel& panel = ThePanel();
    for (auto _ : state)
        panel.window->repaint();
}
BENCHMARK(BM_CopyFrontBuffer)->Unit(benchmark::kMicrosecond);

void BM_FullCompose(benchmark::State& state) {
    Panel& panel = ThePanel();
    TSPThemeGUIBody& body = *panel.window->Body;
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = TClock::now();
        body.Invalidate(false, true, std::nullopt, false);
        body.Compose(std::nullopt);
        times.push_back(Seconds(start));
    }
    const double copy = panel.CopySeconds();
    state.counters["copy_us"] = copy * 1e6;
    state.counters["ratio"] = Median(times) / copy;
}
BENCHMARK(BM_FullCompose)->Unit(benchmark::kMicrosecond);

void BM_PartialRedraw(benchmark::State& state) {
    Panel& panel = ThePanel();
    std::vector<double> times;
    int step = 0;
    for (auto _ : state) {
        panel.values[35] = static_cast<float>(++step % 100) / 100;
        const auto start = TClock::now();
        panel.knob->Redraw(false);
        times.push_back(Seconds(start));
    }
    const double copy = panel.CopySeconds();
    state.counters["copy_us"] = copy * 1e6;
    state.counters["ratio"] = Median(times) / copy;
}
BENCHMARK(BM_PartialRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
