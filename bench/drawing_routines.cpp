// Gradient and shading fills over a full-HD picture, reported in milliseconds per fill.
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "controls/gradient_fill.h"
#include "controls/shade_routines.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr TRect kFull{0, 0, kWidth, kHeight};

void BM_GradientFill(benchmark::State& state) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::black); // the first touch of the memory is not part of a fill
    QPainter painter(&image);
    painter.setBrush(QColor(74, 74, 74));
    const auto style = static_cast<TFillDirection>(state.range(0));
    for (auto _ : state) {
        GradientFill(painter, kFull, style, clWhite);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GradientFill)->DenseRange(fdUp, fdNone)->Unit(benchmark::kMillisecond);

void BM_ShadeFillImage(benchmark::State& state) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::black); // the first touch of the memory is not part of a fill
    const bool vertical = state.range(0) == 0;
    for (auto _ : state) {
        if (vertical)
            ShadeFillV(image, kFull, RGBColor(192, 192, 192), 16);
        else
            ShadeFillH(image, kFull, RGBColor(192, 192, 192), -16);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShadeFillImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ShadeFillPainter(benchmark::State& state) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::black); // the first touch of the memory is not part of a fill
    QPainter painter(&image);
    const bool vertical = state.range(0) == 0;
    for (auto _ : state) {
        if (vertical)
            ShadeFillV(painter, kFull, RGBColor(192, 192, 192), 16);
        else
            ShadeFillH(painter, kFull, RGBColor(192, 192, 192), -16);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShadeFillPainter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
