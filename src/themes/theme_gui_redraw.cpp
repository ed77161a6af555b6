#include <QPainter>

#include <mutex>

#include "platform/rounding.h"
#include "themes/theme_gui_body.h"
#include "themes/theme_gui_control.h"
#include "themes/theme_gui_host.h"
#include "themes/theme_gui_state.h"

void TSPThemeGUIControl::PostRedraw(bool Full) {
    // Whoever disarms the flag queues the one request; it is armed again when the request runs.
    if (RedrawArmed.exchange(false))
        PostbackCall(kRedrawRequest, nullptr, PostbackTarget(), Full ? 1.0f : 0.0f, 0);
}

void TSPThemeGUIControl::HandlePostback(const TPostbackRecord& Record) {
    if (Record.RequestCode == kRedrawRequest) {
        RedrawArmed = true;
        Redraw(RoundToInt(Record.Value) != 0);
    } else if (Record.RequestCode == kCancelHintRequest) {
        TSPThemeGUIBody* body = Body->AsBody();
        if (body && body->HintControl)
            body->HintControl->CancelHint();
    }
}

void TSPThemeGUIControl::Redraw(bool Full) {
    if (!IsVisible())
        return;
    TSPThemeGUIBody* body = Body->AsBody();
    if (!body)
        return;
    if (Full) {
        body->Invalidate(true, true, std::nullopt, false);
        return;
    }
    TThemeGUIHost* host = body->GetWindowHandle();
    if (!host)
        return;
    const std::lock_guard lock(SPThemeGUILock());
    QImage& background = body->GetBackgroundDC();
    QImage& buffer = body->GetBufferDC();
    if (buffer.isNull())
        return;
    const TRect before = PaintRect;
    {
        QPainter painter(&buffer);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(ToQRect(before), background, ToQRect(before));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        Paint(painter);
    }
    // What the control covered before and covers now: a shorter value text must not leave the
    // end of the longer one on the window.
    host->PaintNow(UnionRect(before, PaintRect));
}
