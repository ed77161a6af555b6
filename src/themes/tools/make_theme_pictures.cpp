// Build-time tool: draws the 48 silver pictures of the built-in themes and writes each as
// SPTHEMESILVER_<NAME>.gif into the given folder. Strips hold their frames side by side in one
// row; shaped pictures carry the key colour in every pixel outside the shape, the lower-left
// pixel of every frame included.
#include "gif_writer.h"
#include "silver_art.h"

#include <QImage>
#include <QPainter>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// KeyedFrame and WriteGif must receive the same key, or the marked pixels would miss their
// reserved palette entry.
const QRgb kKey = qRgb(255, 0, 255);

// Draws frame I of N into a transparent frame of the picture.
using TFrameArt = std::function<void(QPainter&, int I, int N)>;

// Each frame is drawn in its own transparent image, which clips the art to the frame and lets
// KeyedFrame tell untouched pixels by their alpha. With frames 30 wide, frame 2 lands at x = 60.
// The strip needs no initial fill because the frames cover it completely.
QImage Strip(int frameWidth, int height, int frames, const TFrameArt& art) {
    QImage strip(frameWidth * frames, height, QImage::Format_RGB32);
    QPainter p(&strip);
    for (int i = 0; i < frames; ++i) {
        QImage frame(frameWidth, height, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        {
            // The inner scope ends this painter before KeyedFrame reads the frame.
            QPainter fp(&frame);
            art(fp, i, frames);
        }
        p.drawImage(i * frameWidth, 0, KeyedFrame(frame, kKey));
    }
    return strip;
}

// Runs from 0 for the first frame to exactly 1 for the last: frame 12 of 25 gives 0.5. A single
// frame gives 0 instead of dividing by zero.
double Fraction(int i, int n) {
    return n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
}

// Draw is run only when main reaches the entry, so the list holds recipes and not finished images.
// Name becomes part of the file name and must be unique, or a later picture would overwrite an
// earlier one.
struct TPictureArt {
    std::string Name;
    std::function<QImage()> Draw;
};

// The 48 frames sweep from -150 to +150 degrees in steps of 300 / 47, about 6.4 degrees. No frame
// points straight up: frames 23 and 24 lie about 3.2 degrees to either side.
void AddKnob(std::vector<TPictureArt>& out, const std::string& name, int size) {
    out.push_back({name, [size] {
                       return Strip(size, size, 48, [size](QPainter& p, int i, int n) {
                           DrawKnob(p, size, -150.0 + 300.0 * Fraction(i, n));
                       });
                   }});
}

void AddSlider(std::vector<TPictureArt>& out, const std::string& name, int w, int h, bool vertical) {
    // The values are captured by copy because the drawing runs after this function has returned.
    out.push_back({name, [=] {
                       return Strip(w, h, 48, [=](QPainter& p, int i, int n) {
                           DrawSlider(p, w, h, vertical, Fraction(i, n));
                       });
                   }});
}

// 25 frames make 24 steps, two for each of DrawMeter's 12 segments. Frame 0 lights none, frames 1
// and 2 light one, frames 23 and 24 light twelve.
void AddMeter(std::vector<TPictureArt>& out, const std::string& name, int w, int h, bool vertical) {
    out.push_back({name, [=] {
                       return Strip(w, h, 25, [=](QPainter& p, int i, int n) {
                           DrawMeter(p, w, h, vertical, Fraction(i, n));
                       });
                   }});
}

void AddLed(std::vector<TPictureArt>& out, const std::string& name, int size) {
    out.push_back({name, [size] {
                       return Strip(size, size, 10,
                                    [size](QPainter& p, int i, int n) { DrawLed(p, size, Fraction(i, n)); });
                   }});
}

// A switch has one frame per file, but still goes through Strip so that its corners receive the
// key colour.
void AddSwitch(std::vector<TPictureArt>& out, const std::string& suffix, int size) {
    for (bool on : {false, true})
        out.push_back({std::string("SWITCHDEFAULT") + (on ? "ON" : "OFF") + suffix, [size, on] {
                           return Strip(size, size, 1,
                                        [size, on](QPainter& p, int, int) { DrawSwitch(p, size, on); });
                       }});
}

// The face fills its whole rectangle, so it bypasses Strip and has no keyed pixels.
void AddButton(std::vector<TPictureArt>& out, const std::string& suffix, int w, int h) {
    for (bool down : {false, true})
        out.push_back({std::string("BUTTONDEFAULT") + (down ? "ON" : "OFF") + suffix,
                       [w, h, down] { return ButtonFace(w, h, down); }});
}

void AddValueField(std::vector<TPictureArt>& out, const std::string& suffix, int w, int h, bool dark) {
    for (bool active : {false, true})
        out.push_back({std::string("VALUEEDITDEFAULT") + (active ? "ON" : "OFF") + suffix,
                       [w, h, dark, active] { return ValueField(w, h, dark, active); }});
}

// The entries add up to 48: 3 knobs, 6 sliders, 6 meters, 3 LEDs, 6 switches, 6 buttons, 12 value
// fields, 3 labels and 3 surfaces. The switch, button and value field helpers add two entries per
// call, one for each state.
std::vector<TPictureArt> Pictures() {
    std::vector<TPictureArt> out;
    AddKnob(out, "KNOBDEFAULTSMALL", 18);
    AddKnob(out, "KNOBDEFAULT", 30);
    AddKnob(out, "KNOBDEFAULTBIG", 48);
    AddSlider(out, "SLIDERDEFAULTVSMALL", 12, 64, true);
    AddSlider(out, "SLIDERDEFAULTV", 24, 128, true);
    AddSlider(out, "SLIDERDEFAULTVBIG", 36, 192, true);
    AddSlider(out, "SLIDERDEFAULTHSMALL", 64, 12, false);
    AddSlider(out, "SLIDERDEFAULTH", 128, 24, false);
    AddSlider(out, "SLIDERDEFAULTHBIG", 192, 36, false);
    AddMeter(out, "VUDEFAULTVSMALL", 12, 64, true);
    AddMeter(out, "VUDEFAULTV", 24, 128, true);
    AddMeter(out, "VUDEFAULTVBIG", 36, 192, true);
    AddMeter(out, "VUDEFAULTHSMALL", 64, 12, false);
    AddMeter(out, "VUDEFAULTH", 128, 24, false);
    AddMeter(out, "VUDEFAULTHBIG", 192, 36, false);
    AddLed(out, "LEDDEFAULTSMALL", 18);
    AddLed(out, "LEDDEFAULT", 30);
    AddLed(out, "LEDDEFAULTBIG", 48);
    AddSwitch(out, "SMALL", 18);
    AddSwitch(out, "", 30);
    AddSwitch(out, "BIG", 48);
    AddButton(out, "SMALL", 44, 14);
    AddButton(out, "", 56, 16);
    AddButton(out, "BIG", 80, 24);
    AddValueField(out, "SMALL", 46, 12, false);
    AddValueField(out, "WIDESMALL", 60, 14, false);
    AddValueField(out, "", 42, 18, true);
    AddValueField(out, "WIDE", 64, 18, true);
    AddValueField(out, "BIG", 60, 24, true);
    AddValueField(out, "WIDEBIG", 80, 24, true);
    out.push_back({"LABELDEFAULTSMALL", [] { return LabelStrip(10, 64); }});
    out.push_back({"LABELDEFAULT", [] { return LabelStrip(7, 68); }});
    out.push_back({"LABELDEFAULTBIG", [] { return LabelStrip(9, 104); }});
    // Different seeds give the three surfaces different streaks and grain, not just different
    // greys.
    out.push_back({"SURFACEDEFAULT", [] { return SurfaceTile(160, 51, 1); }});
    out.push_back({"SURFACELIGHT", [] { return SurfaceTile(160, 68, 2); }});
    out.push_back({"SURFACEDARK", [] { return SurfaceTile(160, 17, 3); }});
    return out;
}

} // namespace

// Returns 2 for wrong arguments, 1 when a picture cannot be written and 0 on success. The first
// failure ends the run; pictures written before it stay in the folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_theme_pictures FOLDER\n");
        return 2;
    }
    for (const TPictureArt& picture : Pictures()) {
        const std::string path = std::string(argv[1]) + "/SPTHEMESILVER_" + picture.Name + ".gif";
        if (!WriteGif(picture.Draw(), kKey, path)) {
            std::fprintf(stderr, "make_theme_pictures: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
