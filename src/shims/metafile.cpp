/*
 * Records painter output into a shared picture and replays it scaled into a rectangle. The size
 * lives in one of two forms: with a handle, hundredths of a millimetre that the handle's frame
 * converts to pixels; without one, plain pixels. The setters fill the form in use, and setting a
 * size through the handle or in millimetres zeroes the pixel form.
 */
#include "shims/metafile.h"

#include <QPainter>
#include <QRect>
#include <stdexcept>

#include "controls/mul_div.h"

namespace {

[[noreturn]] void NotImplemented() {
    throw std::runtime_error("Not Implemented");
}

} // namespace

TMetafileHandle RecordMetafile(QSize devicePixels, QSize millimetres,
                               const std::function<void(QPainter&)>& paint) {
    auto records = std::make_shared<TMetafileRecords>();
    records->DevicePixels = devicePixels;
    records->Millimetres = millimetres;
    QPainter painter(&records->Drawing);
    paint(painter);
    // Ends the recording before the records are handed out as const, so the picture is complete.
    painter.end();
    return records;
}

void TMetafile::Assign(const TMetafile* source) {
    ReleaseHandle();
    if (source == nullptr) {
        return;
    }
    FHandle = source->FHandle;
    FMMWidth = source->FMMWidth;
    FMMHeight = source->FMMHeight;
    FWidth = source->FWidth;
    FHeight = source->FHeight;
}

void TMetafile::Draw(QPainter& canvas, const QRect& rect) const {
    if (!FHandle) {
        return;
    }
    const QSize frame = FHandle->DevicePixels;
    canvas.save();
    // Moving before scaling keeps the rectangle's corner unscaled; a frame 200 wide drawn into 100
    // is scaled by 0.5.
    canvas.translate(rect.topLeft());
    canvas.scale(double(rect.width()) / frame.width(), double(rect.height()) / frame.height());
    canvas.drawPicture(0, 0, FHandle->Drawing);
    canvas.restore();
}

int TMetafile::GetWidth() const {
    // A frame of 100 pixels and 50 mm with FMMWidth 2500 gives 2500 * 100 / 5000 = 50 pixels.
    return FHandle ? MulDiv(FMMWidth, FHandle->DevicePixels.width(), FHandle->Millimetres.width() * 100)
                   : FWidth;
}

int TMetafile::GetHeight() const {
    return FHandle ? MulDiv(FMMHeight, FHandle->DevicePixels.height(), FHandle->Millimetres.height() * 100)
                   : FHeight;
}

void TMetafile::SetWidth(int value) {
    if (FHandle) {
        FMMWidth = MulDiv(value, FHandle->Millimetres.width() * 100, FHandle->DevicePixels.width());
        // Once the handle is released, GetWidth then reports 0 and not an older pixel width.
        FWidth = 0;
    } else {
        FWidth = value;
    }
}

void TMetafile::SetHeight(int value) {
    if (FHandle) {
        FMMHeight = MulDiv(value, FHandle->Millimetres.height() * 100, FHandle->DevicePixels.height());
        FHeight = 0;
    } else {
        FHeight = value;
    }
}

void TMetafile::LoadFromFile(const std::string&) {
    NotImplemented();
}

void TMetafile::LoadFromStream(TStream&) {
    NotImplemented();
}

void TMetafile::SaveToFile(const std::string&) const {
    NotImplemented();
}

void TMetafile::SaveToStream(TStream&) const {
    NotImplemented();
}

void TMetafile::SetHandle(TMetafileHandle handle) {
    FHandle = std::move(handle);
    // Reads FHandle because the parameter is empty after the move; a null handle sets every size
    // to 0.
    FMMWidth = FHandle ? FHandle->Millimetres.width() * 100 : 0;
    FMMHeight = FHandle ? FHandle->Millimetres.height() * 100 : 0;
    FWidth = 0;
    FHeight = 0;
}

void TMetafile::SetMMWidth(int value) {
    FMMWidth = value;
    FWidth = 0;
}

void TMetafile::SetMMHeight(int value) {
    FMMHeight = value;
    FHeight = 0;
}
