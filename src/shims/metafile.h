#pragma once

#include <QPicture>
#include <QSize>
#include <functional>
#include <memory>
#include <string>

class QPainter;
class QRect;
class TStream;

// A recorded drawing and the frame it was recorded in: the frame's size in device pixels and the
// same size in millimetres. It is what a metafile holds, and metafiles that share one never change
// it.
struct TMetafileRecords {
    QSize DevicePixels;
    QSize Millimetres;
    QPicture Drawing;
};

// A metafile's handle: shared by every metafile that took it over, and deleted when the last of
// them lets it go.
using TMetafileHandle = std::shared_ptr<const TMetafileRecords>;

// Records what Paint draws into a frame of DevicePixels, which measures Millimetres on the device.
// Both sizes must be positive.
TMetafileHandle RecordMetafile(QSize devicePixels, QSize millimetres,
                               const std::function<void(QPainter&)>& paint);

// A picture held as drawing records. It can be sized and drawn into any rectangle, but neither
// loaded nor saved. With a handle its size is kept in hundredths of a millimetre and turned into
// pixels through the handle's frame; without one it is a plain size in pixels.
class TMetafile {
public:
    // Source none releases the own handle; a metafile's handle, millimetre and pixel sizes are
    // taken over, the handle shared.
    void Assign(const TMetafile* source);
    // Replays the records into Rect, the handle's frame scaled onto it. Nothing without a handle.
    void Draw(QPainter& canvas, const QRect& rect) const;
    bool GetEmpty() const { return !FHandle; }
    int GetWidth() const;
    int GetHeight() const;
    void SetWidth(int value);
    void SetHeight(int value);
    void Clear() { ReleaseHandle(); }

    // A metafile is never read or written: each throws std::runtime_error "Not Implemented".
    void LoadFromFile(const std::string& fileName);
    void LoadFromStream(TStream& stream);
    void SaveToFile(const std::string& fileName) const;
    void SaveToStream(TStream& stream) const;

    void ReleaseHandle() { FHandle.reset(); }
    const TMetafileHandle& GetHandle() const { return FHandle; }
    // Takes a recorded drawing in place of the own handle, at the millimetre size of its frame.
    void SetHandle(TMetafileHandle handle);
    int GetMMWidth() const { return FMMWidth; }
    int GetMMHeight() const { return FMMHeight; }
    // Hundredths of a millimetre; the pixel size without a handle becomes 0.
    void SetMMWidth(int value);
    void SetMMHeight(int value);

private:
    TMetafileHandle FHandle;
    int FMMWidth = 0;
    int FMMHeight = 0;
    int FWidth = 0;
    int FHeight = 0;
};
