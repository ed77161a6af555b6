// Build-time tool: draws the editor window's pictures and writes them as PNG files into the given
// folder: the 16 x 16 tool-bar pictures on white (the buttons key white out), the 11 x 11 glyph
// of the zoom menu button and the two 32 x 32 frames of the recording display on transparent
// backgrounds.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

const QColor kInk(32, 32, 32);
const QColor kGreen(0, 140, 0);
const QColor kRed(200, 0, 0);
const QColor kBlue(0, 70, 170);
const QColor kGrey(128, 128, 128);

using TDraw = std::function<void(QPainter&)>;

// Draws a filled arrowhead with its tip at half height on the right or left edge. The outline runs
// through the corners: TB_PLAY with x 4, y 2, w 9, h 12 has them at (4,2), (13,8) and (4,14). Pen
// and brush stay changed afterwards.
void Triangle(QPainter& p, int x, int y, int w, int h, bool right, const QColor& color) {
    const QPolygon shape = right ? QPolygon({{x, y}, {x + w, y + h / 2}, {x, y + h}})
                                 : QPolygon({{x + w, y}, {x, y + h / 2}, {x + w, y + h}});
    p.setPen(color);
    p.setBrush(color);
    p.drawPolygon(shape);
}

// Fills exactly w by h pixels without an outline, and leaves pen and brush alone.
void Bar(QPainter& p, int x, int y, int w, int h, const QColor& color) {
    p.fillRect(x, y, w, h, color);
}

// A small looping arrow over the top of the picture.
void LoopArc(QPainter& p, bool backwards) {
    p.setPen(QPen(kBlue, 1));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so 0 to
    // 180 * 16 is the upper half.
    p.drawArc(3, 1, 10, 6, 0, 180 * 16);
    const int x = backwards ? 3 : 13;
    p.drawLine(x - 1, 3, x, 5);
    p.drawLine(x + 1, 3, x, 5);
}

// A wave crossing the centre line, a marker for the loop edge and an arrow for the direction.
void ZeroCross(QPainter& p, bool atEnd, bool forwards) {
    p.setPen(kInk);
    p.drawLine(0, 8, 15, 8);
    QPainterPath wave;
    wave.moveTo(1, 8);
    // y grows downwards, so the first curve is the crest and the second the trough; they meet at
    // (8, 8) with the same slope.
    wave.cubicTo(4, 1, 6, 1, 8, 8);
    wave.cubicTo(10, 15, 12, 15, 15, 8);
    p.setPen(kBlue);
    // No brush is set yet, so only the line is drawn; Triangle sets one and has to come after
    // this.
    p.drawPath(wave);
    const int marker = atEnd ? 12 : 3;
    p.setPen(kRed);
    p.drawLine(marker, 1, marker, 14);
    Triangle(p, forwards ? 6 : 4, 12, 5, 4, forwards, kInk);
}

void Page(QPainter& p, int x, int y) {
    p.setPen(kInk);
    p.setBrush(Qt::white);
    // With a one-pixel pen the outline spans 8 by 10 pixels; the white fill hides what lies under
    // the page.
    p.drawRect(x, y, 7, 9);
    p.drawLine(x + 2, y + 3, x + 5, y + 3);
    p.drawLine(x + 2, y + 5, x + 5, y + 5);
}

void Wedge(QPainter& p, bool rising) {
    p.setPen(kBlue);
    p.setBrush(QColor(120, 150, 230));
    p.drawPolygon(rising ? QPolygon({{1, 13}, {14, 2}, {14, 13}}) : QPolygon({{1, 2}, {14, 13}, {1, 13}}));
}

