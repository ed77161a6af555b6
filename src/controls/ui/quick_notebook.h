#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "controls/colors.h"
#include "controls/ui/quick_button.h"
#include "controls/ui/quick_control.h"

class TQuickNotebook;
class TQuickToolBar;
class TChildAligner;

// One page of a notebook: a container with the panel face, client-aligned, shown only while
// current.
class TQuickPage : public QWidget, public TQuickControl {
    Q_OBJECT
public:
    explicit TQuickPage(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption) { caption_ = caption; }
    TColor BorderTopLeftColor() const { return borderTopLeft_; }
    void SetBorderTopLeftColor(TColor color) { borderTopLeft_ = color; }
    TColor BorderBottomRightColor() const { return borderBottomRight_; }
    void SetBorderBottomRightColor(TColor color) { borderBottomRight_ = color; }
    bool BorderReverse() const { return borderReverse_; }
    void SetBorderReverse(bool reverse) { borderReverse_ = reverse; }
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width) { borderWidth_ = width; }
    TColor Color() const { return color_; }

    void ApplyDefaults() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    TColor color_ = clWhite;
    TColor borderTopLeft_ = clWhite;
    TColor borderBottomRight_ = clBlack;
    bool borderReverse_ = false;
    int borderWidth_ = 1;
};

// A tab: a tool bar button that selects its page (its Tag) when released or clicked.
class TQuickPageButton : public TQuickToolBarButton {
    Q_OBJECT
public:
    TQuickPageButton(TQuickNotebook* notebook, int tag, QWidget* parent);
    int Tag() const { return tag_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TQuickNotebook* notebook_;
    int tag_;
};

// The Pages view of a notebook: its pages by caption, in tab order.
class TQuickPageAccess {
public:
    explicit TQuickPageAccess(TQuickNotebook& notebook) : notebook_(notebook) {}

    int Count() const;
    QString Get(int index) const;
    TQuickPage* GetObject(int index) const;
    int IndexOf(const QString& caption) const;
    void Put(int index, const QString& caption);
    void Insert(int index, const QString& caption);
    int Add(const QString& caption);
    void Delete(int index);
    // Exchanges the two pages (a swap, not a shift).
    void Move(int from, int to);
    void Clear();
    // Replaces the pages by one per caption.
    void Assign(const QStringList& captions);
    QStringList Strings() const;

private:
    TQuickNotebook& notebook_;
};

// A row of tabs on a tool bar above a stack of pages, exactly one of them shown.
class TQuickNotebook : public QWidget, public TQuickControl {
    Q_OBJECT
public:
    explicit TQuickNotebook(QWidget* parent = nullptr);

    int PageIndex() const { return pageIndex_; }
    // Ignored for the current index and for indexes outside the pages.
    void SetPageIndex(int index);
    QString ActivePage() const;
    void SetActivePage(const QString& caption);
    TQuickPageAccess& Pages() { return access_; }
    void SetPages(const QStringList& captions) { access_.Assign(captions); }
    bool AutoSizeToTabs() const { return autoSizeToTabs_; }
    void SetAutoSizeToTabs(bool autoSize);
    bool OnlyClickOnChange() const { return onlyClickOnChange_; }
    void SetOnlyClickOnChange(bool only) { onlyClickOnChange_ = only; }
    TQuickToolBar* TabBar() const { return tabBar_; }
    // Selects the page that holds control.
    void ShowControl(QWidget* control);

    // What a tab does when clicked.
    void TabClick(int index);
    void ApplyDefaults() override {}

    std::function<void(QWidget*)> OnPageChanged;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TQuickPageAccess;
    void RebuildTabs();
    void MarkTabs();
    void ShowPage(int index);
    void TabBarResized();

    TQuickToolBar* tabBar_;
    TChildAligner* aligner_;
    std::vector<TQuickPage*> pages_;
    TQuickPageAccess access_{*this};
    int pageIndex_ = -1;
    bool changingByClick_ = false;
    bool autoSizeToTabs_ = false;
    bool onlyClickOnChange_ = false;
};
