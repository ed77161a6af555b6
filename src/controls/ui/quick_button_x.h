#pragma once

#include <QStringList>
#include <memory>

#include "controls/ui/quick_button_base.h"

class QMenu;
class QShortcut;

// The modal results a button hands its dialog; the dialog's exec() returns it.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7
};

// A focusable push button for the OK and Cancel buttons of dialogs: a click closes the dialog
// with ModalResult; Enter clicks it while it has the focus; Esc clicks it when Cancel is set;
// "&" in the caption gives it a mnemonic.
class TQuickButtonX : public TQuickButtonBase {
    Q_OBJECT
public:
    explicit TQuickButtonX(QWidget* parent = nullptr);

    void SetCaption(const QString& caption) override;
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }
    bool Cancel() const { return cancel_; }
    void SetCancel(bool cancel);
    bool Default() const { return default_; }
    void SetDefault(bool isDefault) { default_ = isDefault; }

    void ApplyDefaults() override;
    void Click() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int modalResult_ = mrNone;
    bool cancel_ = false;
    bool default_ = false;
    QShortcut* mnemonic_ = nullptr;
    QShortcut* escape_ = nullptr;
};

// Where a popup of size lands when placed at anchor: moved up and left as far as needed to lie
// inside available, but never above or left of it.
QRect PlacePopup(const QPoint& anchor, const QSize& size, const QRect& available);

// A button whose click offers Items, as a popup menu or as a small list window, and whose
// caption shows the chosen item.
class TQuickPopupCombo : public TQuickButtonX {
    Q_OBJECT
public:
    explicit TQuickPopupCombo(QWidget* parent = nullptr);
    ~TQuickPopupCombo() override;

    QStringList Items() const { return items_; }
    void SetItems(const QStringList& items);
    int ItemIndex() const { return itemIndex_; }
    // Values past the end select the last item; any value with no items gives -1; a negative
    // value is kept and shows UnselectedText.
    void SetItemIndex(int value);
    QString UnselectedText() const { return unselectedText_; }
    void SetUnselectedText(const QString& text);
    QString Text() const { return Caption(); }
    void SetText(const QString& text) { SetCaption(text); }
    bool PopupAsMenu() const { return popupAsMenu_; }
    void SetPopupAsMenu(bool asMenu) { popupAsMenu_ = asMenu; }
    int MinPopupWidth() const { return minPopupWidth_; }
    void SetMinPopupWidth(int w) { minPopupWidth_ = w; }
    int MinPopupHeight() const { return minPopupHeight_; }
    void SetMinPopupHeight(int h) { minPopupHeight_ = h; }
    bool AlwaysSendChange() const { return alwaysSendChange_; }
    void SetAlwaysSendChange(bool always) { alwaysSendChange_ = always; }

    void ApplyDefaults() override;
    void Click() override;
    // What choosing item index from the popup does.
    void ChooseItem(int index);
    // The menu of the last click (popup as menu).
    QMenu* LastMenu() const { return menu_.get(); }

    std::function<void(QWidget*)> OnChange;
    std::function<void(QWidget*)> OnPopup;

protected:
    QRect CaptionBand(const QRect& band, int textWidth) const override;

private:
    void RefreshCaption();

    QStringList items_;
    int itemIndex_ = -1;
    QString unselectedText_;
    bool popupAsMenu_ = true;
    int minPopupWidth_ = 120;
    int minPopupHeight_ = 120;
    bool alwaysSendChange_ = true;
    std::unique_ptr<QMenu> menu_;
};