// Each name becomes a PNG file name, and each function draws on a fresh 16 x 16 white image. Later
// shapes cover earlier ones, so the order of calls inside an entry matters.
const std::vector<std::pair<const char*, TDraw>> kToolBar{
    {"TB_MENU",
     [](QPainter& p) {
         for (int y : {3, 7, 11})
             Bar(p, 2, y, 12, 2, kInk);
     }},
    {"TB_RECORD",
     [](QPainter& p) {
         p.setPen(kRed);
         p.setBrush(kRed);
         p.drawEllipse(3, 3, 10, 10);
     }},
    {"TB_PLAY", [](QPainter& p) { Triangle(p, 4, 2, 9, 12, true, kGreen); }},
    {"TB_STOP", [](QPainter& p) { Bar(p, 3, 3, 10, 10, kInk); }},
    {"TB_PAUSE",
     [](QPainter& p) {
         Bar(p, 4, 3, 3, 10, kInk);
         Bar(p, 9, 3, 3, 10, kInk);
     }},
    {"TB_LOOP_FORWARD",
     [](QPainter& p) {
         LoopArc(p, false);
         Triangle(p, 4, 7, 8, 8, true, kGreen);
     }},
    {"TB_LOOP_PINGPONG",
     [](QPainter& p) {
         LoopArc(p, false);
         Triangle(p, 1, 7, 6, 8, false, kGreen);
         Triangle(p, 9, 7, 6, 8, true, kGreen);
     }},
    {"TB_LOOP_BACKWARDS",
     [](QPainter& p) {
         LoopArc(p, true);
         Triangle(p, 4, 7, 8, 8, false, kGreen);
     }},
    {"TB_LOOP_ONCE",
     [](QPainter& p) {
         Bar(p, 3, 7, 2, 8, kBlue);
         Bar(p, 12, 7, 2, 8, kBlue);
         Triangle(p, 6, 7, 5, 8, true, kGreen);
     }},
    {"TB_REWIND_STOP",
     [](QPainter& p) {
         Bar(p, 2, 3, 2, 10, kInk);
         Triangle(p, 5, 3, 8, 10, false, kInk);
     }},
    {"TB_REWIND",
     [](QPainter& p) {
         Triangle(p, 1, 3, 7, 10, false, kInk);
         Triangle(p, 8, 3, 7, 10, false, kInk);
     }},
    {"TB_FAST_FORWARD",
     [](QPainter& p) {
         Triangle(p, 1, 3, 7, 10, true, kInk);
         Triangle(p, 8, 3, 7, 10, true, kInk);
     }},
    {"TB_CUT",
     [](QPainter& p) {
         p.setPen(kInk);
         p.drawLine(4, 1, 10, 10);
         p.drawLine(11, 1, 5, 10);
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(1, 10, 4, 4);
         p.drawEllipse(10, 10, 4, 4);
     }},
    {"TB_COPY",
     [](QPainter& p) {
         Page(p, 1, 1);
         Page(p, 7, 5);
     }},
    {"TB_PASTE",
     [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(QColor(190, 150, 90));
         p.drawRect(2, 2, 10, 12);
         Bar(p, 5, 1, 4, 3, kInk);
         Page(p, 7, 6);
     }},
    {"TB_SELECT_ALL",
     [](QPainter& p) {
         p.setPen(QPen(kInk, 1, Qt::DotLine));
         p.setBrush(QColor(170, 190, 240));
         p.drawRect(1, 3, 13, 9);
     }},
    {"TB_CROP",
     [](QPainter& p) {
         // Two interlocking corner pieces: the first pair of bars forms one L, the second pair the
         // opposite one.
         Bar(p, 3, 1, 2, 11, kInk);
         Bar(p, 3, 10, 12, 2, kInk);
         Bar(p, 1, 3, 11, 2, kInk);
         Bar(p, 10, 3, 2, 12, kInk);
     }},
    {"TB_FADE_IN", [](QPainter& p) { Wedge(p, true); }},
    {"TB_FADE_OUT", [](QPainter& p) { Wedge(p, false); }},
    {"TB_MARK_LOOP",
     [](QPainter& p) {
         // The band fills columns 4 to 11; the red bars then cover its outer columns and leave 5
         // to 10 visible.
         p.fillRect(4, 2, 8, 12, QColor(170, 190, 240));
         Bar(p, 3, 1, 2, 14, kRed);
         Bar(p, 11, 1, 2, 14, kRed);
     }},
    {"TB_LS_ZERO_BACK", [](QPainter& p) { ZeroCross(p, false, false); }},
    {"TB_LS_ZERO_FORWARD", [](QPainter& p) { ZeroCross(p, false, true); }},
    {"TB_LE_ZERO_BACK", [](QPainter& p) { ZeroCross(p, true, false); }},
    {"TB_LE_ZERO_FORWARD", [](QPainter& p) { ZeroCross(p, true, true); }},
    {"TB_FULL_VIEW",
     [](QPainter& p) {
         p.setPen(kInk);
         p.setBrush(Qt::NoBrush);
         p.drawRect(1, 1, 13, 13);
         p.setPen(kBlue);
         // The remainders give a fixed, uneven waveform. Each is 0 to 4, so the lines stay within
         // rows 4 to 12, inside the frame: for x = 3 they are 1 and 4, a line from row 7 to row
         // 12.
         for (int x = 3; x < 13; ++x)
             p.drawLine(x, 8 - (x * 7 % 5), x, 8 + (x * 3 % 5));
     }},
};

// Makes one square picture. The fill is needed because a new QImage holds undefined pixels, and a
// new painter per call keeps pen and brush from carrying over to the next picture.
QImage Draw(int size, bool onWhite, const TDraw& draw) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(onWhite ? Qt::white : Qt::transparent);
    QPainter p(&image);
    draw(p);
    return image;
}

// A disc seen from above with its label; the two frames differ in where the light falls, so that
// alternating them makes the disc turn.
void Disc(QPainter& p, bool second) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(200, 200, 210));
    p.drawEllipse(1, 1, 30, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 255));
    // Two opposite highlights, each 40 degrees wide: 45 to 85 and 225 to 265 in the first frame, a
    // quarter turn further on in the second.
    p.drawPie(3, 3, 26, 26, (second ? 135 : 45) * 16, 40 * 16);
    p.drawPie(3, 3, 26, 26, (second ? 315 : 225) * 16, 40 * 16);
    p.setBrush(kRed);
    p.drawEllipse(10, 10, 12, 12);
    p.setBrush(Qt::transparent);
    // Clear mode erases to transparent whatever the brush colour, cutting the centre hole through
    // label and disc. It stays last, as later drawing would erase too.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(14, 14, 4, 4);
}

} // namespace

// Returns 2 for a wrong argument count, 1 when a picture could not be saved, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    auto save = [&folder](const QImage& image, const char* name) {
        return image.save(QString::fromStdString(folder + name + ".png"), "PNG");
    };
    bool ok = true;
    // save is called before ok is tested, so one failure does not keep the remaining pictures from
    // being written.
    for (const auto& [name, draw] : kToolBar)
        ok = save(Draw(16, true, draw), name) && ok;
    ok = save(Draw(11, false,
                   [](QPainter& p) {
                       Bar(p, 1, 2, 9, 1, kInk);
                       p.setPen(kInk);
                       p.setBrush(kInk);
                       p.drawPolygon(QPolygon({{1, 5}, {9, 5}, {5, 9}}));
                   }),
              "ZOOM_MENU") &&
         ok;
    ok = save(Draw(32, false, [](QPainter& p) { Disc(p, false); }), "32CD1") && ok;
    ok = save(Draw(32, false, [](QPainter& p) { Disc(p, true); }), "32CD2") && ok;
    return ok ? 0 : 1;
}
