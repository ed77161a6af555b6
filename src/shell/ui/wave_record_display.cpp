/*
 * Draws the animated screen shown during a recording: a heading, a sine trace with random steps, a
 * two-frame picture and the byte count of the take. Each unpaused Paint call advances the phase
 * and the repaint counter kept in the object, so the animation runs as fast as the panel repaints.
 * While paused, both stand still.
 */
#include "shell/ui/wave_record_display.h"

#include <QPainter>
#include <climits>
#include <cmath>
#include <numbers>

#include "audiofile/xs_disk_wave_file.h"
#include "base/number_text.h"
#include "controls/embedded_picture.h"
#include "document/wave_file_object.h"
#include "options/wave_options.h"
#include "platform/random.h"
#include "platform/rounding.h"
#include "shell/ui/wave_panel_status.h"

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// Takes off a single turn, so a step must not exceed one turn; 6.5 becomes about 0.217.
float Wrapped(float phase) {
    return phase > kTwoPi ? phase - kTwoPi : phase;
}

} // namespace

const QImage& RecordPicture(int frame) {
    static const QImage pictures[2] = {EmbeddedPicture("32CD1"), EmbeddedPicture("32CD2")};
    // The lowest bit picks the picture, so a running counter can be passed: 6 gives the first, 7
    // the second.
    return pictures[frame & 1];
}

void TWaveRecordDisplay::Paint(QPainter& painter, const TWaveFileObject& document, int textHeight,
                               bool showGraphics) {
    const TVandraWaveOptions* options = gWaveOptions.get();
    painter.setPen(ToQColor(options ? options->FontColor : clWhite));
    painter.drawText(5, 5 + painter.fontMetrics().ascent(), "RECORDING");
    if (!showGraphics)
        return;
    // The paused step: 144 steps of 0.01 make 1.44 radians, under a quarter turn.
    float traceStep = 0.01f;
    if (!document.Paused) {
        ++repaints_;
        phase_ = Wrapped(phase_ + phaseStep_);
        if (RandomDouble() < 0.1)
            phaseStep_ = static_cast<float>(RandomDouble());
        traceStep = static_cast<float>(RandomDouble() * 0.2);
    }
    painter.setPen(ToQColor(options ? options->WaveColor : clWhite));
    // A local copy, so drawing the points does not move the phase kept between repaints.
    float phase = phase_;
    for (int x = 5; x <= 149; ++x) {
        painter.drawPoint(x, RoundToInt(16 * std::sin(phase)) + textHeight + 23);
        phase = Wrapped(phase + traceStep);
    }
    painter.drawImage(138, textHeight + 7, RecordPicture(repaints_));
    if (const TXSDiskWaveFile* take = document.TakeFile.load()) {
        const int64_t bytes = take->GetBytesWritten();
        const std::string done =
            bytes <= INT_MAX ? FormatThousands(static_cast<int>(bytes)) : GroupThousands(bytes);
        painter.setPen(ToQColor(options ? options->FontColor : clWhite));
        painter.drawText(5, textHeight + 51 + painter.fontMetrics().ascent(),
                         QString::fromStdString("Port [0] :- " + done + " bytes done"));
    }
}
